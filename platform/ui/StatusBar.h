#pragma once
// A status bar with panels side by side.
#include <QWidget>
#include <memory>
#include <vector>

class TStatusBar;

class TStatusPanel {
public:
    explicit TStatusPanel(TStatusBar* bar) : FBar(bar) {}
    int Width() const { return FWidth; }
    void SetWidth(int width);
    QString Text() const { return FText; }
    void SetText(const QString& text);

private:
    TStatusBar* FBar;
    int FWidth = 50;
    QString FText;
};

// Panels are drawn sunk from the left, each as wide as its Width or wider when its text needs
// more room; the last one reaches the right edge. Without panels the bar is one empty sunk panel.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    TStatusPanel* AddPanel();
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    TStatusPanel* Panel(int index) const; // nullptr out of range

    // The width a panel is drawn with: its Width, or what its text needs when that is more.
    int PanelWidth(int index) const;
    // The rectangle a panel takes in the bar.
    QRect PanelRect(int index) const;

    QSize sizeHint() const override;

    // Called by the panels when they change.
    void PanelChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
};
