#pragma once
#include "card/ecard.h"
#include "cards/designer/cardpanels.h"
#include "cards/picture/picturemath.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class TPictureArea;

// The picture picker and cropper: opens a picture file, shows it fitted into the picture
// area, crops it to a dragged selection, undoes, clears and saves, and keeps the card's
// pictures within their budget, offering JPEG compression for BMP and JPEG files that are
// too large. The caller takes PictureBytes after OK.
class TfrmImageEx : public QDialog, public ICardPictureDialog {
    Q_OBJECT
public:
    static constexpr QSize kAreaSize{407, 248};

    explicit TfrmImageEx(QWidget* owner = nullptr);

    void SetCard(TECard* card) override;
    // Shown 100 ms after the dialog was made.
    void SetPicture(const QByteArray& bytes) override;
    int Exec() override { return exec(); }
    QByteArray PictureBytes() const override { return held_; }

    // 打开 for a chosen file.
    void LoadPictureFile(const QString& path);
    void Crop();
    void Undo();
    void ClearPicture();
    void SaveAs();

    bool Shown() const { return shown_; }
    bool HasSelection() const { return hasSelection_; }
    QRect DrawnRect() const { return drawn_; }
    const TPictureHistory& History() const { return history_; }
    TPictureArea* Area() const { return area_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* OpenButton() const { return openButton_; }
    QPushButton* ClearButton() const { return clearButton_; }
    QPushButton* SaveButton() const { return saveButton_; }
    QAction* NoSelectionItem() const { return popNosel_; }
    QAction* CropItem() const { return popCut_; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Decodes and shows the held bytes; their TImageType, or kImageOther when they are no
    // picture this dialog shows.
    int DecodePicture();
    void ShowPicture(const QImage& picture);
    void PaintEmpty();
    // Drops the picture drawn and its copies: nothing of a refused picture may come back.
    void DropPicture();
    void DrawSelection();
    void ShowSelectionItems(bool on);
    void OpenClicked();
    void Refuse();
    bool Compress(qint64 fileBytes, qint64 cardBytes);
    qint64 CardBytes() const;

    QPointer<TECard> card_;
    bool shown_ = false;
    QImage decoded_;
    QImage jpegCopy_;
    bool dragging_ = false;
    QPoint start_;
    QPoint end_;
    QRect selection_;
    QRect drawn_;
    TPictureHistory history_;
    bool hasSelection_ = false;
    QByteArray held_;

    TPictureArea* area_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* openButton_;
    QPushButton* clearButton_;
    QPushButton* saveButton_;
    QMenu* selectionMenu_;
    QAction* popNosel_;
    QAction* popCut_;
};
