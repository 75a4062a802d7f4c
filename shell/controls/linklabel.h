#pragma once
#include "shell/base/focusframebutton.h"

#include <QColor>
#include <QString>

// The blue link texts of the windows ("忘记密码", "注册账号"): a line of text in the link colour
// that turns the hover colour under the mouse, shows the hand cursor and raises clicked() when a
// press ends on it, or on Space or Enter while it has the focus (reached by Tab; a mouse click
// leaves the focus where it was). Keyboard focus shows as the style's focus frame. The text is always
// plain, and is the accessible name. Its size hint is the text's size, so a layout never
// squeezes it away.
// For the framed dialog buttons use TButtonLabel (buttonlabel.h), for pictures TImageButton
// (shell/base/imagebutton.h).
class TLinkLabel : public TFocusFrameButton {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent = nullptr);
    TLinkLabel(const QString& text, QWidget* parent);

    // Sets the text, the accessible name and the size hint.
    void SetCaption(const QString& caption);

    // The colour at rest is the text colour (SetTextColour, controlcolours.h), RGB(13,111,184)
    // until the owner sets another; under the mouse the text takes the hover colour.
    void SetHoverColour(const QColor& colour);
    // The colour the text is drawn in now.
    QColor ShownColour() const;

    void SetAlignment(Qt::Alignment alignment);
    // Underlines the text while the mouse is on it.
    void SetUnderlineOnHover(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void SetUnderline(bool on);

    QColor hoverColour_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool underlineOnHover_ = false;
};
