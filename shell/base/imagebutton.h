#pragma once
#include "shell/base/focusframebutton.h"

#include <QColor>
#include <QString>

class QPainter;
class QWidget;

// Which control for a clickable thing:
// - a picture (with or without a caption on it) that acts on a click: TImageButton, below;
// - the flat framed button of dialogs ("确定", "取消"): TButtonLabel (shell/controls/buttonlabel.h);
// - a blue link text ("忘记密码"): TLinkLabel (shell/controls/linklabel.h).
// All three are QAbstractButtons: connect to clicked(), click them in tests with QTest::mouseClick
// or QAbstractButton::click(), and they take Tab focus and answer Space and Enter.

// The skin pictures of an image button's states, plus a number its owner may keep there.
struct tagImgBtnFilename {
    QString hover;
    QString normal;
    QString down;
    QString disabled;  // empty: a disabled button keeps the normal picture
    int area = 0;
};

// Colours of a title-bar button's panel: under the mouse, away (invalid: what is behind shows
// through), pressed.
struct tagImgBtnBgColor {
    QColor enter;
    QColor leave;
    QColor down;
};

// A picture button: the skin pictures of tagImgBtnFilename follow the mouse (normal, hover under
// the mouse, down while pressed, disabled), an optional caption is drawn centred on the picture
// in the widget's font and text colour (SetTextColour), and clicked() is raised when a press
// ends on the button or the user presses Space or Enter while it has the focus. It takes the
// focus by Tab only (a mouse click leaves the focus in the edit that has it) and then shows the
// style's focus frame (KeepsFocusFrame). The accessible name follows the caption, else the tool
// tip, unless the owner sets one. Without pictures and with backgrounds it is a clickable panel:
// the pictures and captions it holds as children are its face (their clicks reach it).
class TImageButton : public TFocusFrameButton {
    Q_OBJECT
public:
    explicit TImageButton(QWidget* parent = nullptr);
    TImageButton(const tagImgBtnFilename& pictures, QWidget* parent);

    void SetPictures(const tagImgBtnFilename& pictures);
    const tagImgBtnFilename& Pictures() const { return pictures_; }
    // The skin name of the picture shown now.
    QString ShownPicture() const;

    // Sets the caption and, unless the owner named the button, its accessible name.
    void SetCaption(const QString& caption);

    // Fills the button behind its picture in the colour of its state (title-bar buttons).
    void SetBackgrounds(const tagImgBtnBgColor& colours);
    // The background colour painted now; invalid when none.
    QColor ShownBackground() const;

    // The picture fills the button, smoothly scaled as a label scales its contents (true), or
    // keeps its size, centred (false, the default).
    void SetScaled(bool scaled);
    // After a click the pressed picture stays until the mouse leaves (buttons with no look of
    // their own for the release).
    void SetDownUntilLeave(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void FollowName();
    // A face held as children (a photo in a label) covers what the button paints: the focus
    // frame is then drawn by a ring above them.
    void PlaceFocusRing();

    tagImgBtnFilename pictures_;
    tagImgBtnBgColor backgrounds_;
    QString autoName_;  // the accessible name this class gave; another one is the owner's
    bool scaled_ = false;
    bool downUntilLeave_ = false;
    bool clickedUnderMouse_ = false;
    QWidget* focusRing_ = nullptr;
};
