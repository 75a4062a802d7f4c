#pragma once
#include <QColor>
#include <QFrame>
#include <QPixmap>

class QAbstractButton;

// Where a picture of `picture` size is drawn in a client area of `client` size: its own size
// at the top left; with `stretch` the whole area; with `proportional` an oversized picture
// (or, with `stretch`, any picture) is scaled to fit keeping its aspect; `center` centres the
// result.
QRect PictureRect(QSize picture, QSize client, bool center, bool stretch, bool proportional);

// A square picture button: a frame (the control's colour), an inner panel inset by the frame
// width, and the picture on it, which is the button (Tab, Space and Enter reach it; its
// accessible name is the owner's to set). Over the picture the frame and the inner panel take
// the hover colours; a click on the picture is raised as OnClick. Disabled, it shows its
// disabled picture and ignores the mouse and the keys.
class TPanelImage : public QFrame {
    Q_OBJECT
public:
    explicit TPanelImage(QWidget* parent = nullptr);
    ~TPanelImage() override;

    // EnabledEx, InitPanelPictrue and SetColorEnterBorder complete the control's properties;
    // no window calls them yet.
    bool EnabledEx() const { return isEnabled(); }
    void SetEnabledEx(bool enabled);

    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    const QPixmap& PictureDisable() const { return pictureDisable_; }
    // Kept for when the control is disabled; not shown now.
    void SetPicDisable(const QPixmap& picture);
    // Shows the enabled picture again.
    void InitPanelPictrue();
    // The picture the image shows now.
    const QPixmap& ShownPicture() const;

    int BorderEnterWidth() const { return borderEnterWidth_; }
    // Values below 0 are ignored.
    void SetBorderEnterWidth(int width);

    QColor ColorEnterBorder() const { return colorEnterBorder_; }
    void SetColorEnterBorder(const QColor& colour);
    QColor ColorLeave() const { return colorLeave_; }
    // The frame takes the inner panel's present colour and the inner panel the new one.
    void SetColorLeave(const QColor& colour);

    // Read false until set, while the picture is drawn centred and proportional from the start.
    bool Center() const { return center_; }
    void SetCenter(bool on);

    QFrame* Inner() const { return inner_; }
    QAbstractButton* Image() const;

signals:
    void OnClick();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class ImageView;

    void ShowHover(bool on);
    void PlaceInner();
    void Show(const QPixmap& picture);

    QFrame* inner_ = nullptr;
    ImageView* image_ = nullptr;
    QPixmap picture_;
    QPixmap pictureDisable_;
    QColor colorEnterBorder_ = Qt::white;
    QColor colorLeave_{198, 217, 241};
    int borderEnterWidth_ = 2;
    bool center_ = false;
};
