#pragma once
#include <QStackedLayout>

// A stack of pages that asks for the room of the page it shows, not of the largest page ever
// added: a wide area visited once does not keep the window wide in the others.
class TCurrentPageLayout final : public QStackedLayout {
public:
    explicit TCurrentPageLayout(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
};
