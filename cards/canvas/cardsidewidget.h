#pragma once
#include "card/cardsideview.h"
#include "shell/base/painteditems.h"

#include <QWidget>

class TCardSide;

// Shows one card side and hands the mouse and the keyboard to it: the side paints into its
// own buffer and does the editing; this widget only copies the buffer and translates events. A
// screen reader meets the side as the card's drawing with one item per text, line and picture
// shown on it, each named by its kind and its text.
class TCardSideWidget : public QWidget, public ICardSideView, public IPaintedItems {
public:
    explicit TCardSideWidget(TCardSide* side, QWidget* parent = nullptr);
    ~TCardSideWidget() override;

    TCardSide* Side() const { return side_; }

    void InvalidateView() override;
    bool CanFocusView() const override;
    void FocusView() override;
    void SetViewCursor(TCardCursor cursor) override;
    void ShowViewHint(const QString& text) override;
    void MoveView(int x, int y) override;

    int PaintedItemCount() const override;
    QString PaintedItemName(int index) const override;
    QRect PaintedItemRect(int index) const override;
    int CurrentPaintedItem() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The items a reader meets: those shown, in the side's order.
    std::vector<TCardItem*> ShownItems() const;

    TCardSide* side_;
    bool focusMark_ = true;
};
