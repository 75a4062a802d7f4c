#pragma once
#include "card/cardsideview.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class TCardSideWidget;
class TECard;

// The white panel a card's sides lie on: one TCardSideWidget per side, made when the side
// comes onto the panel and destroyed when it leaves, always before the side itself goes.
class TCardHostPanel : public QWidget, public ICardHostPanel {
public:
    explicit TCardHostPanel(QWidget* parent = nullptr);
    ~TCardHostPanel() override;

    void SetPanelSize(int width, int height) override;
    void AttachSide(TCardSide* side) override;
    void DetachSide(TCardSide* side) override;

    // The widget showing `side`, or null.
    TCardSideWidget* WidgetOf(const TCardSide* side) const;
    // The widget of the card's active side, else of its first side; null without sides.
    TCardSideWidget* ActiveSideWidget() const;

    // After the card resized the panel.
    std::function<void()> OnPanelSized;

private:
    struct Shown {
        TCardSide* side;
        TCardSideWidget* widget;
    };
    std::vector<Shown> shown_;
    QPointer<TECard> card_;
};
