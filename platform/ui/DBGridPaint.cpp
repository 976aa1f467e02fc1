// The platform grid's painting and its in-place editor.
#include "platform/ui/DBGridParts.h"

// ---- painting ----------------------------------------------------------------------------

void TDBGrid::PaintCell(QPainter* painter, const QRect& viewportRect, int modelRow, int modelCol) {
    TDataSet* dataSet = DataSet();
    if (!dataSet)
        return;
    const int titles = FHeader->isVisible() ? FHeader->height() : 0;
    painter->save();
    painter->translate(0, -titles);
    const QRect rect = viewportRect.translated(0, titles);
    QRect cell = rect;
    if (HasOption(dgColLines))
        cell.setRight(cell.right() - 1);
    if (HasOption(dgRowLines))
        cell.setBottom(cell.bottom() - 1);
    TGridDrawState state = 0;
    if (modelCol == 0) {
        state = gdFixed;
    } else if (modelRow == dataSet->DisplayRowOfCurrent() &&
               (modelCol == Col() || HasOption(dgRowSelect))) {
        if (hasFocus() || HasOption(dgAlwaysShowSelection))
            state |= gdSelected;
        if (hasFocus())
            state |= gdFocused;
    }
    {
        TCanvasPaintGuard canvas(FCanvas, painter);
        TPeekGuard peek(*dataSet, modelRow);
        FDrawingRow = modelRow + 1;
        struct TReset {
            int& Row;
            ~TReset() { Row = 0; }
        } reset{FDrawingRow};
        Unaborted([&] { DrawCell(modelCol, modelRow + 1, cell, state); });
    }
    painter->setPen(modelCol == 0 ? QColor(Qt::black) : LineColor);
    if (HasOption(dgColLines) || modelCol == 0)
        painter->drawLine(rect.topRight(), rect.bottomRight());
    if (HasOption(dgRowLines) || modelCol == 0)
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

void TDBGrid::PaintTitle(QPainter* painter, const QRect& headerRect, int modelCol) {
    painter->save();
    QRect cell = headerRect.adjusted(0, 0, -1, -1);
    {
        TCanvasPaintGuard canvas(FCanvas, painter);
        Unaborted([&] { DrawCell(modelCol, 0, cell, gdFixed); });
    }
    painter->setPen(Qt::black);
    painter->drawLine(headerRect.topRight(), headerRect.bottomRight());
    painter->drawLine(headerRect.bottomLeft(), headerRect.bottomRight());
    painter->restore();
}

void TDBGrid::DrawCell(int acol, int arow, const QRect& rect, TGridDrawState state) {
    if (arow == 0) {
        DrawTitle(acol, rect);
        return;
    }
    if (acol == 0) {
        DrawIndicator(rect, arow);
        return;
    }
    if (acol - 1 >= FColumns.Count())
        return;
    TColumn* column = FColumns[acol - 1];
    FCanvas.Font = font();
    FCanvas.BrushColor = column->Color;
    FCanvas.FontColor = column->FontColor;
    TField* field = column->Field();
    if (HighlightCell(acol - 1, arow, field ? field->DisplayText() : QString(), state)) {
        FCanvas.BrushColor = palette().color(QPalette::Highlight);
        FCanvas.FontColor = palette().color(QPalette::HighlightedText);
    }
    DefaultDrawColumnCell(rect, acol - 1, column, state);
    DrawColumnCell(rect, acol - 1, column, state);
}

void TDBGrid::DrawTitle(int acol, const QRect& rect) {
    FCanvas.Font = font();
    FCanvas.BrushColor = palette().color(QPalette::Button);
    FCanvas.FontColor = palette().color(QPalette::ButtonText);
    const QString caption =
        acol > 0 && acol - 1 < FColumns.Count() ? FColumns[acol - 1]->TitleCaption() : QString();
    FCanvas.TextRect(rect, rect.left() + 2, rect.top() + 2, caption);
    if (QPainter* p = FCanvas.Painter()) {
        p->setPen(palette().color(QPalette::Light));
        p->drawLine(rect.topLeft(), rect.topRight());
        p->drawLine(rect.topLeft(), rect.bottomLeft());
    }
}

void TDBGrid::DrawIndicator(const QRect& rect, int arow) {
    FCanvas.BrushColor = palette().color(QPalette::Button);
    FCanvas.FillRect(rect);
    TDataSet* dataSet = DataSet();
    QPainter* p = FCanvas.Painter();
    if (!p || !dataSet || arow - 1 != dataSet->DisplayRowOfCurrent())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(Qt::black);
    p->setBrush(Qt::black);
    const QPoint c = rect.center();
    switch (dataSet->State()) {
    case TDataSetState::dsInsert: // an asterisk
        p->drawLine(c.x() - 3, c.y(), c.x() + 3, c.y());
        p->drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3);
        p->drawLine(c.x() - 2, c.y() - 2, c.x() + 2, c.y() + 2);
        p->drawLine(c.x() - 2, c.y() + 2, c.x() + 2, c.y() - 2);
        break;
    case TDataSetState::dsEdit: // an I-beam
        p->drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
        p->drawLine(c.x() - 2, c.y() - 4, c.x() + 2, c.y() - 4);
        p->drawLine(c.x() - 2, c.y() + 4, c.x() + 2, c.y() + 4);
        break;
    default: { // a triangle pointing right
        QPainterPath path;
        path.moveTo(c.x() - 2, c.y() - 4);
        path.lineTo(c.x() + 2, c.y());
        path.lineTo(c.x() - 2, c.y() + 4);
        path.closeSubpath();
        p->drawPath(path);
    }
    }
    p->restore();
}

bool TDBGrid::HighlightCell(int dataCol, int dataRow, const QString&, TGridDrawState state) const {
    const TDataSet* dataSet = DataSet();
    if (!dataSet || dataRow - 1 != dataSet->DisplayRowOfCurrent())
        return false;
    if (dataCol != FSelectedIndex && !HasOption(dgRowSelect))
        return false;
    const bool focused = hasFocus() || (FEditor && FEditor->hasFocus());
    return focused || HasOption(dgAlwaysShowSelection) || (state & gdSelected);
}

void TDBGrid::DefaultDrawColumnCell(const QRect& rect, int, TColumn* column, TGridDrawState state) {
    DefaultDrawDataCell(rect, column ? column->Field() : nullptr, state);
}

void TDBGrid::DefaultDrawDataCell(const QRect& rect, TField* field, TGridDrawState) {
    const QString text = field ? field->DisplayText() : QString();
    int x = rect.left() + 2;
    if (field && field->IsNumeric())
        x = rect.right() - 1 - FCanvas.TextWidth(text);
    FCanvas.TextRect(rect, x, rect.top() + 1, text);
}

void TDBGrid::DrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                             TGridDrawState state) {
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TDBGrid::SetEmptyHint(const QString& hint) {
    if (hint == FEmptyHint)
        return;
    FEmptyHint = hint;
    viewport()->update();
}

void TDBGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const TDataSet* dataSet = DataSet();
    if (FEmptyHint.isEmpty() || !dataSet || !dataSet->Active() || !dataSet->IsEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect line = viewport()->rect().adjusted(8, 8, -8, 0);
    const QString text = painter.fontMetrics().elidedText(FEmptyHint, Qt::ElideRight, line.width());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TDBGrid::Repaint() {
    viewport()->repaint();
    FHeader->viewport()->repaint();
}

// ---- in-place editing --------------------------------------------------------------------

TInplaceEdit* TDBGrid::InplaceEditor() const {
    return FEditor;
}

void TDBGrid::ShowEditor() {
    TDataSet* dataSet = DataSet();
    TField* field = SelectedField();
    if (FEditor || !HasOption(dgEditing) || FReadOnly || !dataSet || !dataSet->Active() || !field)
        return;
    if (field->ReadOnly() || field->DataType() == TFieldType::ftAutoInc)
        return;
    if (!IsEditing(dataSet))
        dataSet->Edit(); // a read-only dataset refuses here
    FEditor = new TInplaceEdit(this);
    FEditor->setText(field->Text());
    if (field->DataType() == TFieldType::ftString && field->Size() > 0)
        FEditor->setMaxLength(field->Size());
    FEditor->setModified(false);
    FEditor->setAccessibleName(field->DisplayLabel());
    PlaceEditor();
    FEditor->show();
    FEditor->setFocus();
}

void TDBGrid::UpdateEditorData() {
    if (!FEditor)
        return;
    UpdateData(); // throws when the field refuses; the editor stays open
    HideEditor();
}

void TDBGrid::HideEditor() {
    if (!FEditor)
        return;
    TInplaceEdit* editor = FEditor;
    FEditor = nullptr;
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    editor->deleteLater();
    if (hadFocus)
        setFocus();
    viewport()->update();
}

void TDBGrid::PlaceEditor() {
    if (!FEditor)
        return;
    const QRect rect = CellRect(Col(), Row());
    if (rect.isEmpty()) {
        FEditor->move(-10000, -10000);
        return;
    }
    const int titles = FHeader->isVisible() ? FHeader->height() : 0;
    FEditor->setGeometry(rect.translated(0, -titles));
}
