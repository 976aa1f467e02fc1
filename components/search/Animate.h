#pragma once
// An animation control showing the stock file-search animation: a sheet of paper searched by a
// magnifying glass, drawn frame by frame. While Active it steps through its frames in a loop as
// the message loop runs; stopped, it shows its StopFrame.
#include <QTimer>
#include <QWidget>

class TAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TAnimate(QWidget* parent = nullptr);

    static constexpr int FrameCount = 24;
    bool Active() const { return FTimer.isActive(); }
    void SetActive(bool active);
    void SetStopFrame(int frame);
    // The frame shown now, 0 .. FrameCount - 1.
    int CurrentFrame() const { return FFrame; }
    // Draws one frame into a picture of the control's size.
    QImage Frame(int frame) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Step();

    QTimer FTimer;
    int FStopFrame = FrameCount - 1;
    int FFrame = FrameCount - 1;
};
