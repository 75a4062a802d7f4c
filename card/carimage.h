#pragma once
#include "card/carditem.h"

#include <QByteArray>
#include <QImage>

class QIODevice;
class TPixelBudget;

// How a picture's box is fitted: to fill its side, to the picture's proportions inside the box,
// or to the reference proportions inside the side (after a corner drag).
enum class PictureFit { FillSide, PictureProportions, ReferenceProportions };

// A picture on a side: logo (202), background (203), picture (204) or avatar (205). It keeps
// the file's bytes exactly as loaded (what card XML carries and the save limit weighs) and a
// decoded graphic for painting, stretched to the item's box. The graphic is decoded no larger
// than a side's picture, so a huge picture costs its file's bytes, not its pixels.
class TCarImage : public TCardItem {
public:
    // Pictures above this size are not decoded: a card's pictures together may hold 200 KB.
    static constexpr qsizetype kMaxPictureBytes = 8 * 1024 * 1024;

    TCarImage();
    explicit TCarImage(TWithoutId);

    void DrawContent(QPainter& canvas) override;
    // The picture bytes in base64, CR LF after every 76 characters.
    QString GetText() const override;
    // Decodes base64 (characters outside the alphabet skipped) and loads it without fitting.
    void SetText(const QString& text) override;
    // The same, the decoded pixels taken from `budget`: beyond it the placeholder shows.
    void SetPictureText(const QString& text, TPixelBudget* budget);
    void CloneTo(TCardSide& side) const override;
    bool HasContent() const override;
    int ReadProps(const TCardProps& props) override;
    void FitToSide(int handle) override;
    void WriteProps(TCardProps& props) const override;

    qint64 GetPictureSize() const { return PictureData.size(); }
    // Keeps the stream's bytes and decodes BMP, JPEG, GIF, PNG or ICO; false for anything else
    // (for another picture type the previous graphic stays). With fit, keeps the proportions.
    bool LoadPicture(QIODevice& stream, bool fit);
    bool LoadPicture(const QByteArray& bytes, bool fit, TPixelBudget* budget = nullptr);
    void FitPicture(PictureFit fit);
    // Whether FitPicture(fit) would change the item; no menu greys its fit commands by it yet.
    bool CanFitPicture(PictureFit fit);
    void SetReferenceSize(int width, int height);

    int ReferenceWidth = 0;
    int ReferenceHeight = 0;
    QImage Picture;
    // The picture's own size; Picture may be smaller.
    QSize PictureSize;
    QByteArray PictureData;
    // The picture was not decoded because its card's budget was spent: a placeholder shows.
    bool PictureOverBudget = false;

private:
    // Whether the picture and the box allow a fit.
    bool CanFit();
};
