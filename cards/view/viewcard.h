#pragma once
#include "card/cardevents.h"
#include "card/sidelayout.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class QIODevice;
class QMenu;
class QAction;
class TCardScrollBox;
class TCardSide;
class TECard;

// Shows one card read-only in a white scroll box. Clicks on contact fields open them through
// the safe opener (address: the map page; e-mail, web site, telephone, fax); a click on the
// name or the company is handed to the host; a right click on a text field offers to copy it.
class TfmViewCard : public QFrame {
    Q_OBJECT
public:
    explicit TfmViewCard(QWidget* owner = nullptr);
    ~TfmViewCard() override;

    // dpi = zoom x 96 truncated toward zero; a shown card is repainted and centred again.
    void SetZoom(double zoom);
    int Dpi() const { return dpi_; }
    // Replaces the shown card by the card of `cardXml`, its back placed by `layout`.
    // Unreadable text shows a card without sides.
    void ShowXml(const QString& cardXml, CardSideLayout layout);
    void ClearCard();
    // The front side as PNG at the device's start; an empty view leaves the device untouched.
    bool SaveFrontAsPng(QIODevice& device);

    TECard* Card() const { return card_.get(); }
    TCardScrollBox* ScrollBox() const { return scrollBox_; }

    // A click on the name (101) or the company (102): (the view, kind).
    std::function<void(QObject* sender, int kind)> OnItemClick;

private:
    void ItemClicked(QObject* sender, TSideTarget target);
    void SideMouseUp(QObject* sender, int button, int shift, int x, int y);
    void CopyText();
    void Centre();

    TCardScrollBox* scrollBox_;
    QMenu* copyMenu_;
    QAction* copyText_;
    // The side whose field the menu was popped for (the menu's Tag).
    QPointer<TCardSide> menuSide_;
    int dpi_;
    std::unique_ptr<TECard> card_;
};
