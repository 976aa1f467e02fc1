#pragma once
// TKelLinkLabel: a label that behaves like a hyperlink. A hand cursor; underlined and in its link
// colour while the pointer is over it; a click asks the desktop to open its web page.
#include <QColor>
#include <QLabel>

#include "platform/ui/Controls.h"

class TKelLinkLabel : public QLabel {
    Q_OBJECT
public:
    // Hand cursor, blue link colour, blue font, GoToWebPage on.
    explicit TKelLinkLabel(QWidget* parent = nullptr);

    // Plain text; also the accessible name.
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    // The colour shown while the pointer is over the label.
    QColor LinkColor() const { return FLinkColor; }
    void SetLinkColor(const QColor& color);
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

    // The address a click opens; blank means the caption.
    QString WebPage;
    // Whether a click opens the page.
    bool GoToWebPage = true;
    // Longer targets are not opened (the click still raises OnClick).
    static constexpr int MaxTargetLength = 255;

    // The pointer is over the label (it entered while the label was enabled).
    bool Hot() const { return FHot; }
    // WebPage without surrounding blanks, or the caption when that is empty.
    QString Target() const;

    // Raised by every click, after the page was asked to open.
    TNotifyEvent OnClick;
    // Opens the page (when GoToWebPage is on), then raises OnClick.
    void Click();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SwapColors();

    bool FHot = false;
    bool FWasUnderlined = false;
    // While hot it holds the normal font colour (the two are exchanged).
    QColor FLinkColor = Qt::blue;
    bool FPressed = false;
};
