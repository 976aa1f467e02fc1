#pragma once
// A bevelled panel with a caption.
#include <QColor>
#include <QWidget>
#include <functional>

#include "platform/ui/Controls.h"

class QPainter;

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TCustomPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomPanel(QWidget* parent = nullptr);

    // Bevels are drawn from the outside in: outer bevel, border, inner bevel, each BevelWidth
    // (BorderWidth) pixels wide; raised is light at the top left and dark at the bottom right.
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    void SetBorderWidth(int width);

    // Drawn in the middle of the panel; also the accessible name.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);

    // The face colour; invalid means the palette's button colour.
    QColor Color() const;
    void SetColor(const QColor& color);

    // Whether Tab stops at the panel. The panel takes the focus from code either way.
    bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }
    void SetTabStop(bool tabStop);

    // The width of the frame the bevels and border take on each side.
    int FrameWidth() const;

    // A left click released on the panel itself (not on a child).
    TNotifyEvent OnClick;

protected:
    // Paints bevels and caption; descendants extend it.
    virtual void Paint(QPainter& canvas);
    // Called for a left click on the panel; calls OnClick.
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    QString FCaption;
    QColor FColor;
    bool FPressed = false;
};

class TPanel : public TCustomPanel {
    Q_OBJECT
public:
    using TCustomPanel::TCustomPanel;
};
