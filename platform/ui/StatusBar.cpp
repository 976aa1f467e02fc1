#include "platform/ui/StatusBar.h"

#include <QPainter>
#include <QStringList>

void TStatusPanel::SetWidth(int width) {
    FWidth = qMax(0, width);
    FBar->PanelChanged();
}

void TStatusPanel::SetText(const QString& text) {
    FText = text;
    FBar->PanelChanged();
}

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(200, 19);
}

TStatusPanel* TStatusBar::AddPanel() {
    FPanels.push_back(std::make_unique<TStatusPanel>(this));
    PanelChanged();
    return FPanels.back().get();
}

TStatusPanel* TStatusBar::Panel(int index) const {
    return index >= 0 && index < PanelCount() ? FPanels[index].get() : nullptr;
}

namespace {

// Room a panel's frame and the text's margins take (see paintEvent).
constexpr int TextMargins = 8;

} // namespace

int TStatusBar::PanelWidth(int index) const {
    const TStatusPanel* panel = Panel(index);
    if (!panel)
        return 0;
    return qMax(panel->Width(), fontMetrics().horizontalAdvance(panel->Text()) + TextMargins);
}

QRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < PanelCount(); ++i)
        left += PanelWidth(i) + 2;
    const int width = index == PanelCount() - 1 ? qMax(0, this->width() - left) : PanelWidth(index);
    return QRect(left, 2, width, height() - 2);
}

void TStatusBar::PanelChanged() {
    QStringList texts;
    for (const auto& p : FPanels)
        texts << p->Text();
    setAccessibleName(texts.join(QStringLiteral("; ")));
    update();
}

QSize TStatusBar::sizeHint() const {
    return QSize(200, qMax(19, fontMetrics().height() + 6));
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    const auto drawSunk = [&](const QRect& r, const QString& text) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(3, 1, -2, -1), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   text);
    };
    if (FPanels.empty()) {
        drawSunk(rect().adjusted(0, 2, -1, -1), QString());
        return;
    }
    for (int i = 0; i < PanelCount(); ++i)
        drawSunk(PanelRect(i).adjusted(0, 0, -1, -1), FPanels[i]->Text());
}
