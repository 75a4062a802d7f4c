/*
 * Builds the messages area: the conversation list on the left, a stack of boxes on the right, and
 * a send-to-many frame that takes the place of both. Selecting a row, by click or by code, ends in
 * OnSelectionChanged, which opens it. The list's paints drive the deferred work: texts are made
 * before a paint and logos queued after it. The first load waits for a short timer and, in a
 * visible window, for the first paint. Deleting a row goes to the store first and to the model
 * only when that worked.
 */
#include "chat/conversations/fmmessage.h"

#include "chat/boxes/chatbox.h"
#include "chat/conversations/conversationdelegate.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/conversationpictures.h"
#include "chat/conversations/fixedrowlistview.h"
#include "chat/conversations/olderunreadmarker.h"
#include "chat/sendmany/fmsendmultmsg.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "chat/voice/amrfiletowav.h"
#include "core/base/companycount.h"
#include "core/base/log.h"
#include "core/net/sessionstanding.h"
#include "core/store/conversationstore.h"
#include "core/store/storeerror.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "work/workers/downloadvoicethread.h"
#include "work/workers/loadgeneration.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kListName = 5297;
// The rows below the view whose texts a paint makes too, so a scroll finds them ready.
constexpr int kRowTextsAhead = 32;
// How long the rows stay as the last notice left them before those on screen ask for logos.
constexpr int kNoticesSettleMs = 300;
// The frame colour equals the list's ground; the left pane's darker colour equals the delegate's
// line colour and shows only as thin dividers.
const QColor kFrameColour{235, 241, 245};
const QColor kLeftPaneColour{184, 191, 197};

QWidget* FilledPanel(QWidget* parent, const QColor& colour)
{
    auto* panel = new QWidget(parent);
    // A plain QWidget paints no ground of its own; without this the colour would not show.
    panel->setAutoFillBackground(true);
    SetBackgroundColour(panel, colour);
    return panel;
}

}  // namespace

TfmMessage::TfmMessage(QWidget* owner)
    : TfmBaseP(owner), model_(new TConversationModel(this)), olderUnread_(new TOlderUnreadMarker(this)),
      pictures_(std::make_unique<TConversationPictures>())
{
    resize(578, 397);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    setFont(f);
    SetTextColour(this, TConversationDelegate::kTextColour);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    mainPane_ = FilledPanel(this, kFrameColour);
    outer->addWidget(mainPane_);
    auto* body = new QHBoxLayout(mainPane_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto* leftPane = FilledPanel(mainPane_, kLeftPaneColour);
    leftPane->setFixedWidth(300);
    body->addWidget(leftPane);
    // Makes conversationList_, which the menu connections below use, and hands the delegate
    // references to the model and pictures made in the initializer list.
    BuildLeftPane(leftPane);

    boxStack_ = new QStackedWidget(mainPane_);
    blankPane_ = FilledPanel(boxStack_, kFrameColour);
    boxStack_->addWidget(blankPane_);
    // The stretch gives the boxes all the width the fixed left pane leaves: 578 - 300 = 278 pixels
    // at the starting size.
    body->addWidget(boxStack_, 1);

    rowMenu_ = new QMenu(this);
    deleteRowAction_ = rowMenu_->addAction(LoadResText(539));
    deleteAllRowsAction_ = rowMenu_->addAction(LoadResText(540));
    connect(deleteRowAction_, &QAction::triggered, this, [this] { DeleteSelectedRow(); });
    connect(deleteAllRowsAction_, &QAction::triggered, this, [this] { DeleteAllRows(); });
    conversationList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(conversationList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        RowMenuPopup();
        rowMenu_->exec(conversationList_->viewport()->mapToGlobal(pos));
    });

    AddPinnedRows();
    noticesSettle_.setSingleShot(true);
    noticesSettle_.setInterval(kNoticesSettleMs);
    connect(&noticesSettle_, &QTimer::timeout, this, &TfmMessage::QueueShownLogos);
    // Names and logos the service did not give while it refused the session are asked again
    // once it takes a session again. A logo's own record says whether it was answered.
    connect(&TSessionStanding::Instance(), &TSessionStanding::LoginAccepted, this, [this] {
        LookUpFailedNames();
        logosAsked_.clear();
        QueueShownLogos();
    });
    firstLoadTimer_.setSingleShot(true);
    firstLoadTimer_.setInterval(10);
    connect(&firstLoadTimer_, &QTimer::timeout, this, [this] {
        // A window's expose comes from the display server later than this time may: a frame
        // never shown loads on time.
        if (isVisible() && !painted_) {
            loadAfterPaint_ = true;
            return;
        }
        FirstLoad();
    });
    firstLoadTimer_.start();
}

TfmMessage::~TfmMessage()
{
    // Photo threads still running hand their pictures to nobody.
    g_MessageImgGeneration.Bump();
}

void TfmMessage::BuildLeftPane(QWidget* parent)
{
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* topBar = FilledPanel(parent, kFrameColour);
    topBar->setFixedHeight(40);
    column->addWidget(topBar);
    sendToManyButton_ = new TButtonLabel(topBar);
    sendToManyButton_->SetAutoSizeEx(true);
    sendToManyButton_->SetCaption(LoadResText(391));
    // Placed by hand and kept out of the bar's layout, which holds just a stretch and the divider
    // it pushes to the right edge.
    sendToManyButton_->move(16, 8);
    connect(sendToManyButton_, &TButtonLabel::OnClick, this, [this] { OpenSendToMany(); });
    auto* topBarDivider = FilledPanel(topBar, kLeftPaneColour);
    topBarDivider->setFixedSize(1, 26);
    auto* bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    bar->addWidget(topBarDivider, 0, Qt::AlignVCenter);

    // Every row is the delegate's one height.
    auto* list = new TFixedRowListView(parent);
    conversationList_ = list;
    conversationList_->setFrameShape(QFrame::NoFrame);
    conversationList_->setAccessibleName(LoadResText(kListName));
    conversationList_->setSelectionMode(QAbstractItemView::SingleSelection);
    conversationList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    conversationList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Whole rows: a scroll never leaves the top row cut.
    conversationList_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A view's viewport fills with its Base colour: the space below the last row takes the
    // list's colour, not white.
    QPalette listLook = conversationList_->viewport()->palette();
    listLook.setColor(QPalette::Base, TConversationDelegate::kListColour);
    conversationList_->viewport()->setPalette(listLook);
    conversationList_->viewport()->setAutoFillBackground(true);
    // Each row is one opaque picture of the delegate.
    list->SetRowsOpaque();
    list->SetAfterPaint([this] { QueueShownLogos(); });
    // With rows 0 to 9 on screen this asks for texts 0 to 41; the end is not cut to the row count
    // here.
    list->SetBeforePaint([this](int first, int last) { MakeRowTexts(first, last + kRowTextsAhead); });
    // Setting the model is what gives the view its selection model, so the selectionChanged
    // connection below has to come after it.
    conversationList_->setModel(model_);
    // Owned by the list through its parent: setItemDelegate does not take ownership.
    delegate_ = new TConversationDelegate(
        *model_, *pictures_, [this] { return HotItem(); }, conversationList_);
    conversationList_->setItemDelegate(delegate_);
    TrackListViewHover(conversationList_);
    connect(conversationList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A change that only deselects, as when the selection is cleared, opens nothing.
                if (!selected.isEmpty())
                    OnSelectionChanged();
            });
    // Keys and the pointer's entering and leaving are watched on the list itself, but a scroll
    // area's paint events go to its viewport, so both are filtered.
    conversationList_->installEventFilter(this);
    conversationList_->viewport()->installEventFilter(this);
    connect(conversationList_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { ConversationDblClick(index); });
    auto* listMargin = new QVBoxLayout;
    // The one pixel left free at the top and right lets the left pane's darker ground through as
    // dividing lines.
    listMargin->setContentsMargins(0, 1, 1, 0);
    listMargin->addWidget(conversationList_);
    column->addLayout(listMargin, 1);
}

void TfmMessage::AddPinnedRows()
{
    const auto pinned = [this](int type, const char* id, int caption) {
        TConversationRow row;
        row.rowType = type;
        row.record.senduserid = QString::fromLatin1(id);
        row.record.senderid = row.record.senduserid;
        row.record.name = LoadResText(caption);
        model_->Append(std::move(row));
    };
    // Company before system is already the order of their row types, 0 and 1, so the rows need no
    // sort here.
    if (g_CompanyCount > 0)
        pinned(convrow::kCompany, "companyid", 928);
    pinned(convrow::kSystem, "systemid", 389);
    // One or two, depending on the company row; it doubles as the index of the first conversation
    // once the list is sorted.
    pinnedCount_ = model_->Count();
}

int TfmMessage::FindRow(const QString& peerId) const
{
    return model_->FindRow(peerId);
}

// The -1 of a row out of range is below kConversation, so callers that test for a conversation
// turn it away without a check of their own.
int TfmMessage::RowType(int row) const
{
    return row >= 0 && row < model_->Count() ? model_->Row(row).rowType : -1;
}

// Kinds 10, 11 and 12 become 0, and others pass unchanged: 11 gives 0, 3 stays 3.
int TfmMessage::NormalizeChatKind(int kind)
{
    return kind >= 10 && kind <= 12 ? 0 : kind;
}

QImage TfmMessage::RowPicture(int row)
{
    return row >= 0 && row < model_->Count() ? pictures_->Image(model_->Row(row).picture) : QImage();
}

// Null while the blank pane is up, so callers must test the result before using it.
TfmBaseP* TfmMessage::ShownBox() const
{
    return boxStack_->currentWidget() == blankPane_ ? nullptr : qobject_cast<TfmBaseP*>(boxStack_->currentWidget());
}

void TfmMessage::SetRowSelected(int row)
{
    // Selecting in code takes the same path as a click: a selection that changes reaches
    // OnSelectionChanged and opens the row, while selecting the row already selected signals
    // nothing.
    conversationList_->selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

void TfmMessage::OnSelectionChanged()
{
    const QModelIndexList rows = conversationList_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int row = rows.first().row();
    SelectRow(row);
    OpenRow(row, true);
}

bool TfmMessage::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the event before the viewport does, so painted_ is set as the first paint
    // begins. The load is started only if the timer has already run out and left it waiting.
    if (!painted_ && watched == conversationList_->viewport() && event->type() == QEvent::Paint) {
        painted_ = true;
        if (loadAfterPaint_) {
            loadAfterPaint_ = false;
            firstLoadTimer_.start();
        }
    }
    if (watched == conversationList_) {
        switch (event->type()) {
        // True from here keeps the key from the list, whose own type-ahead search would otherwise
        // move the selection and open another row.
        case QEvent::KeyPress: return TypedIntoList(static_cast<QKeyEvent*>(event));
        // Rows move about every push of a busy list: while the pointer is over the list they
        // keep their places, so a click falls on the row the user aimed at.
        case QEvent::Enter: model_->HoldOrder(true); break;
        // A sort held back meanwhile is done at once here.
        case QEvent::Leave: model_->HoldOrder(false); break;
        default: break;
        }
    }
    return TfmBaseP::eventFilter(watched, event);
}

bool TfmMessage::TypedIntoList(QKeyEvent* key)
{
    // Arrow keys have no text and Enter's is not printable, so both stay with the list. Shift is
    // allowed, as capitals need it; Ctrl, Alt and Meta mark shortcuts.
    const QString text = key->text();
    const bool typed = !text.isEmpty() && text.front().isPrint()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed)
        return false;
    if (QWidget* input = ShownInput()) {
        input->setFocus(Qt::OtherFocusReason);
        // Moving the focus redirects later keys only. This one is passed on by hand, or the first
        // letter typed would be lost.
        QCoreApplication::sendEvent(input, key);
    }
    // Typed text is taken even when no input can receive it, so it does not fall back to the
    // list's search.
    return true;
}

// Null for a box that is not a chat box, and for an input that is disabled or hidden.
QWidget* TfmMessage::ShownInput() const
{
    const auto* box = qobject_cast<TChatBox*>(ShownBox());
    QWidget* input = box ? box->InputEdit() : nullptr;
    return input && input->isEnabled() && input->isVisible() ? input : nullptr;
}

void TfmMessage::RowMenuPopup()
{
    // Both start hidden, so a pinned row or an empty selection offers neither, whatever the last
    // popup showed.
    deleteRowAction_->setVisible(false);
    deleteAllRowsAction_->setVisible(false);
    const QModelIndexList rows = conversationList_->selectionModel()->selectedRows();
    if (rows.isEmpty() || RowType(rows.first().row()) < convrow::kConversation)
        return;
    deleteRowAction_->setVisible(true);
    // Counts all rows, pinned ones included: with two pinned rows, a single conversation already
    // makes three.
    deleteAllRowsAction_->setVisible(model_->Count() > 2);
}

void TfmMessage::DeleteSelectedRow()
{
    const QModelIndexList rows = conversationList_->selectionModel()->selectedRows();
    if (rows.isEmpty() || RowType(rows.first().row()) < convrow::kConversation)
        return;
    // A row the store kept is still in the list, so the selection stays where it is.
    if (!DeleteRow(rows.first().row()))
        return;
    if (model_->Count() == 0)
        return;
    // Goes to the first conversation, or to the top pinned row when none is left.
    SetRowSelected(pinnedCount_ < model_->Count() ? pinnedCount_ : 0);
}

void TfmMessage::DeleteAllRows()
{
    if (!ConfirmBox(this, LoadResText(538), TConfirmKind::Many))
        return;
    // The question's wait may have changed the rows: they are taken as they are now.
    for (int row = model_->Count() - 1; row >= 1; --row)
        if (RowType(row) >= convrow::kConversation)
            DeleteRow(row);
    if (model_->Count() > 0)
        SetRowSelected(0);
}

// The row must be in range: it is read without a check, which the callers make through RowType.
// False means the store failed and nothing changed in the list.
bool TfmMessage::DeleteRow(int row)
{
    const tagEnumChatPersonParam record = model_->Row(row).record;
    try {
        DbMsgListDelete(record.senduserid, record.sendertype);
    } catch (const TStoreError& e) {
        // The row stays: removing it would only hide a conversation the next reload brings back.
        WriteLog(QStringLiteral("conversation %1 not deleted: %2").arg(record.senduserid, QString::fromUtf8(e.what())));
        return false;
    }
    // Taken before the removal, which destroys the row holding it. The QPointer turns null by
    // itself if the box is deleted meanwhile.
    const QPointer<TfmBaseP> box = model_->Row(row).box;
    model_->Remove(row);
    DestroyBox(box);
    return true;
}

// Makes the frame on first use and keeps it for later ones. It joins the outer layout beside the
// main pane, and the show methods keep one of the two hidden, so the visible one gets the whole
// area.
TfmSendMultMsg* TfmMessage::EnsureSendToMany()
{
    if (!sendMany_) {
        sendMany_ = new TfmSendMultMsg(this);
        sendMany_->hide();
        layout()->addWidget(sendMany_);
        sendMany_->OnBack = [this] { SendToManyBack(); };
        // The group's own box shows what the user sent there, as it shows its own sends.
        connect(sendMany_, &TfmSendMultMsg::GroupMessageSent, this,
                [this](const QString& groupId, const QString& chatId) {
                    // The group may have no row, and a row may have no box yet; there is nothing
                    // to update then.
                    const int row = model_->FindRow(groupId);
                    // The const overload of Row is chosen on purpose: the other one marks the
                    // row's sort key stale, and this only reads.
                    if (auto* box =
                            row >= 0 ? qobject_cast<TChatBox*>(std::as_const(*model_).Row(row).box.data()) : nullptr)
                        box->ShowStoredMessage(chatId);
                });
    }
    return sendMany_;
}

// Call EnsureSendToMany first: sendMany_ is used here without a test.
void TfmMessage::ShowSendToManyFrame()
{
    mainPane_->hide();
    sendMany_->show();
}

void TfmMessage::ShowList()
{
    // The frame may never have been made, if nobody has opened it.
    if (sendMany_)
        sendMany_->hide();
    mainPane_->show();
}

void TfmMessage::OpenSendToMany()
{
    EnsureSendToMany();
    ShowSendToManyFrame();
    sendMany_->ClearInput();
    sendMany_->ShowCardTab();
}

void TfmMessage::ShowSendToCards(const QStringList& lines)
{
    EnsureSendToMany();
    ShowSendToManyFrame();
    sendMany_->SetCardRecipients(lines);
}

void TfmMessage::ShowSendToGroups(const QStringList& lines)
{
    EnsureSendToMany();
    ShowSendToManyFrame();
    sendMany_->SetGroupList(lines);
}

void TfmMessage::ShowSendToGroupsKeepFirst(const QStringList& lines)
{
    EnsureSendToMany();
    ShowSendToManyFrame();
    sendMany_->SetGroupListKeepFirst(lines);
}

void TfmMessage::SendToManyBack()
{
    sendMany_->hide();
    mainPane_->show();
    // Set only for the span of this refresh, so other refreshes run without it.
    keepPictures_ = true;
    RefreshList();
    keepPictures_ = false;
    RaiseRequest(MainRequest::ClearMessagesDot, this);
}

void TfmMessage::SendDroppedFile(const QString& path)
{
    // isHidden asks whether the pane itself was hidden, not whether it can be seen: it stays false
    // while only a parent is hidden, so a file then still goes to the chat box.
    if (sendMany_ && mainPane_->isHidden()) {
        sendMany_->AddFile(path);
        return;
    }
    // With no chat box shown, or one that takes no drops, the file is ignored.
    if (auto* box = qobject_cast<TChatBox*>(ShownBox()); box && box->acceptDrops())
        box->SendDroppedFile(path);
}

void TfmMessage::RemoveSystemMessage(const QString& id, int kind)
{
    // Without a company box there is no shown item to take away.
    if (companyBox_)
        companyBox_->RemoveItem(id, kind);
}

// Results of background work arrive here as window messages with their data in the payload. The
// two kinds handled here stop here; the rest go on to the base class.
void TfmMessage::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::thumbpage::WM_THUMBNAIL_READY) {
        OnPhotoReady(int(msg.lParam), msg.payload.Take<QImage>());
        return;
    }
    if (msg.msg == winmsg::msglist::kChatNameMsg) {
        OnChatName(msg.payload.Take<tagChatNameLookup>());
        return;
    }
    TfmBaseP::Dispatch(msg);
}

// Registers a factory rather than a frame: TfmMessage is built only when the factory is called
// with an owner.
void RegisterMessagesArea()
{
    SetAmrToWavConverter(AmrFileToWav);
    RegisterAreaFactory(area::kMessages, [](QWidget* owner) -> TfmBaseP* { return new TfmMessage(owner); });
}
