#pragma once
#include "shell/base/framebase.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QFrame;
class QScrollArea;
class TUserChipCanvas;

// One chosen recipient on the list view.
struct tagSendCardTagParam {
    QString name;
    QString id;
};

// Columns of 180-pixel chips in a view `width` wide with `margin` pixels kept free; never
// fewer than one, so a narrow view still has somewhere to put them.
int ChipColumns(int width, int margin);

// The chosen recipients as chips (the name, with a close button at its left) in columns of
// 180 and rows of 25 pixels. The chips are painted by one canvas, not made of widgets, so a
// list of hundreds stays cheap. Every change of the rows wanted is told to OnHeightChanged
// (the height in pixels).
class TfmUserListView : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kChipWidth = 160;
    static constexpr int kChipHeight = 25;
    static constexpr int kColumnStep = 180;
    static constexpr int kRowStep = 25;
    static constexpr QPoint kFirstChip{6, 3};
    static constexpr int kCloseSide = 14;

    explicit TfmUserListView(QWidget* owner = nullptr);
    ~TfmUserListView() override;

    std::function<void(int height)> OnHeightChanged;

    // "id=name" lines; a line whose id is already on a chip, or that has no id, is skipped.
    void AddUsers(const QStringList& lines);
    // As a click on the chip's close button: later chips move back one place.
    void RemoveChip(int index);
    void Relayout();
    void Clear();

    // None when there is no chip.
    std::optional<QStringList> GetUserIds() const;
    // The name on the last chip with `id`; empty when none.
    QString GetUserName(const QString& id) const;

    int ChipCount() const { return int(chips_.size()); }
    const tagSendCardTagParam& Chip(int index) const { return chips_[index].record; }
    // The chip's place on the scroll box's content.
    QRect ChipRect(int index) const;
    QRect CloseRect(int index) const;
    // The chip at a point of the scroll box's content; -1 when none.
    int ChipAt(const QPoint& contentPos) const;

    QFrame* ChipFrame() const { return chipFrame_; }
    QScrollArea* ChipScroll() const { return chipScroll_; }
    QWidget* Canvas() const;

    // Open to the host, which may set it without a relayout.
    int Columns = 1;

private:
    struct PlacedChip {
        tagSendCardTagParam record;
        QPoint at;
    };
    QPoint PlaceOf(int index) const;
    void ReportHeight(int height);
    // Shows the frame and tells the rows wanted once chips were appended.
    void ChipsAdded();
    void ContentChanged();

    QList<PlacedChip> chips_;
    QFrame* chipFrame_;
    QScrollArea* chipScroll_;
    TUserChipCanvas* canvas_;

    friend class TUserChipCanvas;
};
