#pragma once
#include <QAbstractButton>

class QFrame;
class QLabel;
class TFocusRing;

// The flat button of the dialogs and frames ("确定", "取消"): a 1-pixel border (the control's
// own colour), a face filling the rest and a centred caption on it. Under the mouse the caption
// turns the hover colour; while pressed it moves 2 pixels right and down. A click (clicked() and
// OnClick()) is raised when a press ends inside the button, or on Space or Enter while it has
// the focus; focus (KeepsFocusFrame, focusframebutton.h) shows the focus mark inside the border; a click leaves
// the focus where it was. The caption is the
// accessible name; the size hint is the caption plus its padding (at least MinWidth with AutoSizeEx), and
// a layout never narrows it below its caption.
// For a blue link text use TLinkLabel (linklabel.h), for a picture TImageButton
// (shell/base/imagebutton.h).
class TButtonLabel : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kCaptionPadding = 20;

    explicit TButtonLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    // With AutoSizeEx on, the width becomes MinWidth when the caption is narrower than
    // MinWidth minus the padding, else the caption's width plus the padding.
    void SetCaption(const QString& caption);

    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int width);

    bool AutoSizeEx() const { return autoSizeEx_; }
    void SetAutoSizeEx(bool on);

    // The value last set (false until then, while the button already works with the enabled
    // look). Setting it applies the enabled or the grey look and enables or disables clicks.
    bool TLEnabled() const { return tlEnabled_; }
    void SetEnabledEx(bool enabled);

    QFrame* Face() const { return face_; }
    QLabel* Label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Raised with clicked(); kept for the owners that listen to it.
    void OnClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetPressed(bool pressed);
    void PlaceParts();
    void ShowBorder();

    QFrame* face_ = nullptr;
    QLabel* label_ = nullptr;
    QString caption_;
    int minWidth_ = 68;
    bool autoSizeEx_ = false;
    bool tlEnabled_ = false;
    bool pressed_ = false;
    bool greyLook_ = false;
    bool mouseHeld_ = false;
    bool focusFrame_ = false;
    TFocusRing* focusRing_ = nullptr;
};
