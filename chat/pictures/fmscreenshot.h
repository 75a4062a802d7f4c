#pragma once
#include <QDialog>
#include <QImage>
#include <QPoint>

// A full-screen window over a frozen picture of the primary screen: the user drags a
// rectangle and double-clicks to keep it. The kept region goes to the clipboard and to a new
// chatimg/<key>.bmp, whose path ScreenshotPath() gives afterwards (empty when the user
// cancelled or the selection was smaller than 4 pixels either way). Where no client may
// read the screen, the desktop portal's own screenshot window takes the user's choice.
class TfmScreenShot final : public QDialog {
    Q_OBJECT
public:
    explicit TfmScreenShot(QWidget* owner = nullptr);

    // The picture to select from, in device pixels (tests give one; exec() grabs the screen
    // when none was given).
    void SetFrozenImage(const QImage& image);

    // Grabs the screen shortly after being asked, so windows the caller just hid are gone,
    // then shows itself modally. 1 when a region was kept, else 2.
    int exec() override;

    QString ScreenshotPath() const { return screenshotPath_; }

    static constexpr int kMinimumSide = 4;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // Puts `region` (device pixels) on the clipboard and into its file; closes with 1.
    void Keep(const QImage& region);

    QImage frozen_;
    QPoint start_;
    QPoint end_;
    QPoint previousStart_;
    QPoint previousEnd_;
    bool dragging_ = false;
    bool released_ = false;
    bool doubleClicked_ = false;
    QString screenshotPath_;
};
