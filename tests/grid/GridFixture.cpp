#include "tests/grid/GridFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/db/Field.h"
#include "tests/support/TestSupport.h"

namespace zorel::test {

TGridFixture::TGridFixture(int rows, bool newMultiSelect) {
    FillNumberedTable(Table, rows);
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TKelDBGrid(&Window);
    layout->addWidget(Grid);
    Grid->SetNewMultiSelect(newMultiSelect);
    Grid->SetDataSource(&Source);
    Window.resize(520, 420);
    Window.show();
    Window.activateWindow();
    Grid->setFocus();
    (void)QTest::qWaitForWindowExposed(&Window);
    (void)QTest::qWaitForWindowActive(&Window);
    QApplication::processEvents();
}

TGridFixture::~TGridFixture() {
    delete Grid; // before the data source and the table
}

void TGridFixture::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    PressKey(key, modifiers);
    ReleaseKey(key, modifiers);
}

void TGridFixture::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyPress(Grid, key, modifiers);
}

void TGridFixture::ReleaseKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyRelease(Grid, key, modifiers);
}

QWidget* TGridFixture::TargetAt(QPoint gridPos, QPoint& local) const {
    QHeaderView* header = Grid->horizontalHeader();
    const int titles = header->isVisible() ? header->height() : 0;
    if (gridPos.y() < titles) {
        local = gridPos;
        return header->viewport();
    }
    local = QPoint(gridPos.x(), gridPos.y() - titles);
    return Grid->viewport();
}

void TGridFixture::ClickCell(int acol, int arow, Qt::KeyboardModifiers modifiers) {
    QPoint local;
    QWidget* target = TargetAt(Grid->CellRect(acol, arow).center(), local);
    QTest::mouseMove(target, local);
    QTest::mouseClick(target, Qt::LeftButton, modifiers, local);
}

namespace {

Qt::KeyboardModifier ModifierOfKey(Qt::Key key) {
    return key == Qt::Key_Control ? Qt::ControlModifier : Qt::ShiftModifier;
}

QWidget* KeyTarget(QWidget* fallback) {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : fallback;
}

} // namespace

// As the desktop reports a modifier key: made with the state before the event, which QKeyEvent
// then reports with the key's own modifier switched (on for the press, off for the release).
void TGridFixture::HoldModifier(Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(KeyTarget(Grid), &press);
}

void TGridFixture::ReleaseModifier(Qt::Key key) {
    QKeyEvent release(QEvent::KeyRelease, key, ModifierOfKey(key));
    QApplication::sendEvent(KeyTarget(Grid), &release);
}

void TGridFixture::MoveOnTitle(QPoint gridPos) {
    QPoint local;
    QWidget* target = TargetAt(gridPos, local);
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

void TGridFixture::ClickTitle(QPoint gridPos) {
    MoveOnTitle(gridPos);
    QPoint local;
    QWidget* target = TargetAt(gridPos, local);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
}

void TGridFixture::DoubleClickTitle(QPoint gridPos, Qt::KeyboardModifiers modifiers) {
    MoveOnTitle(gridPos);
    QPoint local;
    QWidget* target = TargetAt(gridPos, local);
    if (modifiers & Qt::ControlModifier)
        HoldModifier(Qt::Key_Control);
    QTest::mouseDClick(target, Qt::LeftButton, modifiers, local);
    if (modifiers & Qt::ControlModifier)
        ReleaseModifier(Qt::Key_Control);
}

QPoint TGridFixture::TitleCenter(int acol) const {
    return Grid->CellRect(acol, 0).center();
}

QPoint TGridFixture::RightBorder(int acol) const {
    const QRect r = Grid->CellRect(acol, 0);
    return QPoint(r.x() + Grid->columnWidth(acol), r.center().y());
}

void TGridFixture::SetBlock(int col1, int row1, int col2, int row2) {
    Table.SetRecNo(row1);
    Grid->SetSelectedIndex(col1 - 1);
    Grid->MarkBlockStart();
    Table.SetRecNo(row2);
    Grid->SetSelectedIndex(col2 - 1);
    Grid->MarkBlockEnd();
}

void TGridFixture::Mark(std::initializer_list<int> recNos) {
    for (int recNo : recNos) {
        Table.SetRecNo(recNo);
        Grid->SelectedRows().SetCurrentRowSelected(true);
    }
}

std::vector<int> TGridFixture::MarkedRecNos() {
    std::vector<int> recNos;
    const TBookmark current = Table.GetBookmark();
    TBookmarkList& rows = Grid->SelectedRows();
    for (int i = 0; i < rows.Count(); ++i) {
        Table.GotoBookmark(rows.Items(i));
        recNos.push_back(Table.RecNo());
    }
    if (!current.IsNull())
        Table.GotoBookmark(current);
    return recNos;
}

QColor TGridFixture::CellColor(int acol, int arow) {
    const QImage image = Grid->grab().toImage();
    const QRect r = Grid->CellRect(acol, arow);
    QHeaderView* header = Grid->horizontalHeader();
    const int titles = header->isVisible() ? header->height() : 0;
    const QPoint at = Grid->viewport()->mapTo(Grid, QPoint(r.left() + 1, r.bottom() - titles));
    return image.pixelColor(at);
}

} // namespace zorel::test
