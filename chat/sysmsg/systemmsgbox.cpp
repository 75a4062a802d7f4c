#include "chat/sysmsg/systemmsgbox.h"

#include "chat/sysmsg/sysmsgitempanel.h"
#include "chat/sysmsg/sysmsgtables.h"
#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/net/sessionstanding.h"
#include "core/store/messagestore.h"
#include "core/store/systemmsgstore.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/areas/mainrequest.h"
#include "shell/controls/linklabel.h"
#include "shell/links/safelink.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/richtext/shownbody.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/group.h"
#include "work/operations/comdocops.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kPaneWidth = 480;
constexpr int kRequestsSessionExpired = -903;

void Fill(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

// A store that cannot be written leaves the row for later; the item goes from the box anyway.
template <class Step>
void InStore(const QString& what, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("system messages: %1 not deleted: %2").arg(what, QString::fromUtf8(e.what())));
    }
}

// What makes an item the same as one shown: a notice its type and first id, an entry made from
// a message of the system conversation its message; any other item is never the same.
std::optional<QString> ShownKey(const tagSystemMsgParam& item)
{
    constexpr QChar kApart(0x1f);
    if (item.fromchat == 0)
        return QStringLiteral("n") + QString::number(item.msgtype) + kApart + item.userid;
    if (item.fromchat == 1)
        return QStringLiteral("c") + item.chatid + kApart + item.userid;
    return std::nullopt;
}

WaitBoxRun LoadingRun()
{
    WaitBoxRun run;
    run.text = LoadResText(109);
    return run;
}

}  // namespace

TfmSystemMsgBox::TfmSystemMsgBox(QWidget* owner) : TfmBaseP(owner)
{
    connect(&TSessionStanding::Instance(), &TSessionStanding::LoginAccepted, this, [this] {
        if (expiredRequests_ && requestPane_ && requestPane_->Widget()->isVisible())
            ReloadRequests(*expiredRequests_);
    });
    resize(923, 545);
    Fill(this, QColor(236, 241, 245));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* titleBar = new QFrame(this);
    titleBar->setFixedHeight(41);
    Fill(titleBar, QColor(184, 191, 197));
    titleLabel_ = new QLabel(titleBar);
    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPixelSize(13);
    titleLabel_->setFont(titleFont);
    QPalette blue = titleLabel_->palette();
    // A deep blue: the bar's grey is too dark for a lighter one to read at 4.5:1.
    blue.setColor(QPalette::WindowText, QColor(0, 61, 120));
    titleLabel_->setPalette(blue);
    titleLabel_->setAlignment(Qt::AlignCenter);
    auto* bar = new QHBoxLayout(titleBar);
    bar->addWidget(titleLabel_);
    outer->addWidget(titleBar);

    auto* content = new QFrame(this);
    Fill(content, QColor(200, 202, 203));
    auto* body = new QHBoxLayout(content);
    body->setContentsMargins(10, 10, 10, 10);
    body->setSpacing(0);
    outer->addWidget(content, 1);

    itemScroll_ = new QScrollArea(content);
    itemScroll_->setFrameShape(QFrame::NoFrame);
    // A frame: the rows in it take the focus, and Tab scrolls to each.
    itemScroll_->setFocusPolicy(Qt::NoFocus);
    itemScroll_->setWidgetResizable(true);
    itemScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items_ = new QWidget;
    Fill(items_, Qt::white);
    itemLayout_ = new QVBoxLayout(items_);
    itemLayout_->setContentsMargins(0, 0, 0, 0);
    itemLayout_->setSpacing(0);
    itemLayout_->addStretch(1);
    itemScroll_->setWidget(items_);
    Fill(itemScroll_->viewport(), Qt::white);
    items_->installEventFilter(this);
    body->addWidget(itemScroll_, 1);

    detailPane_ = new QWidget(content);
    detailPane_->setFixedWidth(kPaneWidth);
    Fill(detailPane_, Qt::white);
    pages_ = new QStackedLayout(detailPane_);
    emptyPage_ = new QWidget(detailPane_);
    pages_->addWidget(emptyPage_);
    messageText_ = new TRichEditURL(detailPane_);
    messageText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageText_->setAccessibleName(LoadResText(5206));
    QFont textFont(QStringLiteral("Tahoma"));
    textFont.setPixelSize(16);
    messageText_->setFont(textFont);
    // Another user's text: its links open only through the safe opener.
    connect(messageText_, &TRichEditURL::OnURLClick, this, [](const QString& url) { OpenSafeLink(url); });
    pages_->addWidget(messageText_);
    if (const SysMsgRequestPaneFactory& make = SysMsgRequestPaneMaker()) {
        requestPane_ = make(detailPane_);
        requestPane_->OnRequest = [this](QObject* sender, TJoinRequestMode mode) {
            GroupRequestsChanged(sender, mode);
        };
        pages_->addWidget(requestPane_->Widget());
    }
    if (const SysMsgDocumentPaneFactory& make = SysMsgDocumentPaneMaker()) {
        documentPane_ = make(detailPane_);
        documentPane_->OnDocumentAction = [this](DocumentAction action, const QString& docid) {
            DocumentActionDone(action, docid);
        };
        pages_->addWidget(documentPane_->Widget());
    }
    detailPane_->hide();
    body->addWidget(detailPane_);

    itemMenu_ = new QMenu(this);
    itemMenu_->addAction(LoadResText(539), this, [this] {
        if (menuPanel_)
            DeleteItem(menuPanel_);
    });

    SetNoticeClass(NoticeClass::System);
}

TfmSystemMsgBox::~TfmSystemMsgBox()
{
    // The pane frames go before the widgets they live in.
    requestPane_.reset();
    documentPane_.reset();
}

void TfmSystemMsgBox::SetNoticeClass(NoticeClass shown)
{
    titleLabel_->setText(LoadResText(shown == NoticeClass::Company ? 928 : 389));
}

QList<TSysMsgItemPanel*> TfmSystemMsgBox::Panels() const
{
    QList<TSysMsgItemPanel*> panels;
    for (int i = 0; i < itemLayout_->count(); ++i) {
        if (auto* panel = qobject_cast<TSysMsgItemPanel*>(itemLayout_->itemAt(i)->widget()))
            panels.append(panel);
    }
    return panels;
}

bool TfmSystemMsgBox::IsShown(const tagSystemMsgParam& item) const
{
    const std::optional<QString> key = ShownKey(item);
    return key && shownKeys_.contains(*key);
}

void TfmSystemMsgBox::AddItems(QList<tagSystemMsgParam> items)
{
    QMetaObject::invokeMethod(
        this,
        [this, items = std::move(items)] {
            bool added = false;
            for (qsizetype i = items.size() - 1; i >= 0; --i) {
                if (!IsShown(items[i])) {
                    AddPanel(items[i]);
                    added = true;
                }
            }
            if (added)
                LinkTitles();
        },
        Qt::QueuedConnection);
}

void TfmSystemMsgBox::AddPanel(tagSystemMsgParam item)
{
    // Newest first: the panel goes before the first older one. The panels stand in time order
    // before the layout's closing stretch, so the place is found by halving.
    int low = 0;
    int high = itemLayout_->count() - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (static_cast<TSysMsgItemPanel*>(itemLayout_->itemAt(middle)->widget())->Item().time >= item.time)
            low = middle + 1;
        else
            high = middle;
    }
    if (const std::optional<QString> key = ShownKey(item))
        shownKeys_.insert(*key);
    auto* panel = new TSysMsgItemPanel(std::move(item), items_);
    panel->OnOpen = [this](TSysMsgItemPanel* p) { OpenItem(p); };
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &QWidget::customContextMenuRequested, this, [this, panel](const QPoint& pos) {
        menuPanel_ = panel;
        itemMenu_->popup(panel->mapToGlobal(pos));
    });
    itemLayout_->insertWidget(low, panel);
}

void TfmSystemMsgBox::LinkTitles()
{
    // Panels are made oldest first but stand newest first: Tab walks the titles as they stand.
    // Linked once for all the panels a batch added, not again for each of them.
    const QList<TSysMsgItemPanel*> shown = Panels();
    for (qsizetype i = 1; i < shown.size(); ++i)
        setTabOrder(shown[i - 1]->Title(), shown[i]->Title());
}

void TfmSystemMsgBox::ShowPane(QWidget* page)
{
    pages_->setCurrentWidget(page);
    detailPane_->show();
}

void TfmSystemMsgBox::OpenItem(TSysMsgItemPanel* panel)
{
    const tagSystemMsgParam& item = panel->Item();
    switch (ItemCategory(item.msgtype)) {
    case 10: OpenDocument(panel); break;
    case -1:
        SetRichText(messageText_, ShownBodyText(item.content));
        ShowPane(messageText_);
        break;
    case 1: ReloadRequests(TJoinRequestMode::Application); break;
    case 2: ReloadRequests(TJoinRequestMode::Invitation); break;
    default:
        detailPane_->hide();
        RaiseRequestText(MainRequest::ShowCardInCollection, this, item.userid);
        break;
    }
}

void TfmSystemMsgBox::ReloadRequests(TJoinRequestMode mode)
{
    if (!requestPane_) {
        WriteLog(QStringLiteral("system messages: no group request frame installed"));
        ShowPane(emptyPage_);
        return;
    }
    requestPane_->SetRequests({}, mode);
    ShowPane(requestPane_->Widget());
    QPointer<TfmSystemMsgBox> alive(this);
    std::optional<QList<tagEnumApplyParam>> found;
    int code = kResultRequestFailed;
    RunBehindWait(
        this, LoadResText(109),
        [mode, &found] {
            const FacadeList<tagEnumApplyParam> list =
                mode == TJoinRequestMode::Application ? CtrlEnumApplyGroup(0, 0) : CtrlEnumInviteGroup(0, 0);
            if (!list)
                return;
            found.emplace();
            for (const auto& request : *list)
                found->append(*request);
        },
        &code);
    if (!alive)
        return;
    expiredRequests_.reset();
    if (code == kRequestsSessionExpired)
        expiredRequests_ = mode;
    if (code != 0) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
    }
    if (requestPane_)
        requestPane_->SetRequests(found.value_or(QList<tagEnumApplyParam>{}), mode);
}

std::shared_ptr<tagEnumcompanydocResults> TfmSystemMsgBox::FetchDocument(const tagSystemMsgParam& item, int& code)
{
    auto record = std::make_shared<tagViewDocDetail>();
    record->request.docid = item.userid;
    record->request.companyid = item.id2.trimmed();
    auto thread = ComdocOps::ViewDocDetail(record);
    const bool ended = RunOperation(thread, LoadingRun());
    code = thread->ResultCode();
    if (!ended)
        return nullptr;
    return std::shared_ptr<tagEnumcompanydocResults>(std::move(record->result));
}

QList<tagEnumcompanydocflowResults> TfmSystemMsgBox::LoadDocumentFlows(const QString& docid, const QString& companyid,
                                                                       bool& failed)
{
    auto record = std::make_shared<tagEnumDocFlow>();
    record->request.companyid = companyid;
    record->request.docid = docid;
    auto thread = ComdocOps::EnumDocFlow(record);
    QList<tagEnumcompanydocflowResults> flows;
    failed = !RunOperation(thread, LoadingRun());
    if (failed)
        return flows;
    if (record->result) {
        for (const auto& step : *record->result)
            flows.append(*step);
    }
    return flows;
}

void TfmSystemMsgBox::OpenDocument(TSysMsgItemPanel* panel)
{
    if (!documentPane_) {
        WriteLog(QStringLiteral("system messages: no document frame installed"));
        ShowPane(emptyPage_);
        return;
    }
    QPointer<TSysMsgItemPanel> item(panel);
    QPointer<TfmSystemMsgBox> alive(this);
    const tagSystemMsgParam request = panel->Item();
    int code = 0;
    std::shared_ptr<tagEnumcompanydocResults> document = FetchDocument(request, code);
    if (!alive)
        return;
    if (!document) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        return;
    }
    document->companyid = request.id2.trimmed();
    if (document->status != kComdocNotSubmitted && document->flows.isEmpty()) {
        bool failed = false;
        document->flows = LoadDocumentFlows(document->docid.isEmpty() ? request.userid : document->docid,
                                            document->companyid, failed);
        if (!alive)
            return;
    }
    // The pane shows the new document before the item lets the old one go.
    documentPane_->ShowDoc(document);
    if (item)
        item->Document = document;
    ShowPane(documentPane_->Widget());
}

void TfmSystemMsgBox::RemovePanel(TSysMsgItemPanel* panel)
{
    const tagSystemMsgParam& item = panel->Item();
    InStore(QStringLiteral("notice"), [&] { DbSystemMsgDelete(item.userid, item.msgtype); });
    DropPanel(panel);
}

void TfmSystemMsgBox::DropPanel(TSysMsgItemPanel* panel)
{
    if (const std::optional<QString> key = ShownKey(panel->Item()))
        shownKeys_.remove(*key);
    itemLayout_->removeWidget(panel);
    if (menuPanel_ == panel)
        menuPanel_.clear();
    panel->deleteLater();
    panel->hide();
}

void TfmSystemMsgBox::RemovePanelsOfType(int type)
{
    const QList<TSysMsgItemPanel*> panels = Panels();
    for (qsizetype i = panels.size() - 1; i >= 0; --i) {
        if (panels[i]->Item().msgtype == type)
            RemovePanel(panels[i]);
    }
}

void TfmSystemMsgBox::RemoveItem(const QString& userId, int type)
{
    detailPane_->hide();
    const QList<TSysMsgItemPanel*> panels = Panels();
    for (qsizetype i = panels.size() - 1; i >= 0; --i) {
        if (panels[i]->Item().msgtype == type && panels[i]->Item().userid == userId) {
            RemovePanel(panels[i]);
            return;
        }
    }
}

void TfmSystemMsgBox::DeleteItem(TSysMsgItemPanel* panel)
{
    detailPane_->hide();
    if (panel->Item().fromchat == 1) {
        const QString chatId = panel->Item().chatid;
        InStore(QStringLiteral("message"), [&] { DbMsgDelete(QStringLiteral("systemid"), chatId); });
        DropPanel(panel);
        return;
    }
    RemovePanel(panel);
}

void TfmSystemMsgBox::GroupRequestsChanged(QObject* sender, TJoinRequestMode mode)
{
    if (!sender) {
        RemovePanelsOfType(RequestModeToType(mode));
        detailPane_->hide();
        return;
    }
    ReloadRequests(mode);
}

void TfmSystemMsgBox::DocumentActionDone(DocumentAction action, const QString& docid)
{
    if (action == DocumentAction::Submitted) {
        for (TSysMsgItemPanel* panel : Panels()) {
            if (panel->Document && panel->Document->docid == docid) {
                RemovePanel(panel);
                break;
            }
        }
        detailPane_->hide();
    } else if (action == DocumentAction::ModifiedOnly) {
        detailPane_->hide();
    }
}

void TfmSystemMsgBox::BackgroundClick()
{
    detailPane_->hide();
}

// A click on the empty background of the list closes the detail pane; the background is no
// control a user would press, so it stays a mouse-only convenience.
bool TfmSystemMsgBox::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the scroll box itself, not on an item.
    if (watched == items_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !items_->childAt(mouse->position().toPoint()))
            BackgroundClick();
    }
    return TfmBaseP::eventFilter(watched, event);
}
