/*
 * Switches the main window between its areas and carries requests, events and window messages to
 * the area frames. Nearly every route ends in ShowArea, which makes the frame on first use,
 * settles the red dots, highlights the tab and turns the page stack. Frames are reached through
 * Area<I>(), which gives null when the frame is absent or lacks that interface, so each use is
 * tested first. Shared state is the frame and placeholder slots at index area - 1, the current
 * area (0 for none) and the dots. Code that needs a frame calls ShowArea or EnsureFrame before
 * asking for the interface.
 */
#include "shell/mainwindow/mainwindow.h"
#include "shell/mainwindow/retiredframes.h"

#include "core/base/log.h"
#include "core/store/systemmsgstore.h"
#include "core/text/restext.h"
#include "core/winmsg/winmsgids.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/areainterfaces.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/firstfield.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/areatitle.h"
#include "shell/mainwindow/noticesound.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace {

// Guards the slot arrays, which are indexed with area - 1: a number outside the range, such as the
// 0 that means no area, must not reach them.
bool MainWindowKnown(int area)
{
    return area >= area::kMessages && area <= area::kMarket;
}

// The string of each area's title, by area number.
constexpr int kAreaTitles[] = {307, 305, 310, 306, 308, 309, 311, 861};

// Skips web addresses and other non-local URLs and gives the first local path, or an empty string
// when there is none. Both drag handlers take the empty string as a refusal.
QString MainWindowFirstLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

}  // namespace

TfmBaseP* TfrmMainWindow::AreaFrame(int area) const
{
    return MainWindowKnown(area) ? frames_[area - 1].data() : nullptr;
}

// The frame goes first because a placeholder replaced by a frame lives on until its deferred
// deletion runs.
QWidget* TfrmMainWindow::AreaPage(int area) const
{
    if (!MainWindowKnown(area))
        return nullptr;
    if (frames_[area - 1])
        return frames_[area - 1];
    return placeholders_[area - 1];
}

QWidget* TfrmMainWindow::CurrentPage() const
{
    return pages_->currentWidget();
}

// Makes and registers a frame without showing it, so an event can prepare an area in the
// background. Returns null for an unknown area or when the factory supplies nothing; ShowPage then
// falls back to the placeholder.
TfmBaseP* TfrmMainWindow::EnsureFrame(int area, bool* created)
{
    // Cleared before the early returns, so true is reported only for a frame made by this very
    // call.
    if (created)
        *created = false;
    if (!MainWindowKnown(area))
        return nullptr;
    if (frames_[area - 1])
        return frames_[area - 1];
    TfmBaseP* frame = CreateAreaFrame(area, contentPanel_);
    if (!frame)
        return nullptr;
    // Puts the frame under the content panel whatever parent the factory gave it.
    frame->setParent(contentPanel_);
    frames_[area - 1] = frame;
    // The callbacks hold this window's pointer; through them a frame can ask for another area
    // without knowing the window.
    frame->OnRequest = [this](TFrameRequest& r) { OnFrameRequest(r); };
    frame->OnRequestText = [this](const TFrameTextRequest& r) { OnFrameRequestText(r); };
    pages_->addWidget(frame);
    // The placeholder is no longer needed. Its QPointer slot becomes null by itself once the
    // deferred deletion has run.
    if (placeholders_[area - 1])
        placeholders_[area - 1]->deleteLater();
    if (created)
        *created = true;
    return frame;
}

// Made on first need and then reused. The area must be a known one, since the index is not checked
// here; ShowPage does that.
QWidget* TfrmMainWindow::Placeholder(int area)
{
    if (!placeholders_[area - 1]) {
        auto* page = new QWidget(contentPanel_);
        page->setObjectName(QStringLiteral("AreaPlaceholder%1").arg(area));
        auto* layout = new QVBoxLayout(page);
        auto* title = NewAreaTitle(LoadResText(kAreaTitles[area - 1]), page);
        layout->addWidget(title);
        pages_->addWidget(page);
        placeholders_[area - 1] = page;
    }
    return placeholders_[area - 1];
}

// Turns the page stack only; the current area and the tab colours are left to the callers. An
// unknown area gives the blank page.
void TfrmMainWindow::ShowPage(int area)
{
    if (!MainWindowKnown(area)) {
        pages_->setCurrentWidget(blankPage_);
        return;
    }
    QWidget* page = frames_[area - 1] ? static_cast<QWidget*>(frames_[area - 1]) : Placeholder(area);
    pages_->setCurrentWidget(page);
    page->raise();
}

void TfrmMainWindow::ShowArea(int area, int flags)
{
    // Recorded even if the area is already on show. The drag and drop handlers decide by this
    // value.
    lastRequestedArea_ = area;
    // The flags light their dots before the area is handled, so that the cases below can pass a
    // dot on to a frame and then clear it. With area kExchange and flags 0x01, the cards dot goes
    // on, a new exchange frame shows its request dot, and the cards dot goes off again.
    if (flags & 0x01)
        SetNewFlag(TabDot::Cards, false);
    if (flags & 0x02)
        SetNewFlag(TabDot::Messages, false);
    if (flags & (0x40 | 0x80))
        SetNewFlag(TabDot::Company, false);

    bool created = false;
    switch (area) {
    case area::kMessages:
        ClearNewFlag(TabDot::Messages);
        EnsureFrame(area);
        break;
    case area::kCards:
        EnsureFrame(area, &created);
        // A frame that already existed got its dot directly from OnAreaEvent; a new one has to
        // learn it from the tab's dot, which must therefore be read before it is cleared below.
        if (created && NewFlagShown(TabDot::Cards))
            if (auto* cards = Area<ICardsArea>(area))
                cards->ShowExchangeDot();
        ClearNewFlag(TabDot::Cards);
        break;
    case area::kCompany: {
        // Taken before EnsureFrame, after which the frame's presence no longer tells old from new.
        // Here it is the existing frame that is told to apply its flags, the reverse of the cards
        // case.
        const bool existed = AreaFrame(area) != nullptr;
        EnsureFrame(area);
        if (existed && NewFlagShown(TabDot::Company))
            if (auto* company = Area<ICompanyArea>(area))
                company->ApplyNoticeShareFlags();
        ClearNewFlag(TabDot::Company);
        break;
    }
    case area::kExchange:
        EnsureFrame(area, &created);
        // Runs once in a frame's life: the callback is set, a waiting request dot is handed over
        // and the user's cards are loaded.
        if (auto* exchange = Area<IExchangeArea>(area); exchange && created) {
            exchange->SetOnDefaultCardName([this](const QString& name) { OnDefaultCardName(name); });
            if (NewFlagShown(TabDot::Cards))
                exchange->ShowRequestDot();
            exchange->ShowMyCards();
        }
        ClearNewFlag(TabDot::Cards);
        break;
    default: EnsureFrame(area); break;
    }

    // Asking again for the area on show leaves the page and tab colours alone. ClearCurrentArea
    // has to reset currentArea_ to 0 for this reason, or the same area would stay blank
    // afterwards.
    if (area != currentArea_) {
        HighlightTab(area);
        currentArea_ = area;
        ShowPage(area);
    }
    FocusShownPage();
}

void TfrmMainWindow::FocusShownPage()
{
    if (isActiveWindow())
        return;
    QWidget* page = pages_->currentWidget();
    // A focus already inside the page is kept, so a repeated ShowArea does not throw the user back
    // to the first control.
    if (QWidget* focus = focusWidget(); page && focus && page->isAncestorOf(focus))
        return;
    if (QWidget* first = page ? FirstFieldOrControl(page) : nullptr)
        first->setFocus(Qt::OtherFocusReason);
}

void TfrmMainWindow::OpenRequestedChat(TFrameRequest& request)
{
    // The payload comes either as an owning pointer or as a plain value. Both are moved into one
    // owner here, so the request's payload is used up afterwards.
    std::unique_ptr<tagOneSendMsgParam> chat;
    if (auto* owned = request.PayloadOf<MainRequest::OpenChat, std::unique_ptr<tagOneSendMsgParam>>())
        chat = std::move(*owned);
    else if (auto* copied = request.PayloadOf<MainRequest::OpenChat, tagOneSendMsgParam>())
        chat = std::make_unique<tagOneSendMsgParam>(std::move(*copied));
    auto* messages = Area<IMessagesArea>(area::kMessages);
    if (!chat || !messages)
        return;
    // Only Open hands the whole record over. The two group modes read its recipients, and the
    // record is freed on return.
    switch (chat->mode) {
    case ChatRequestMode::Open: messages->OpenChat(std::move(chat)); break;
    case ChatRequestMode::SendToGroups: messages->ShowSendToGroups(chat->recipients); break;
    case ChatRequestMode::SendToGroupsKeepFirst: messages->ShowSendToGroupsKeepFirst(chat->recipients); break;
    }
}

// Requests whose kind is not a MainRequest are ignored. Where a request carries data for a frame,
// the area is shown first so that the frame exists when the data is delivered.
void TfrmMainWindow::OnFrameRequest(TFrameRequest& request)
{
    const std::optional<MainRequest> kind = request.kind.As<MainRequest>();
    if (!kind)
        return;
    switch (*kind) {
    case MainRequest::ShowMakeCard: ShowArea(area::kMakeCard, 0); break;
    case MainRequest::OpenChat:
        ShowArea(area::kMessages, 0);
        OpenRequestedChat(request);
        break;
    case MainRequest::SendToCards:
        ShowArea(area::kMessages, 0);
        if (auto* messages = Area<IMessagesArea>(area::kMessages))
            if (auto* lines = request.PayloadOf<MainRequest::SendToCards, QStringList>())
                messages->ShowSendToCards(*lines);
        break;
    case MainRequest::ShowMyCards: {
        // A frame made by the ShowArea below already loads the cards there; only an older one
        // needs the refresh, which avoids loading twice.
        const bool existed = AreaFrame(area::kExchange) != nullptr;
        ShowArea(area::kExchange, 0);
        if (auto* exchange = Area<IExchangeArea>(area::kExchange); exchange && existed)
            exchange->RefreshMyCards();
        break;
    }
    case MainRequest::ShowMessagesDot: SetNewFlag(TabDot::Messages, true); break;
    case MainRequest::ClearMessagesDot: ClearNewFlag(TabDot::Messages); break;
    // The area number is read from the Tag property of the tab's label, the same value
    // HighlightTab compares.
    case MainRequest::ShowGroups: ShowArea(tabs_[area::kGroups - 1].label->property("Tag").toInt(), 0); break;
    case MainRequest::ShowMarket: ShowArea(tabs_[area::kMarket - 1].label->property("Tag").toInt(), 0); break;
    case MainRequest::ShowCards: {
        // A cards frame made by this request starts with its own dot state.
        auto* before = Area<ICardsArea>(area::kCards);
        ShowArea(tabs_[area::kCards - 1].label->property("Tag").toInt(), 0);
        if (before)
            before->HideExchangeDot();
        break;
    }
    case MainRequest::ShowExchange:
    case MainRequest::ShowExchangeRequests:
        ShowArea(tabs_[area::kExchange - 1].label->property("Tag").toInt(), 0);
        // Both kinds open the exchange; this one also turns to its requests page.
        if (*kind == MainRequest::ShowExchangeRequests)
            if (auto* exchange = Area<IExchangeArea>(area::kExchange))
                exchange->ShowPage(ExchangePage::RequestsWithTab);
        break;
    case MainRequest::ShowCardInCollection:
        if (auto* cardId = request.PayloadOf<MainRequest::ShowCardInCollection, QString>())
            OnShowCardInCollection(*cardId);
        break;
    }
}

// Wraps the text as a payload and uses the common route, so it serves the kinds that read a
// QString, such as ShowCardInCollection.
void TfrmMainWindow::OnFrameRequestText(const TFrameTextRequest& request)
{
    TFrameRequest asRequest{request.sender, request.kind, WinPayload::Of(request.text)};
    OnFrameRequest(asRequest);
}

void TfrmMainWindow::OnShowCardInCollection(const QString& cardId)
{
    ShowArea(area::kCards, 0);
    if (auto* cards = Area<ICardsArea>(area::kCards)) {
        // The first load is stopped before the card is located; ShowArea may have made the frame
        // just now.
        cards->StopFirstLoad();
        cards->LocateCard(1, cardId);
        cards->SortByTimeClick();
    }
}

// Passes the name on only if a cards frame exists; none is made for it.
void TfrmMainWindow::OnDefaultCardName(const QString& name)
{
    if (auto* cards = Area<ICardsArea>(area::kCards))
        cards->ShowMyDefaultCard(name);
}

// An event for the area on show clears its dot, any other lights it. Frames are updated whether or
// not they are on show.
void TfrmMainWindow::OnAreaEvent(AreaEvent kind, bool sound, const QString& text)
{
    switch (kind) {
    case AreaEvent::NewMessage:
        if (currentArea_ == area::kMessages)
            ClearNewFlag(TabDot::Messages);
        else
            SetNewFlag(TabDot::Messages, sound);
        // Unlike the other events, a new message makes its frame when there is none, so the
        // conversations are loaded before the user opens the tab.
        EnsureFrame(area::kMessages);
        if (auto* messages = Area<IMessagesArea>(area::kMessages))
            messages->ReloadConversations(text);
        break;
    case AreaEvent::ExchangeRequest:
        // Cards and exchange share one dot, so being in either of them counts as having seen the
        // request.
        if (currentArea_ == area::kExchange || currentArea_ == area::kCards)
            ClearNewFlag(TabDot::Cards);
        else
            SetNewFlag(TabDot::Cards, sound);
        if (auto* exchange = Area<IExchangeArea>(area::kExchange))
            exchange->ShowRequestDot();
        if (auto* cards = Area<ICardsArea>(area::kCards))
            cards->ShowExchangeDot();
        break;
    case AreaEvent::CardLogoChanged:
        if (auto* cards = Area<ICardsArea>(area::kCards))
            cards->RefreshThumbnail(text);
        break;
    case AreaEvent::CompanyNotice:
        if (currentArea_ == area::kCompany)
            ClearNewFlag(TabDot::Company);
        else
            SetNewFlag(TabDot::Company, false);
        if (auto* company = Area<ICompanyArea>(area::kCompany))
            company->ApplyNoticeShareFlags();
        break;
    }
}

void TfrmMainWindow::SetNewFlag(TabDot dot, bool sound)
{
    // The enum value is the index into dots_, so the order of TabDot and of that array must agree.
    dots_[size_t(dot)]->show();
    if (sound)
        PlayNoticeSound();
}

void TfrmMainWindow::ClearNewFlag(TabDot dot)
{
    dots_[size_t(dot)]->hide();
}

bool TfrmMainWindow::NewFlagShown(TabDot dot) const
{
    // isHidden tells the dot's own state. isVisible would also be false while the whole window is
    // hidden, and a waiting dot would be missed.
    return !dots_[size_t(dot)]->isHidden();
}

// Recolours all the tabs, so the former one needs no separate reset. Area 0 leaves no area's tab
// active, and the index area - 1 is evaluated only for card making and the exchange.
void TfrmMainWindow::HighlightTab(int area)
{
    // Card making and the exchange belong to the cards area: while their own tabs are hidden,
    // the cards tab shows as the one chosen.
    const bool underCards = (area == area::kMakeCard || area == area::kExchange) && tabs_[area - 1].panel->isHidden();
    for (Tab& tab : tabs_) {
        const int tabArea = tab.label->property("Tag").toInt();
        const bool current = tabArea == area || (underCards && tabArea == area::kCards);
        tab.panel->SetBackgrounds(current ? tagImgBtnBgColor{activeColour_, activeColour_, activeColour_}
                                          : tagImgBtnBgColor{hoverColour_, normalColour_, hoverColour_});
    }
}

void TfrmMainWindow::ShowExchangeRequests()
{
    // ShowArea highlights the tab only on a change of area; this call does it when the exchange is
    // already current too.
    HighlightTab(area::kExchange);
    ShowArea(area::kExchange, 0x01);
    if (auto* exchange = Area<IExchangeArea>(area::kExchange))
        exchange->ShowPage(ExchangePage::RequestsWithTab);
}

void TfrmMainWindow::OpenFirstUnread()
{
    if (auto* messages = Area<IMessagesArea>(area::kMessages))
        messages->OpenUnreadConversation();
}

void TfrmMainWindow::FreeAreas()
{
    for (int area : {area::kMarket, area::kCards, area::kMakeCard, area::kExchange, area::kCompany, area::kMessages,
                     area::kGroups, area::kMeetings}) {
        if (TfmBaseP* frame = frames_[area - 1].data()) {
            // Taken out of the stack before it is retired, because a retired frame may outlive
            // this call.
            pages_->removeWidget(frame);
            retiredFrames_->Retire(frame);
        }
        // Emptied at once: the QPointer would clear only when the object is deleted, and until
        // then AreaFrame would still hand out a retired frame.
        frames_[area - 1] = nullptr;
    }
    // The next log-in's first area must be shown, not taken for the one already on show.
    ClearCurrentArea();
    // The dots told the account that left; the next login lights its own from the store.
    for (const TabDot dot : {TabDot::Messages, TabDot::Cards, TabDot::Company})
        ClearNewFlag(dot);
}

void TfrmMainWindow::ClearCurrentArea()
{
    currentArea_ = 0;
    pages_->setCurrentWidget(blankPage_);
    HighlightTab(0);
}

void TfrmMainWindow::PlayNotice()
{
    PlayNoticeSound();
}

void TfrmMainWindow::OpenCardFile(const QString& path)
{
    // Has to come first, since it makes the frame that is asked for on the next line.
    ShowArea(area::kMakeCard, 0);
    if (auto* making = Area<IMakeCardArea>(area::kMakeCard))
        making->OpenCardFile(path);
}

void TfrmMainWindow::OpenMarket(const QString& cardId)
{
    ShowArea(area::kMarket, 0);
    if (cardId.isEmpty())
        return;
    if (auto* market = Area<IMarketArea>(area::kMarket))
        market->ShowCardProducts(cardId);
}

void TfrmMainWindow::OnCompanyCount(int count)
{
    Tab& company = tabs_[area::kCompany - 1];
    company.panel->setVisible(count > 0);
    // The strip gives up the hidden tab's room: 410 - 328 = 82 pixels.
    tabStrip_->setFixedWidth(count > 0 ? 410 : 328);
}

// Without a cards frame nothing is taken from the message and no frame is made.
void TfrmMainWindow::OnCardsUpdated(WinMsgEvent& msg)
{
    if (auto* cards = Area<ICardsArea>(area::kCards))
        cards->InsertCards(msg.payload.Take<ChangedCards>());
}

void TfrmMainWindow::OnCardsDeleted(WinMsgEvent& msg)
{
    // Get yields null for a payload of another type, and the message is then passed over.
    if (auto* cards = Area<ICardsArea>(area::kCards))
        if (auto* deleted = msg.payload.Get<DeletedCards>())
            cards->RemoveCards(*deleted, static_cast<int>(msg.lParam));
}

void TfrmMainWindow::OnDeleteSystemMessage(WinMsgEvent& msg)
{
    const tagDeleteSystemMsg record = msg.payload.Take<tagDeleteSystemMsg>();
    if (record.id.isEmpty())
        return;
    // A store failure is logged and goes no further, so the exception does not leave the message
    // handler and the list below is still updated.
    try {
        DbSystemMsgDelete(record.id, record.kind);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("system message %1 not deleted: %2").arg(record.id, QString::fromLocal8Bit(e.what())));
    }
    if (auto* messages = Area<IMessagesArea>(area::kMessages))
        messages->RemoveSystemMessage(record.id, record.kind);
}

// Messages not handled here go on to the base class, which must keep getting them.
void TfrmMainWindow::Dispatch(WinMsgEvent& msg)
{
    using namespace winmsg::mainwnd;
    switch (msg.msg) {
    case WM_MAIN_MAKECARD:
        if (msg.wParam != 0)
            ShowArea(area::kMakeCard, 0);
        break;
    case WM_MAIN_CARDSUPDATED: OnCardsUpdated(msg); break;
    case WM_MAIN_CARDSDELETED: OnCardsDeleted(msg); break;
    case WM_MAIN_COMPANYCOUNT: OnCompanyCount(static_cast<int>(msg.lParam)); break;
    case WM_MAIN_DELSYSMSG: OnDeleteSystemMessage(msg); break;
    // The payload holds a card id only when wParam is 0. Otherwise the empty id opens the market
    // without choosing a card.
    case WM_MAIN_OPENMARKET: OpenMarket(msg.wParam == 0 ? msg.payload.Take<QString>() : QString()); break;
    case WM_MAIN_OPENCHAT:
        // Looks at the payload before taking it, so a message without a chat record does not
        // switch the area.
        if (msg.payload.Get<tagOneSendMsgParam>()) {
            ShowArea(area::kMessages, 0);
            if (auto* messages = Area<IMessagesArea>(area::kMessages))
                messages->OpenChat(std::make_unique<tagOneSendMsgParam>(msg.payload.Take<tagOneSendMsgParam>()));
        }
        break;
    default: TWinMsgWidget<QWidget>::Dispatch(msg); break;
    }
}

// Accepts a drag only while messages is the area last asked for and the data holds a local file.
void TfrmMainWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (lastRequestedArea_ == area::kMessages && !MainWindowFirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TfrmMainWindow::dropEvent(QDropEvent* e)
{
    // Both conditions are tested again at the drop, since the area may have changed during the
    // drag. Of several dropped files only the first local one is sent.
    const QString path = MainWindowFirstLocalFile(e->mimeData());
    if (lastRequestedArea_ != area::kMessages || path.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (auto* messages = Area<IMessagesArea>(area::kMessages))
        messages->SendDroppedFile(path);
}
