// The collection page's actions on the chosen cards: multi-select, the row menu and the
// server actions of the bar.
#include "card/imagecard.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/frmfold.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/pickers/assigncard.h"
#include "cards/pickers/selmyquorel.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/mainrequest.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "work/facades/cards.h"
#include "work/operations/cardops.h"
#include "work/servertime.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSet>

#include <span>

namespace {
// Carries out what the user asks of the chosen cards: delete, move, give back, forward, message,
// edit. The ticks in the model are the choice while multi-select is on, the selected row
// otherwise, and ChosenCardIds hides that difference from the actions that take several cards. A
// server action fills a record, runs it through RunCardOp and reads the record's result only if
// that returned true. It then reports to the user and, for delete and move, reloads the list. The
// check for an expired session comes last, after the outcome has been shown.
constexpr int kQuorelSubmittingText = 110;
constexpr int kCancelText = 101;
constexpr int kQuorelMultiSelectText = 370;
constexpr int kDoneText = 146;
constexpr int kFailedText = 147;
constexpr int kTickToDeleteText = 543;
constexpr int kAskDeleteText = 544;
constexpr int kSomeNotDeletedText = 545;
constexpr int kTickToMoveText = 546;
constexpr int kNoRecipientText = 547;
constexpr int kNoOwnCardText = 548;
constexpr int kNoChatPeerText = 549;

constexpr int kHighestPeerSource = 10;
// ForwardClick leaves recipients with this code out of its failure report, just like those with
// code 0.
constexpr int kAlreadyHeld = -1001;
// The source the service gives a card that the user entered.
constexpr int kEnteredCardSource = 11;

// The bar's buttons, left to right, in and out of multi-select mode.
constexpr const char* kMultiOrder[] = {"moveToFolderButton", "messageTickedButton", "deleteButton",  "forwardButton",
                                       "mailTickedButton",   "exportButton",        "messageButton", "giveBackButton",
                                       "editButton",         "mailButton"};
// Must name the same ten buttons as the multi-select order: ArrangeBar takes the bar's buttons out
// of the layout and puts back the ones named here, so a name left out would leave its button
// without a place.
constexpr const char* kSingleOrder[] = {"moveToFolderButton",  "messageButton",   "giveBackButton", "editButton",
                                        "mailButton",          "deleteButton",    "forwardButton",  "exportButton",
                                        "messageTickedButton", "mailTickedButton"};

// The row menu: caption and the button whose handler it runs.
struct MenuItem {
    const char* name;
    int text;
};
// The order is shared with the handlers and enabled arrays in BuildRowMenu, which are matched by
// index alone. A new or moved entry needs the same change in both, or a caption would run another
// action.
constexpr MenuItem kMenuItems[] = {
    {"deleteCardItem", 371}, {"moveToFolderItem", 372}, {"giveBackItem", 375}, {"forwardItem", 376},
    {"messageItem", 373},    {"editCardItem", 374},     {"mailItem", 740},
};

void Tell(QWidget* owner, const QString& text, int buttons = 0)
{
    ShowInfoBox(owner, QString(), text, buttons);
}

// "id=code" -> code; 0 when the line carries none.
int LineCode(const QString& line)
{
    // Cuts at the last '=': "u5=-1001" gives -1001. Text that is no number also gives 0, as toInt
    // does on failure.
    const qsizetype eq = line.lastIndexOf(u'=');
    return eq < 0 ? 0 : line.mid(eq + 1).toInt();
}

// The other half of LineCode, cut at the same '=', so "u5=-1001" gives "u5". A line without one is
// taken as an id in full.
QString LineId(const QString& line)
{
    const qsizetype eq = line.lastIndexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}
}  // namespace

bool TfmQuorel::MultiSelect() const
{
    // The mode has no flag of its own: showing check boxes is what multi-select means here.
    return look_.checkBoxes;
}

// Returns whether the operation ended within the wait. The code is set either way, but callers
// must look at the record's answer only on true.
bool TfmQuorel::RunCardOp(const std::shared_ptr<TThreadBase>& operation, int& code)
{
    const bool ended = RunOperation(operation, {LoadResText(kQuorelSubmittingText), false, WaitLimit::TimesOut, {}});
    code = operation->ResultCode();
    return ended;
}

void TfmQuorel::SetAllTicks(bool ticked)
{
    for (int i = 0; i < model_->Count(); ++i)
        model_->SetChecked(i, ticked);
}

void TfmQuorel::ArrangeBar(bool multi)
{
    // The bar's buttons share this row with whatever else it holds, so their place is found from
    // the buttons themselves. The cast relies on the row being a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(ActionButton(QStringLiteral("moveToFolderButton"))->parentWidget()->layout());
    int first = row->count();
    for (TButtonLabel* b : actionButtons_)
        first = std::min(first, row->indexOf(b));
    // Runs only after the leftmost index is known, since indexOf gives -1 for a widget already
    // taken out.
    for (TButtonLabel* b : actionButtons_)
        row->removeWidget(b);
    // With the ten buttons at 2 to 11, first is 2 and they go back to 2 to 11 in the new order,
    // while widgets to the left keep their places. Hidden buttons are placed too.
    int at = first;
    for (const char* name : multi ? std::span(kMultiOrder) : std::span(kSingleOrder))
        row->insertWidget(at++, ActionButton(QString::fromLatin1(name)));
}

// A toggle, so callers that only want to leave multi-select must check MultiSelect() first.
void TfmQuorel::MultiSelectClick()
{
    const bool on = !MultiSelect();
    selectAllBox_->setVisible(on);
    SetCheckBoxes(on);
    {
        // Resets the box without emitting its signals; the ticks themselves are cleared just
        // below.
        const QSignalBlocker quiet(selectAllBox_);
        selectAllBox_->setChecked(false);
    }
    // Cleared on the way in and on the way out, so that no tick outlives the boxes that showed it.
    SetAllTicks(false);
    multiSelectLink_->SetCaption(LoadResText(on ? kCancelText : kQuorelMultiSelectText));
    for (const char* name : {"giveBackButton", "editButton", "messageButton", "mailButton"})
        ShowActionButton(QString::fromLatin1(name), !on);
    ShowActionButton(QStringLiteral("messageTickedButton"), on);
    // Hidden in both directions because nothing is ticked now. CardRowClick and SelectAllClick
    // bring it back with the ticks.
    ShowActionButton(QStringLiteral("mailTickedButton"), false);
    ArrangeBar(on);
}

void TfmQuorel::SelectAllClick()
{
    const bool ticked = selectAllBox_->isChecked();
    SetAllTicks(ticked);
    ShowActionButton(QStringLiteral("mailTickedButton"), ticked);
}

void TfmQuorel::CardRowClick(const QModelIndex& index)
{
    // Only a click on a row, and only where ticks are shown: a hidden tick would make a later
    // action act on a card the user never chose.
    if (!MultiSelect() || !index.isValid() || index.row() >= model_->Count())
        return;
    model_->SetChecked(index.row(), !model_->Row(index.row()).checked);
    ShowActionButton(QStringLiteral("mailTickedButton"), AnyCardTicked());
}

bool TfmQuorel::AnyCardTicked() const
{
    for (int i = 0; i < model_->Count(); ++i)
        if (model_->Row(i).checked)
            return true;
    return false;
}

// No value means the list has no cards, an empty list means that none is ticked. ChosenCardIds
// treats both alike.
std::optional<QStringList> TfmQuorel::GetTickedCardIds() const
{
    if (model_->Count() == 0)
        return std::nullopt;
    QStringList ids;
    for (int i = 0; i < model_->Count(); ++i)
        if (model_->Row(i).checked)
            ids << model_->Row(i).entry->cardid;
    return ids;
}

// Builds "cardid=name" lines and also changes the model: ticked cards with a source above 10 lose
// their tick. With ticks on sources 3 and 11, the result is one line and only the first card stays
// ticked.
std::optional<QStringList> TfmQuorel::GetTickedChatPeers()
{
    if (model_->Count() == 0)
        return std::nullopt;
    QStringList lines;
    for (int i = 0; i < model_->Count(); ++i) {
        const TCardRow& row = model_->Row(i);
        if (!row.checked)
            continue;
        if (row.entry->source > kHighestPeerSource)
            model_->SetChecked(i, false);
        else
            lines << row.entry->cardid + u'=' + row.entry->name101;
    }
    return lines;
}

// Sorts as well as removing repeats: b, a, b becomes a, b.
QStringList TfmQuorel::UniqueSortedTexts(QStringList texts)
{
    texts.sort();
    texts.removeDuplicates();
    return texts;
}

// Keeps the order of the first list. The set makes each lookup cheap when both lists are long.
QStringList TfmQuorel::SubtractTexts(const QStringList& from, const QStringList& minus)
{
    const QSet<QString> gone(minus.begin(), minus.end());
    QStringList left;
    for (const QString& text : from)
        if (!gone.contains(text))
            left << text;
    return left;
}

// Gives a value only when there is at least one id, so callers need no check for an empty list. A
// noTickText of 0 keeps it silent when nothing is ticked; without multi-select, a missing
// selection is always silent.
std::optional<QStringList> TfmQuorel::ChosenCardIds(int noTickText)
{
    if (MultiSelect()) {
        const std::optional<QStringList> ids = GetTickedCardIds();
        if (ids && !ids->isEmpty())
            return ids;
        if (noTickText)
            Tell(this, LoadResText(noTickText));
        return std::nullopt;
    }
    const int row = SelectedRow();
    if (row < 0)
        return std::nullopt;
    return QStringList{model_->Row(row).entry->cardid};
}

void TfmQuorel::BuildRowMenu()
{
    rowMenu_->clear();
    const int row = SelectedRow();
    // The menu stays empty without a selected row and in multi-select, where the bar acts on the
    // ticks instead.
    if (row < 0 || MultiSelect())
        return;
    const tagBrowcard_oParam& e = *model_->Row(row).entry;
    const bool peer = e.source <= kHighestPeerSource;
    const std::function<void()> handlers[] = {
        [this] { DeleteClick(); },  [this] { MoveToFolderClick(); }, [this] { GiveBackClick(); },
        [this] { ForwardClick(); }, [this] { MessageClick(); },      [this] { EditClick(); },
        [this] { MailClick(); },
    };
    // Same order as kMenuItems. A card of source 3 with a user id can be given back and messaged
    // but not edited; one of source 11 can be edited but neither given back nor messaged.
    const bool enabled[] = {true, true, peer, true, peer && !e.userid.isEmpty(), !peer, !e.mails.isEmpty()};
    for (std::size_t i = 0; i < std::size(kMenuItems); ++i) {
        QAction* action = rowMenu_->addAction(LoadResText(kMenuItems[i].text));
        action->setObjectName(QString::fromLatin1(kMenuItems[i].name));
        action->setEnabled(enabled[i]);
        connect(action, &QAction::triggered, this, handlers[i]);
    }
}

void TfmQuorel::DeleteClick()
{
    const std::optional<QStringList> ids = ChosenCardIds(kTickToDeleteText);
    if (!ids)
        return;
    if (!ConfirmBox(this, LoadResText(kAskDeleteText), ids->size() > 1 ? TConfirmKind::Many : TConfirmKind::One))
        return;
    auto record = std::make_shared<tagDeleteCards>();
    record->cardIds = *ids;
    int code = 0;
    const bool answered = RunCardOp(CardOps::DeleteCards(record), code);
    if (answered && record->result == 1) {
        DeleteBrowseCardCacheIds(*ids);
        Tell(this, LoadResText(kDoneText));
        // The check is needed because the call toggles: made outside multi-select, it would switch
        // the mode on.
        if (MultiSelect())
            MultiSelectClick();
        LoadCardPage(1, false);
    } else {
        // Without an answer nothing is known to be gone; with one, the list holds the failed ids.
        const QStringList failed = answered ? record->notDeleted : *ids;
        // For ids a, b, c with b reported as failed, a and c leave the list and the cache and the
        // message counts 1. Without an answer nothing is removed and the message counts 3.
        const QStringList deleted = SubtractTexts(*ids, failed);
        const QSet<QString> gone(deleted.begin(), deleted.end());
        model_->RemoveIf([&](const tagBrowcard_oParam& e) { return gone.contains(e.cardid); });
        DeleteBrowseCardCacheIds(deleted);
        Tell(this, LoadResText(kSomeNotDeletedText).replace(QStringLiteral("%d"), QString::number(failed.size())));
    }
    LoadFolders(nullptr);
    ReloginIfSessionExpired(code);
}

void TfmQuorel::MoveToFolderClick()
{
    const std::optional<QStringList> ids = ChosenCardIds(kTickToMoveText);
    if (!ids)
        return;
    QString foldId;
    {
        // The inner scope destroys the dialog before the operation and its wait start, so the
        // folder id is copied out of it.
        TfrmFold dialog(this);
        dialog.exec();
        if (!dialog.Confirmed() || dialog.GetChosenFoldId().isEmpty())
            return;
        foldId = dialog.GetChosenFoldId();
    }
    auto record = std::make_shared<tagAssignFolds>();
    record->request.foldid = foldId;
    record->request.cardids = *ids;
    int code = 0;
    if (RunCardOp(CardOps::AssignFolds(record), code) && record->result == 1) {
        Tell(this, LoadResText(kDoneText));
        if (MultiSelect())
            MultiSelectClick();
        LoadFolders(nullptr);
        LoadCardPage(1, false);
    } else {
        Tell(this, LoadResText(kFailedText));
    }
    ReloginIfSessionExpired(code);
}

void TfmQuorel::GiveBackClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Copied before the dialog opens: exec runs the event loop, and the row number may no longer
    // mean this card afterwards.
    const QString cardId = model_->Row(row).entry->cardid;
    QString ownCardId;
    {
        TfrmSelMyquorel dialog(this);
        if (dialog.exec() != 1)
            return;
        ownCardId = dialog.GetChosenCardId();
    }
    if (ownCardId.isEmpty()) {
        Tell(this, LoadResText(kNoOwnCardText));
        return;
    }
    auto record = std::make_shared<tagReplyCard>();
    // cardid is the user's own card that is sent, pcardid the received card it answers.
    record->request.cardid = ownCardId;
    record->request.pcardid = cardId;
    int code = 0;
    if (RunCardOp(CardOps::ReplyCard(record), code) && record->result == 1) {
        Tell(this, LoadResText(kDoneText));
        return;
    }
    // An operation can end with code 0 and still not have succeeded; the general failure code then
    // stands in, so that the user is not shown the text for 0.
    Tell(this, ErrorCodeText(code == 0 ? kResultRequestFailed : code));
    ReloginIfSessionExpired(code);
}

void TfmQuorel::ForwardClick()
{
    const std::optional<QStringList> ids = ChosenCardIds(0);
    if (!ids)
        return;
    // Lives to the end of the method because the failure report below asks it for the recipients'
    // names.
    TfrmAssignCard dialog(this);
    if (dialog.exec() != 1)
        return;
    const std::optional<QStringList> recipients = dialog.GetRecipientIds();
    if (!recipients || recipients->isEmpty()) {
        Tell(this, LoadResText(kNoRecipientText));
        return;
    }
    auto record = std::make_shared<tagForwardCards>();
    record->cardIds = *ids;
    record->recipients = *recipients;
    int forwardCode = 0;
    const bool answered = RunCardOp(CardOps::ForwardCards(record), forwardCode);
    if (answered && record->result == 1) {
        Tell(this, LoadResText(kDoneText));
    } else {
        QStringList lines;
        if (answered) {
            lines = record->recipientCodes;
        } else {
            // Without an answer there are no codes by recipient, so each one is given the general
            // failure code and the report below handles both cases alike.
            for (const QString& id : *recipients)
                lines << id + u'=' + QString::number(kResultRequestFailed);
        }
        QString text;
        for (const QString& line : lines) {
            const int code = LineCode(line);
            if (code == 0 || code == kAlreadyHeld)
                continue;
            text += QStringLiteral("--------------------\n") + dialog.GetRecipientName(LineId(line)) + u'\n'
                + ErrorCodeText(code) + u'\n';
        }
        Tell(this, text);
    }
    ReloginIfSessionExpired(forwardCode);
}

void TfmQuorel::MessageClick()
{
    const int row = SelectedRow();
    if (MultiSelect() || row < 0)
        return;
    const tagBrowcard_oParam& e = *model_->Row(row).entry;
    if (e.source > kHighestPeerSource || e.userid.isEmpty())
        return;
    tagOneSendMsgParam chat;
    chat.peerId = e.userid;
    chat.displayName = e.name101;
    chat.chatKind = 0;
    chat.text1 = e.cardid;
    chat.text2 = e.cardxml;
    RaiseRequest(MainRequest::OpenChat, this, std::move(chat));
}

void TfmQuorel::MessageTickedClick()
{
    // This call also unticks the cards that cannot be messaged, so the ticks left on screen match
    // the cards being sent.
    const std::optional<QStringList> peers = GetTickedChatPeers();
    if (!peers || peers->isEmpty()) {
        Tell(this, LoadResText(kNoChatPeerText));
        return;
    }
    RaiseRequest(MainRequest::SendToCards, this, *peers);
}

void TfmQuorel::EditClick()
{
    if (SelectedRow() < 0)
        return;
    // Made on the first edit and kept; later edits reuse it and only hand it the current
    // parameter.
    if (!updateFrame_) {
        updateFrame_ = new TfmUpdateCard(this);
        updateFrame_->hide();
        updateFrame_->OnRequest = [this](TFrameRequest& r) { UpdateCardDone(r.sender, r.kind); };
        layout()->addWidget(updateFrame_);
    }
    listPanel_->hide();
    updateFrame_->show();
    updateFrame_->SetParam(updateParam_);
}

void TfmQuorel::UpdateCardDone(QObject* sender, TRequestKind kind)
{
    // Requests of another kind, or from a sender other than the edit frame, are ignored.
    const std::optional<UpdateCardRequest> request = kind.As<UpdateCardRequest>();
    if (!request || sender != updateFrame_)
        return;
    updateFrame_->hide();
    listPanel_->show();
    switch (*request) {
    // Fetched anew because the card was just changed; after a cancel the detail on screen still
    // holds.
    case UpdateCardRequest::Updated: ShowCardDetail(SelectedRow(), DetailLoad::Refetch); break;
    case UpdateCardRequest::Cancelled: break;
    }
}

void TfmQuorel::EnterOtherCardClick()
{
    TfrmMakeOtherCard dialog(this, MadeCardOwner::Other);
    if (dialog.exec() != 1)
        return;
    // The time-sorted list reads the card cache, which the service's next change list would
    // reach only later: the entered card is filed there now, at the top by its time.
    if (listOrder_ == CardListOrder::ByTime && !dialog.Page()->UploadedCardId().isEmpty()) {
        const QString xml = dialog.Page()->UploadedCardXml();
        tagBrowcard_oParam entry;
        entry.cardid = dialog.Page()->UploadedCardId();
        entry.name101 = GetCardItemText(xml, QStringLiteral("101"));
        entry.company102 = GetCardItemText(xml, QStringLiteral("102"));
        entry.source = kEnteredCardSource;
        // One server time for all three fields, so the entry counts as the newest whichever of
        // them is compared.
        entry.receivetime = entry.lastinteracttime = entry.lasttime = ServerNowMs();
        AddBrowseCardCacheCards({entry});
    }
    LoadCardPage(1, false);
}
