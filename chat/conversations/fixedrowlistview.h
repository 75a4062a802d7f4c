#pragma once
#include <QListView>

#include <functional>

// A list whose rows all have one height that no data decides. A change of a row's data never
// moves another row, so the list repaints the changed rows instead of laying every row out
// again, which the plain list does on each change and which costs a pass over all rows.
class TFixedRowListView final : public QListView {
public:
    explicit TFixedRowListView(QWidget* parent = nullptr);

    // The delegate fills each row's whole rectangle with opaque pixels: the viewport then fills
    // its ground colour only where no row lies, instead of under every row it repaints.
    void SetRowsOpaque();
    // Called after each paint: what follows the rows on screen (their logos) looks then, as a
    // scroll, a resize, a sort or the first show all end in one.
    void SetAfterPaint(std::function<void()> afterPaint) { afterPaint_ = std::move(afterPaint); }
    // Called before each paint with the first and last rows the viewport shows: what is made
    // only for the rows the user sees is ready before they are painted.
    void SetBeforePaint(std::function<void(int first, int last)> beforePaint) { beforePaint_ = std::move(beforePaint); }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The rectangles of the rows in `area`, or of a few more.
    QRegion RowsIn(const QRect& area) const;

    bool rowsOpaque_ = false;
    std::function<void()> afterPaint_;
    std::function<void(int first, int last)> beforePaint_;
};
