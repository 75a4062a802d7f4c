#pragma once
#include "shell/base/framebase.h"

#include <QByteArray>

class QLabel;
class TImageButton;
class TfmViewCardDetail;

// One row of the merge dialog: the uploaded card ("本地") and the pool's card ("服务器") side
// by side, a radio choice of the side to keep, and a merge box in the header that folds the
// row to its header while it is unticked.
class Tfmcomparecard final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kWidth = 886;
    static constexpr int kOpenHeight = 369;
    static constexpr int kFoldedHeight = 40;
    static constexpr int kNoSide = -1;

    explicit Tfmcomparecard(QWidget* owner = nullptr);
    ~Tfmcomparecard() override;

    // Chooses the uploaded side, sets the title and draws both cards; an empty XML leaves its
    // picture blank.
    void SetCards(const QString& uploadedXml, const QString& poolXml, const QString& title);

    // Puts back a choice the row had before it went out of view.
    void SetChoice(int side, bool merge);
    // In place of side `side`'s picture: `text`, why its card cannot be shown.
    void ShowUnreadable(int side, const QString& text);

    void MergeClick();

    int Side() const { return side_; }
    bool Merge() const { return merge_; }
    // The pictures as drawn (PNG); empty when a side has no card.
    const QByteArray& LeftPng() const { return png_[0]; }
    const QByteArray& RightPng() const { return png_[1]; }

    QLabel* TitleLabel() const { return title_; }
    QLabel* MergeImage() const { return mergeImage_; }
    QLabel* MergeLabel() const { return mergeLabel_; }
    QLabel* RadioImage(int side) const { return radio_[side]; }
    QLabel* SideLabel(int side) const { return sideLabel_[side]; }
    QLabel* Picture(int side) const { return picture_[side]; }
    TImageButton* Block(int side) const { return block_[side]; }
    TImageButton* MergeBlock() const { return mergeBlock_; }

private:
    void SelectSide(int side);
    void ShowSide(int side);
    void ShowMerge(bool merge);
    void DrawSide(int side, const QString& xml);

    int side_ = kNoSide;
    bool merge_ = true;
    QByteArray png_[2];
    QLabel* title_;
    TImageButton* mergeBlock_;
    QLabel* mergeImage_;
    QLabel* mergeLabel_;
    TImageButton* block_[2];
    QLabel* radio_[2];
    QLabel* sideLabel_[2];
    QLabel* picture_[2];
    TfmViewCardDetail* cardView_;

signals:
    // The side or the merge box changed by the user.
    void ChoiceChanged();
};
