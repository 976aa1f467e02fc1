#include "components/lookup/UCompCN.h"
#include "platform/db/DatabaseError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "components/grid/KelDBGrid.h"
#include "components/lookup/KelEdit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guards.h"

bool TCompCN::ClosingOnPurpose = false;

namespace {

QFont SansFont(int pixelSize) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

TCompCN::TCompCN() : TForm(nullptr) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    SetName(QStringLiteral("CompCN"));
    SetCaption(QStringLiteral("Списък за избор"));
    SetPosition(poDefault);
    setFont(SansFont(10));
    resize(DesignedWidth, DesignedHeight);

    DBGrid1 = new TKelDBGrid(this);
    DBGrid1->Name = QStringLiteral("DBGrid1");
    DBGrid1->setFont(SansFont(12));
    DBGrid1->horizontalHeader()->setFont(SansFont(11));
    DBGrid1->SetOptions(DefaultDBGridOptions & ~DBGridOption(dgEditing));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetNewMultiSelect(false);
    DBGrid1->SetDataSource(&DS);
    DBGrid1->OnDblClick = [this](TDBGrid*) { DBGrid1DblClick(); };
    DBGrid1->OnKeyDown = [this](TDBGrid*, WORD& key, TShiftState shift) {
        DBGrid1KeyDown(key, shift);
    };
    DBGrid1->OnKeyPress = [this](TDBGrid*, QChar& key) { DBGrid1KeyPress(key); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);

    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

TCompCN::~TCompCN() {
    WatchEditWindow(false);
    try {
        RemoveFilter();
    } catch (const std::exception&) {
        // EDatabaseError, or a filter handler's EError or EAbort: the dataset stays as it is;
        // nothing can be reported from a destructor
    }
    delete FOwnedSearchEdit.data();
}

void TCompCN::OwnSearchEdit(QLineEdit* box) {
    delete FOwnedSearchEdit.data();
    FOwnedSearchEdit = box;
    SearchEdit = box;
}

// ---- placing and opening -----------------------------------------------------------------

void TCompCN::FitColumnsToValues() {
    DBGrid1->Canvas().Font = DBGrid1->font(); // the cells' font, before the first painting
    TDBGridColumns& columns = DBGrid1->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        TColumn* column = columns[i];
        if (!column->Visible())
            continue;
        const int width = column->Width();
        DBGrid1->AutoFitColumn(column);
        column->SetWidth(std::max(width, column->Width()));
    }
}

void TCompCN::PlaceUnder(const QRect& anchor) {
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    PlaceUnder(anchor, screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768));
}

void TCompCN::PlaceUnder(const QRect& anchor, const QRect& desktop) {
    const int deskLeft = desktop.left(), deskTop = desktop.top();
    const int deskRight = desktop.left() + desktop.width();
    const int deskBottom = desktop.top() + desktop.height();
    const int anchorRight = anchor.left() + anchor.width();
    const int anchorBottom = anchor.top() + anchor.height();
    // 1. The columns' widths and 45 pixels, never more than the desktop.
    int width = 45;
    for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
        if (DBGrid1->Columns()[i]->Visible())
            width += DBGrid1->Columns()[i]->Width();
    width = std::min(width, desktop.width());
    // 2.
    const int height = DesignedHeight;
    // 3. Under the lookup edit, or above it when it would cross the bottom.
    int top = anchorBottom;
    if (anchorBottom + height > deskBottom)
        top = std::max(deskTop, anchor.top() - height);
    // 4. Left-aligned with it, or right-aligned when it would cross the right edge.
    int left;
    if (anchor.left() + width <= deskRight)
        left = std::max(deskLeft, anchor.left());
    else
        left = std::max(deskLeft, std::min(anchorRight, deskRight) - width);
    SetBounds(left, top, width, height);
}

void TCompCN::Open() {
    show(); // a popup: it takes the keyboard and the mouse without taking the activation
    DBGrid1->setFocus(Qt::PopupFocusReason);
    DBGrid1->setAccessibleName(accessibleName());
    WatchEditWindow(true);
    FormActivate();
}

void TCompCN::FormActivate() {
    // 1.
    ChoiceResult = 2;
    ClosingOnPurpose = false;
    TDataSet* dataSet = DS.DataSet();
    if (!dataSet)
        return;
    // 2. The form's filter stands in for the dataset's own, which it calls in turn.
    SavedOnFilterRecord = dataSet->OnFilterRecord;
    dataSet->OnFilterRecord = [this](TDataSet& d, bool& accept) { FilterRecord(d, accept); };
    FFilterInstalled = true;
    // 3, 4.
    repaint();
    {
        TCursorGuard cursor;
        dataSet->SetFiltered(true);
    }
    // 5.
    DBGrid1->SetSelectedIndex(0);
}

// ---- the filter --------------------------------------------------------------------------

QStringList TCompCN::SplitSearchWords(const QString& text) {
    return text.trimmed().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString TCompCN::RecordText(TDataSet& dataSet) const {
    QString text;
    const TDBGridColumns& columns = DBGrid1->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumn* column = columns[i];
        if (!column->Visible())
            continue;
        const TField* field = dataSet.FindField(column->FieldName);
        if (field && field->Lookup()) {
            // The displayed partner value; nothing when the key has no partner record. Failures
            // here are not caught.
            const QVariant key = dataSet.FieldByName(field->KeyFields)->Value();
            TDataSet* lookup = field->LookupDataSet;
            if (lookup && lookup->Locate(field->LookupKeyFields, key))
                text += QLatin1Char(' ') +
                        lookup->FieldByName(field->LookupResultField)->Text().toUpper();
            continue;
        }
        try {
            text += QLatin1Char(' ') + dataSet.FieldByName(column->FieldName)->Text().toUpper();
        } catch (const std::exception&) {
            // a value that cannot be read (EDatabaseError, a calculation's EError) contributes
            // nothing
        }
    }
    return text;
}

void TCompCN::FilterRecord(TDataSet& dataSet, bool& accept) {
    const QString text = SearchEdit ? SearchEdit->text() : QString();
    if (text.trimmed().isEmpty()) {
        accept = true;
    } else {
        if (text != FWordsText) {
            FWordsText = text;
            FWords = SplitSearchWords(text);
        }
        const QString record = RecordText(dataSet);
        accept = std::all_of(FWords.cbegin(), FWords.cend(),
                             [&](const QString& word) { return record.contains(word); });
    }
    if (accept && SavedOnFilterRecord)
        SavedOnFilterRecord(dataSet, accept);
}

void TCompCN::FilterAgain() {
    TDataSet* dataSet = DS.DataSet();
    if (!dataSet)
        return;
    TCursorGuard cursor;
    const QString cls = dataSet->ClassName().toLower();
    if (cls == QLatin1String("tkbmmemtable"))
        dataSet->SetFiltered(false);
    if (cls != QLatin1String("tdxmemdata"))
        dataSet->SetFiltered(true);
    else
        Send(WM_CHOICE_REFILTER);
}

void TCompCN::RemoveFilter() {
    if (!FFilterInstalled)
        return;
    FFilterInstalled = false;
    TDataSet* dataSet = DS.DataSet();
    if (!dataSet)
        return;
    dataSet->OnFilterRecord = SavedOnFilterRecord;
    dataSet->SetFiltered(false);
}

// ---- keys and mouse ----------------------------------------------------------------------

void TCompCN::DBGrid1KeyPress(QChar& key) {
    if (!SearchEdit)
        return;
    switch (key.unicode()) {
    case 8: {
        QString text = SearchEdit->text();
        text.chop(1);
        SearchEdit->setText(text);
        SearchEdit->repaint();
        FilterAgain();
        break;
    }
    case 9:
    case 10:
    case 13:
    case 27:
        break;
    default:
        SearchEdit->setText(SearchEdit->text() + key);
        SearchEdit->repaint();
        repaint();
        FilterAgain();
        break;
    }
}

void TCompCN::DBGrid1KeyDown(WORD& key, TShiftState) {
    switch (key) {
    case VK_ESCAPE:
        ClosingOnPurpose = true;
        close();
        key = 0;
        break;
    case VK_RETURN:
        if (DS.DataSet() && DS.DataSet()->RecordCount() > 0)
            ChoiceResult = 1;
        ClosingOnPurpose = true;
        close();
        key = 0;
        break;
    case VK_BACK: {
        // Backspace comes as a key without a character: it edits the search text here.
        QChar back(8);
        DBGrid1KeyPress(back);
        key = 0;
        break;
    }
    default:
        break;
    }
}

void TCompCN::DBGrid1DblClick() {
    WORD key = VK_RETURN;
    DBGrid1KeyDown(key, {});
}

// ---- closing -----------------------------------------------------------------------------

void TCompCN::FormDeactivate() {
    if (!ClosingOnPurpose && !FClosed)
        close();
}

void TCompCN::changeEvent(QEvent* event) {
    TForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        FormDeactivate();
}

bool TCompCN::eventFilter(QObject* watched, QEvent* event) {
    // Activation going over to the list itself (as some platforms do for popups) is no loss.
    const bool deactivated =
        event->type() == QEvent::WindowDeactivate && QApplication::activeWindow() != this;
    if (watched == FEditWindow &&
        (event->type() == QEvent::Move || event->type() == QEvent::Hide || deactivated))
        FormDeactivate();
    return TForm::eventFilter(watched, event);
}

void TCompCN::WatchEditWindow(bool watch) {
    if (FEditWindow)
        FEditWindow->removeEventFilter(this);
    FEditWindow = nullptr;
    auto* edit = qobject_cast<QWidget*>(EditHandle.data());
    if (watch && edit) {
        FEditWindow = edit->window();
        FEditWindow->installEventFilter(this);
    }
}

void TCompCN::Send(QEvent::Type message) {
    if (!EditHandle)
        return;
    QEvent event(message);
    QCoreApplication::sendEvent(EditHandle, &event);
}

void TCompCN::FormClose(TCloseAction& action) {
    action = caFree;
    if (FClosed)
        return;
    FClosed = true;
    WatchEditWindow(false);
    // 1. The lookup edit's handler runs while the dataset is still filtered and positioned.
    Send(ChoiceResult == 1 ? WM_CHOICE_MADE : WM_CHOICE_CANCELLED);
    EditHandle = nullptr;
    // 2.
    try {
        RemoveFilter();
    } catch (...) {
        HandleException(std::current_exception());
    }
    // 3, 4.
    SetModalResult(ChoiceResult);
    DS.SetDataSet(nullptr);
    DBGrid1->Columns().Clear();
}
