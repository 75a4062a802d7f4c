#pragma once
#include "card/sidelayout.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The notification pop-up that the start window shows for a new message (kind 1) or an
// exchange request (kind 2). The chat area provides it.
class INotifyPopup {
public:
    virtual ~INotifyPopup() = default;
    virtual void SetMessage(const QString& text, int kind) = 0;
    virtual void ShowPopup() = 0;
    // Set by the start window; the pop-up calls it with its kind when its text is clicked,
    // then hides.
    std::function<void(int kind)> OnClick;
};

using NotifyPopupFactory = std::function<std::unique_ptr<INotifyPopup>()>;
// Main thread only; an empty factory removes it.
void SetNotifyPopupFactory(NotifyPopupFactory factory);
// Null when no area provides one.
std::unique_ptr<INotifyPopup> CreateNotifyPopup();

// The read-only card view that windows of every area place inline. The cards area provides it.
class ICardDetailView {
public:
    virtual ~ICardDetailView() = default;
    // The view's widget, owned by the parent the factory was given (the view goes with it).
    virtual QWidget* Widget() = 0;
    // Shows the card of `xml` at `zoom` (1.0 = 96 pixels per inch), its sides placed by `layout`.
    // An empty text leaves the view empty.
    virtual void ShowCardXml(const QString& xml, double zoom, CardSideLayout layout) = 0;
    // A click on the card's name or company then opens the card's products; empty: no link.
    virtual void SetCardId(const QString& cardId) = 0;
};

using CardDetailViewFactory = std::function<ICardDetailView*(QWidget* parent)>;
// Main thread only; an empty factory removes it.
void SetCardDetailViewFactory(CardDetailViewFactory factory);
// The new view, its widget owned by `parent`; null when no area provides one.
ICardDetailView* CreateCardDetailView(QWidget* parent);
