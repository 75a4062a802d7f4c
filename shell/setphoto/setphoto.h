#pragma once
#include "shell/base/baseform.h"

#include <QBuffer>
#include <QImage>

class QLabel;
class TButtonLabel;
class TSetingSetPhoto;
class TSetPhotoSide;

// Picks a picture file, lets the user mark a square part of it with a movable, resizable frame
// and shows that part as a 110 x 110 preview. Result 1 with a JPEG of the preview in
// ResultStream, positioned at its start.
class TTfrmSetPhoto final : public TBaseForm {
    Q_OBJECT
public:
    explicit TTfrmSetPhoto(QWidget* owner = nullptr);
    ~TTfrmSetPhoto() override;

    void LoadTexts();
    // The preview of the display rectangle (l, t)-(r, b), taken from the source picture.
    void UpdatePreview(int l, int t, int r, int b);

    QBuffer& ResultStream() { return resultStream_; }
    const QImage& DisplayBitmap() const { return displayBitmap_; }
    const QImage& SourceBitmap() const { return sourceBitmap_; }
    const QImage& Preview() const { return preview_; }
    TSetPhotoSide* Canvas() const;
    TButtonLabel* ChooseButton() const { return chooseButton_; }
    TButtonLabel* OkButton() const { return okButton_; }

private:
    void ChooseClick();
    void OkClick();
    void BuildCropCanvas();
    void PlaceSelection();

    TSetingSetPhoto* cropComponent_ = nullptr;
    QImage displayBitmap_;
    QImage sourceBitmap_;
    QImage preview_;
    QByteArray sourceBytes_;
    QByteArray resultBytes_;
    QBuffer resultStream_;
    QWidget* canvasHolder_;
    QLabel* previewLabel_;
    TButtonLabel* chooseButton_;
    TButtonLabel* okButton_;
};
