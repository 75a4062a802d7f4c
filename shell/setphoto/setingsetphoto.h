#pragma once
#include <QObject>
#include <QPointer>

class QWidget;
class TSetPhotoSide;

// Owns the crop canvas and places it on a panel with a given size.
class TSetingSetPhoto final : public QObject {
    Q_OBJECT
public:
    // Takes `canvas`; it dies with this object.
    TSetingSetPhoto(TSetPhotoSide* canvas, QObject* owner = nullptr);
    ~TSetingSetPhoto() override;

    // The canvas's parent; null detaches it.
    void SetParentPanel(QWidget* panel);
    // Sizes of the canvas, truncated to whole pixels.
    void SetWidth(double width);
    void SetHeight(double height);

    TSetPhotoSide* Canvas() const { return canvas_; }
    double Width() const { return width_; }
    double Height() const { return height_; }

private:
    QPointer<TSetPhotoSide> canvas_;
    QPointer<QWidget> panel_;
    double width_ = 0;
    double height_ = 0;
};
