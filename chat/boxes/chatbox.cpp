#include "chat/boxes/chatbox.h"

#include "chat/boxes/chatboxrules.h"
#include "chat/boxes/sendkey.h"
#include "chat/emojipanel/emojipopup.h"
#include "chat/filerows/filerowlist.h"
#include "chat/filerows/msgboxthread.h"
#include "chat/filerows/storedfilefeed.h"
#include "chat/richtext/bandedscrollstyle.h"
#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatheader.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/richtextparts.h"
#include "chat/voice/voiceplayer.h"
#include "core/base/paths.h"
#include "core/picture/picture.h"
#include "core/seams/clock.h"
#include "core/store/messagestore.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/areas/windowids.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/links/safelink.h"
#include "shell/richtext/guardedtext.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/shownbody.h"
#include "work/facades/chatconnection.h"
#include "work/workers/downloadpicthread.h"
#include "work/workers/downloadpool.h"
#include "work/workers/downloadvoicethread.h"
#include "work/workers/recvfilethread.h"
#include "work/workers/tcpnewsendfilethread.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The names a screen reader gives the history and the input (neither has a label of its own).
constexpr int kChatHistoryName = 5299;
constexpr int kInputName = 5298;
constexpr int kOlderMessagesText = 5210;
constexpr int kMoreFilesReceivedText = 5220;
constexpr int kNoOlderText = 557;
constexpr int kOlderUnreadText = 5212;
constexpr int kMoreFilesSentText = 5221;

// The store's order: by time, and messages of one millisecond in the order they were stored.
bool StoredBefore(const TChatBoxRow& a, const TChatBoxRow& b)
{
    return a.date != b.date ? a.date < b.date : a.sn < b.sn;
}

HistoryViewerHook& ViewerHook()
{
    static HistoryViewerHook hook;
    return hook;
}

TImageButton* ToolButton(QWidget* parent, const tagImgBtnFilename& pictures, const QString& hint, int width = 24,
                         int height = 24)
{
    auto* button = new TImageButton(pictures, parent);
    button->setFixedSize(width, height);
    button->setToolTip(hint);
    return button;
}

// The skin's usual names: `base` at rest, "ON" appended under the mouse, "DOWN" while pressed.
tagImgBtnFilename SkinPictures(const QString& base)
{
    return {base + QStringLiteral("ON"), base, base + QStringLiteral("DOWN"), {}, 0};
}

void SetDefaultFont(QTextEdit* edit, const QString& family)
{
    QFont font(family);
    font.setPointSize(12);
    edit->document()->setDefaultFont(font);
    edit->setTextColor(Qt::black);
    edit->setCurrentFont(font);
}

}  // namespace

void SetChatHistoryViewer(HistoryViewerHook hook)
{
    ViewerHook() = std::move(hook);
}

TChatBox::TChatBox(const QString& fontName, QWidget* owner) : TfmBaseP(owner)
{
    BuildLayout(fontName);
    BuildMenus();
    // A timer, not a posted call: the event loop paints what is written before it fires.
    rowsAboveTimer_.setSingleShot(true);
    rowsAboveTimer_.setInterval(0);
    connect(&rowsAboveTimer_, &QTimer::timeout, this, &TChatBox::WriteRowsAbove);
    connect(historyView_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!rowsAbove_.empty())
            rowsAboveTimer_.start();
    });
    HideMainWindow = [](bool hide) {
        if (auto* main = qobject_cast<QWidget*>(FindWinReceiver(MainWindowId()))) {
            main->setVisible(!hide);
            if (!hide) {
                main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
                main->raise();
                main->activateWindow();
            }
        }
    };
    OpenCardMaking = [] { DeliverWinMessage(MainWindowId(), winmsg::mainwnd::WM_MAIN_MAKECARD, 1, 0, {}); };
    FileRows()->SetColumnWidthCallback([this](int width) { SetFileColumnWidth(width); });
    connect(fileRows_, &TFileRowList::LinkClicked, this, [this](int rowId) {
        const TFileRowEntry* row = fileRows_->Entry(rowId);
        if (row && row->kind == TFileRow::Kind::Upload)
            UploadRowCancelClick(rowId);
        else
            FileRowDownloadClick(rowId);
    });
}

TChatBox::~TChatBox()
{
    // Downloads not begun yet are skipped; reports of running ones find no window.
    downloads_->Bump();
    for (auto& [record, upload] : uploads_) {
        if (auto thread = upload.thread.lock())
            thread->Cancel();
    }
    for (auto& [row, thread] : receives_)
        thread->Cancel();
    // Messages already handed to the connection stay in its waiting list: their frame may be
    // out, and only the answer stores a delivered message. Their reports find no window.
    StopVoice();
}

void TChatBox::BuildLayout(const QString& fontName)
{
    setObjectName(QStringLiteral("fmChatBox"));
    setStyleSheet(QStringLiteral("TChatBox{background:#ffffff;}"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* chatColumn = new QWidget(this);
    auto* column = new QVBoxLayout(chatColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addWidget(chatColumn, 1);
    column->addWidget(BuildTitleBar(chatColumn));

    storeNotice_ = new QLabel(LoadResText(5240), chatColumn);
    storeNotice_->setTextFormat(Qt::PlainText);
    storeNotice_->setStyleSheet(QStringLiteral("background:#fdecea; color:#b3261e; padding:3px 12px;"));
    // One line where the box is wide enough; never clipped where it is not.
    storeNotice_->setWordWrap(true);
    connect(&ChatStoreNotices(), &TChatStoreNotices::Changed, this, &TChatBox::UpdateStoreNotice);
    column->addWidget(storeNotice_);
    UpdateStoreNotice();

    splitter_ = new QSplitter(Qt::Vertical, chatColumn);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(4);
    column->addWidget(splitter_, 1);
    splitter_->addWidget(BuildHistoryView(fontName));
    splitter_->addWidget(BuildInputPanel(fontName));
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({330, 170});

    outer->addWidget(BuildFileColumn());

    emojiPopup_ = new TEmojiPopup(this, emojiButton_, kEmojiPopupRows, [this] {
        return inputPanel_->mapTo(this, QPoint(0, 0)).y() - splitter_->handleWidth();
    });
    connect(emojiPopup_, &TEmojiPopup::Picked, this, &TChatBox::EmojiPicked);
}

QWidget* TChatBox::BuildTitleBar(QWidget* parent)
{
    auto* titleBar = new QWidget(parent);
    titleBar->setFixedHeight(34);
    // The ground is the bar's own: a rule without a selector would also paint over the buttons'
    // own palette colours until something set them again.
    titleBar->setObjectName(QStringLiteral("ChatTitleBar"));
    titleBar->setStyleSheet(QStringLiteral("#ChatTitleBar{background:#eef3f8;}"));
    auto* title = new QHBoxLayout(titleBar);
    title->setContentsMargins(12, 0, 12, 0);
    nameLabel_ = new TElidedLabel(titleBar);
    QFont nameFont = nameLabel_->font();
    nameFont.setPointSize(11);
    nameFont.setBold(true);
    nameLabel_->setFont(nameFont);
    title->addWidget(nameLabel_, 1);
    historyButton_ = new TButtonLabel(titleBar);
    historyButton_->SetMinWidth(80);
    historyButton_->SetAutoSizeEx(true);
    historyButton_->SetCaption(LoadResText(887));
    // It sizes itself by its caption; the title bar's layout keeps that size.
    historyButton_->setFixedSize(historyButton_->width(), 26);
    connect(historyButton_, &TButtonLabel::OnClick, this, &TChatBox::HistoryClick);
    title->addWidget(historyButton_);
    return titleBar;
}

QWidget* TChatBox::BuildHistoryView(const QString& fontName)
{
    historyView_ = new TRichEditURL(splitter_);
    historyView_->setFrameShape(QFrame::NoFrame);
    historyView_->setAccessibleName(LoadResText(kChatHistoryName));
    // The history's bar is tall and repaints with every message written to an open box.
    historyView_->verticalScrollBar()->setStyle(BandedScrollStyle());
    historyView_->setContextMenuPolicy(Qt::CustomContextMenu);
    SetDefaultFont(historyView_, fontName);
    historyView_->viewport()->installEventFilter(this);
    connect(historyView_, &TRichEditURL::OnURLClick, this, &TChatBox::HistoryLinkClick);
    historyView_->SetLinkTarget(
        [](const QString& link) { return SafeLinkUrl(CutServiceLinkFragment(link)).toString(QUrl::FullyEncoded); });
    connect(historyView_, &TRichEditURL::OnActionClick, this, &TChatBox::HistoryActionClick);
    connect(historyView_, &TRichEditURL::OnObjectKey, this, &TChatBox::HistoryObjectKey);
    historyView_->SetObjectNamer([this](int position) { return ObjectName(position); });
    connect(historyView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = HistoryMenuFor(at))
            menu->popup(historyView_->viewport()->mapToGlobal(at));
    });
    return historyView_;
}

QWidget* TChatBox::BuildInputPanel(const QString& fontName)
{
    inputPanel_ = new QWidget(splitter_);
    inputPanel_->installEventFilter(this);
    auto* input = new QVBoxLayout(inputPanel_);
    input->setContentsMargins(0, 0, 0, 6);
    input->setSpacing(2);
    input->addWidget(BuildToolBar(inputPanel_));

    inputEdit_ = new TGuardedTextEdit(inputPanel_);
    inputEdit_->setFrameShape(QFrame::NoFrame);
    inputEdit_->setAcceptRichText(false);
    inputEdit_->setAccessibleName(LoadResText(kInputName));
    inputEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    SetDefaultFont(inputEdit_, fontName);
    // Tab goes on to the buttons below, so the box can be driven from the keyboard.
    inputEdit_->setTabChangesFocus(true);
    inputEdit_->viewport()->installEventFilter(this);
    connect(inputEdit_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { inputMenu_->popup(inputEdit_->viewport()->mapToGlobal(at)); });
    input->addWidget(inputEdit_, 1);

    auto* sendRow = new QHBoxLayout();
    sendRow->setContentsMargins(8, 0, 12, 0);
    sendRow->setSpacing(0);
    sendRow->addStretch(1);
    sendButton_ = ToolButton(inputPanel_,
                             {QStringLiteral("IDP_PNG_SENDMSGON"),
                              QStringLiteral("IDP_PNG_SENDMSG"),
                              QStringLiteral("IDP_PNG_SENDMSGDOWN"),
                              {},
                              0},
                             QString(), 70, 30);
    sendButton_->SetCaption(LoadResText(397));
    // Light text on the skin's blue send button.
    SetTextColour(sendButton_, Qt::white);
    sendKeyButton_ = ToolButton(inputPanel_, SkinPictures(QStringLiteral("IDP_PNG_XIALA")), QString(), 20, 30);
    sendKeyButton_->setAccessibleName(LoadResText(398) + u'/' + LoadResText(399));
    sendRow->addWidget(sendButton_);
    sendRow->addWidget(sendKeyButton_);
    input->addLayout(sendRow);
    connect(sendButton_, &QAbstractButton::clicked, this, &TChatBox::SendInputText);
    connect(sendKeyButton_, &QAbstractButton::clicked, this, [this] { sendKey_->PopUpBelow(sendButton_); });
    return inputPanel_;
}

QWidget* TChatBox::BuildToolBar(QWidget* parent)
{
    auto* toolBar = new QWidget(parent);
    toolBar->setFixedHeight(30);
    toolBar->setObjectName(QStringLiteral("ChatToolBar"));
    toolBar->setStyleSheet(QStringLiteral("#ChatToolBar{background:#f5f7fa;}"));
    auto* tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(8, 3, 8, 3);
    tools->setSpacing(8);
    emojiButton_ = ToolButton(toolBar, SkinPictures(QStringLiteral("IDP_PNG_EMOTION")), LoadResText(394));
    fileButton_ = ToolButton(toolBar, SkinPictures(QStringLiteral("IDP_PNG_SENDFILE")), LoadResText(395));
    voiceButton_ = ToolButton(toolBar, SkinPictures(QStringLiteral("IDP_PNG_RECORDVOICE")), LoadResText(725));
    pictureButton_ = ToolButton(toolBar,
                                {QStringLiteral("IDP_PNG_MSG_SENDPICON"),
                                 QStringLiteral("IDP_PNG_MSG_SENDPICDEF"),
                                 QStringLiteral("IDP_PNG_MSG_SENDPICDOWN"),
                                 {},
                                 0},
                                LoadResText(732));
    screenshotButton_ = ToolButton(toolBar,
                                   {QStringLiteral("IDB_PNG_SCREENCUTON"),
                                    QStringLiteral("IDB_PNG_SCREENCUTDEF"),
                                    QStringLiteral("IDB_PNG_SCREENCUTDOWN"),
                                    {},
                                    0},
                                   LoadResText(745));
    for (QWidget* tool : {emojiButton_, fileButton_, voiceButton_, pictureButton_, screenshotButton_})
        tools->addWidget(tool);
    tools->addStretch(1);
    moreMessagesButton_ = ToolButton(toolBar, SkinPictures(QStringLiteral("IDP_PNG_MOREMSG")), LoadResText(396));
    moreMessagesLink_ = new TLinkLabel(LoadResText(396), toolBar);
    // The picture and its caption are one action: the keyboard and a reader meet it once, on the
    // caption, and each says what it does.
    moreMessagesButton_->setFocusPolicy(Qt::NoFocus);
    moreMessagesButton_->setAccessibleName(LoadResText(kOlderMessagesText));
    moreMessagesLink_->setAccessibleDescription(LoadResText(kOlderMessagesText));
    SetTextColour(moreMessagesLink_, QColor(0x1e, 0x5a, 0xa0));
    tools->addWidget(moreMessagesButton_);
    tools->addWidget(moreMessagesLink_);
    connect(emojiButton_, &QAbstractButton::clicked, this, &TChatBox::ToggleEmojiPanel);
    connect(fileButton_, &QAbstractButton::clicked, this, &TChatBox::ChooseFileToSend);
    connect(voiceButton_, &QAbstractButton::clicked, this, &TChatBox::RecordVoice);
    connect(pictureButton_, &QAbstractButton::clicked, this, &TChatBox::ChoosePictureToSend);
    connect(screenshotButton_, &QAbstractButton::clicked, this, &TChatBox::TakeScreenshot);
    connect(moreMessagesButton_, &QAbstractButton::clicked, this, &TChatBox::ShowOlderMessages);
    connect(moreMessagesLink_, &QAbstractButton::clicked, this, &TChatBox::ShowOlderMessages);
    return toolBar;
}

QWidget* TChatBox::BuildFileColumn()
{
    fileColumn_ = new QWidget(this);
    fileColumn_->setFixedWidth(TFileRowList::kClosedColumnWidth);
    fileColumn_->setStyleSheet(QStringLiteral("background:#f5f7fa;"));
    auto* files = new QHBoxLayout(fileColumn_);
    files->setContentsMargins(0, 0, 0, 0);
    files->setSpacing(0);
    fileColumnToggle_ = new TImageButton(fileColumn_);
    fileColumnToggle_->setFixedWidth(TFileRowList::kClosedColumnWidth);
    fileColumnToggle_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    const QColor strip(0xdf, 0xe6, 0xee);
    fileColumnToggle_->SetBackgrounds({strip, strip, strip});
    fileColumnToggle_->setAccessibleName(LoadResText(400));
    files->addWidget(fileColumnToggle_);
    auto* list = new QVBoxLayout();
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    auto* fileTitle = new QLabel(LoadResText(400), fileColumn_);
    fileTitle->setFixedHeight(34);
    fileTitle->setContentsMargins(10, 0, 0, 0);
    list->addWidget(fileTitle);
    fileRows_ = new TFileRowList(fileColumn_);
    fileRows_->setAccessibleName(LoadResText(400));
    storedFiles_ = new TStoredFileFeed(fileRows_, [this] { ShowFileList(); });
    list->addWidget(fileRows_, 1);
    files->addLayout(list, 1);
    connect(fileColumnToggle_, &QAbstractButton::clicked, this, &TChatBox::FileColumnToggleClick);
    return fileColumn_;
}

void TChatBox::BuildMenus()
{
    sendKey_ = new TSendKey(inputEdit_, this);
    sendKey_->SetTexts(LoadResText(398), LoadResText(399));
    connect(sendKey_, &TSendKey::SendRequested, this, &TChatBox::SendInputText);
    connect(sendKey_, &TSendKey::KeyPressed, this, &TChatBox::HideEmojiPanel);
    historyMenu_ = new QMenu(this);
    inputMenu_ = new QMenu(this);
    connect(inputMenu_->addAction(LoadResText(148)), &QAction::triggered, inputEdit_, &QTextEdit::copy);
    connect(inputMenu_->addAction(LoadResText(149)), &QAction::triggered, this, &TChatBox::PasteIntoSendBox);
    resendMenu_ = new QMenu(this);
}

QMenu* TChatBox::SendKeyMenu() const
{
    return sendKey_->Menu();
}

void TChatBox::SetConversation(const QString& name, const QString& peerId)
{
    HideEmojiPanel();
    name_ = name;
    peerId_ = peerId;
    nameLabel_->SetFullText(name);
    // A tool tip set again is announced again, through the style sheets, on every push.
    const QString tip = PlainToolTip(name);
    if (nameLabel_->toolTip() != tip)
        nameLabel_->setToolTip(tip);
    const bool system = peerId == QStringLiteral("systemid");
    // Opens come with every push to the open conversation; setting the button pictures again
    // costs a skin look-up each and would drop the hover picture under the pointer.
    if (systemShown_ == system)
        return;
    systemShown_ = system;
    for (QWidget* control : SystemDisabledControls())
        control->setEnabled(!system);
    historyButton_->setVisible(!system);
}

int TChatBox::WaitingSends() const
{
    return sends_.Waiting();
}

bool TChatBox::Busy() const
{
    return sends_.Waiting() > 0 || !unsaved_.isEmpty() || !uploads_.empty() || !receives_.empty() || playing_
        || !inputEdit_->document()->isEmpty();
}

// Watches what no button reports: clicks on the pictures inside the history, a press in the
// input (closes the emoji panel) and the input area's size (places the emoji panel).
bool TChatBox::eventFilter(QObject* obj, QEvent* e)
{
    // Children report while the layout is still being built.
    if (!historyView_ || !inputEdit_ || !sendKey_)
        return TfmBaseP::eventFilter(obj, e);
    if (obj == historyView_->viewport()) {
        if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick) {
            const auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                HideEmojiPanel();
                const RedtPicRecord object = ObjectAt(me->position().toPoint());
                const QPointer<TChatBox> alive(this);
                if (object && e->type() == QEvent::MouseButtonRelease)
                    ObjectClicked(object, me->globalPosition().toPoint());
                else if (object && object->Kind == 0)
                    OpenObject(object);
                // A missing file is reported in a modal box; the viewport may be gone after it.
                if (!alive)
                    return true;
            }
        }
        return TfmBaseP::eventFilter(obj, e);
    }
    if (obj == inputEdit_->viewport() && e->type() == QEvent::MouseButtonPress)
        HideEmojiPanel();
    if (obj == inputPanel_ && e->type() == QEvent::Resize)
        PlaceEmojiPanel();
    return TfmBaseP::eventFilter(obj, e);
}

void TChatBox::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    PlaceEmojiPanel();
    // A taller history may reach rows not written yet.
    if (!rowsAbove_.empty())
        rowsAboveTimer_.start();
}

QWidget* TChatBox::EmojiHolder() const
{
    return emojiPopup_->Holder();
}

void TChatBox::PlaceEmojiPanel()
{
    emojiPopup_->Place();
}

void TChatBox::ToggleEmojiPanel()
{
    emojiPopup_->Toggle();
}

void TChatBox::HideEmojiPanel()
{
    emojiPopup_->Hide();
}

void TChatBox::EmojiPicked(const QString& key)
{
    HideEmojiPanel();
    InsertEmoji(inputEdit_, key, true);
    inputEdit_->setFocus();
}

void TChatBox::HistoryClick()
{
    if (ViewerHook())
        ViewerHook()(this, peerId_, name_, HistoryKind());
}

bool TChatBox::FeedingFileRows() const
{
    return storedFiles_->Feeding();
}

void TChatBox::ShowFileList()
{
    SetFileColumnWidth(kOpenFileColumnWidth);
}

void TChatBox::FileColumnToggleClick()
{
    const bool open = fileColumn_->width() > TFileRowList::kClosedColumnWidth;
    SetFileColumnWidth(open ? TFileRowList::kClosedColumnWidth : kOpenFileColumnWidth);
}

void TChatBox::SetFileColumnWidth(int wanted)
{
    // The column opens into the room the box has beside its chat column: it never widens the
    // box, nor the main window around it. On a narrow box it opens narrower.
    const int room = isVisible() ? width() - splitter_->parentWidget()->minimumSizeHint().width() : wanted;
    fileColumn_->setFixedWidth(std::max(TFileRowList::kClosedColumnWidth, std::min(wanted, room)));
}

int TChatBox::FileColumnWidth() const
{
    return fileColumn_->width();
}

void TChatBox::ShowRows(QList<TChatBoxRow> rows)
{
    if (rows.isEmpty())
        return;
    std::stable_sort(rows.begin(), rows.end(), StoredBefore);
    // Headers follow the gap rule in date order, whatever order the rows are written in.
    const QDate today = today_.At(Clock().NowMs());
    QList<PlannedRow> planned;
    planned.reserve(rows.size());
    for (TChatBoxRow& row : rows) {
        if (anchor_ == 0)
            anchor_ = row.sn;
        if (!row.chatId.isEmpty()) {
            if (shownChatIds_.contains(row.chatId))
                continue;
            shownChatIds_.insert(row.chatId);
        }
        QString time;
        if (row.system) {
            time = ChatTimeText(row.date, today);
        } else {
            time = HeaderTimeText(row.date, lastShown_, today);
            lastShown_ = row.date;
        }
        planned.append({std::move(row), std::move(time)});
    }
    if (!isVisible() && window()->isVisible()) {
        rowsWhenShown_.push_back(std::move(planned));
        BoundRowsWhenShown();
        return;
    }
    WriteRowsWhenShown();
    WritePlanned(std::move(planned));
    BoundRows();
}

void TChatBox::ShowStoredMessage(const QString& chatId)
{
    if (chatId.isEmpty() || shownChatIds_.contains(chatId))
        return;
    if (std::optional<TChatBoxRow> row = StoredMessage(chatId))
        ShowRows({std::move(*row)});
}

void TChatBox::WritePlanned(QList<PlannedRow> planned)
{
    // The file column takes the files of the whole batch at once, oldest message first, as a
    // push of them does: the rows written above the reader later may wait for him long.
    for (const PlannedRow& p : std::as_const(planned))
        OfferFiles(p.row, false);
    // The newest screenful is written and painted first; the older rows of a long batch go in
    // above it afterwards, a slice per turn of the event loop.
    const qsizetype firstShown = NewestWithin(planned, kFirstScreenLines);
    const int batchStart = historyView_->document()->characterCount() - 1;
    {
        TRichBatch batch(historyView_, true);
        for (qsizetype i = firstShown; i < planned.size(); ++i)
            WriteRow(planned[i].row, planned[i].time, false, true);
    }
    if (firstShown == 0)
        return;
    QTextCursor above(historyView_->document());
    above.setPosition(batchStart);
    rowsAbove_.push_back({above, planned.mid(0, firstShown)});
    rowsAboveTimer_.start();
}

void TChatBox::WriteRowsWhenShown()
{
    while (!rowsWhenShown_.empty()) {
        QList<PlannedRow> batch = std::move(rowsWhenShown_.front());
        rowsWhenShown_.pop_front();
        WritePlanned(std::move(batch));
    }
    BoundRows();
}

void TChatBox::showEvent(QShowEvent* e)
{
    WriteRowsWhenShown();
    TfmBaseP::showEvent(e);
    if (!rowsAbove_.empty())
        rowsAboveTimer_.start();
}

TRichEditURL* TChatBox::HistoryView() const
{
    // Writing the waiting rows changes no row the box holds, only when they are laid out.
    const_cast<TChatBox*>(this)->WriteRowsWhenShown();
    return historyView_;
}

std::deque<TChatBox::RowsAbove>::iterator TChatBox::RowsAboveWanted()
{
    // A box hidden behind another in the shown window waits to be shown, as its new rows do;
    // one that cannot be seen at all writes them in the background.
    if (!isVisible())
        return window()->isVisible() ? rowsAbove_.end() : rowsAbove_.begin();
    // A shown one writes the rows above a place only once the reader is within a screenful of
    // it: a conversation of thousands of unread messages answers at once, and the reader
    // scrolling up finds the next rows written before he gets there.
    const QScrollBar* bar = historyView_->verticalScrollBar();
    const QAbstractTextDocumentLayout* layout = historyView_->document()->documentLayout();
    const int reach = bar->value() - historyView_->viewport()->height();
    return std::find_if(rowsAbove_.begin(), rowsAbove_.end(), [&](const RowsAbove& pending) {
        return layout->blockBoundingRect(pending.at.block()).top() >= reach;
    });
}

void TChatBox::WriteRowsAbove()
{
    const auto wanted = RowsAboveWanted();
    if (wanted == rowsAbove_.end())
        return;
    RowsAbove& pending = *wanted;
    QScrollBar* bar = historyView_->verticalScrollBar();
    QAbstractTextDocumentLayout* layout = historyView_->document()->documentLayout();
    const bool atBottom = bar->value() >= bar->maximum();
    const qreal heightBefore = layout->documentSize().height();
    // The first block starts at the document margin, so a reader scrolled to the very top is
    // reading rows below the insertion point too.
    const bool aboveView = layout->blockBoundingRect(pending.at.block()).top()
        <= bar->value() + historyView_->document()->documentMargin();
    // A copy of the caret follows the rows written before it, so text the user has selected
    // stays selected.
    const QTextCursor userCaret = historyView_->textCursor();
    {
        const int top = pending.at.position();
        chatrich::PlaceCaret(historyView_, top);
        const QTextBlockFormat belowFormat = pending.at.blockFormat();
        TRichBatch batch(historyView_, false);
        // The newest rows still missing, the ones next to what the reader sees; oldest first:
        // each row goes in at the cursor, which moves on past it, as does `at`.
        const qsizetype first = NewestWithin(pending.rows, kRowsAboveLines);
        for (qsizetype i = first; i < pending.rows.size(); ++i)
            WriteRow(pending.rows[i].row, pending.rows[i].time, false, false);
        pending.rows.resize(first);
        KeepParagraphFormat(pending.at, belowFormat);
        // The older rows go in above these.
        pending.at.setPosition(top);
    }
    if (userCaret.hasSelection())
        chatrich::PlaceCaret(historyView_, userCaret);
    else
        chatrich::PlaceCaret(historyView_, historyView_->document()->characterCount() - 1);
    // A reader at the bottom stays there; one who scrolled up keeps seeing the same rows.
    const qreal added = layout->documentSize().height() - heightBefore;
    if (atBottom)
        bar->setValue(bar->maximum());
    else if (aboveView)
        bar->setValue(bar->value() + qRound(added));
    if (pending.rows.isEmpty())
        rowsAbove_.erase(wanted);
    if (RowsAboveWanted() != rowsAbove_.end())
        rowsAboveTimer_.start();
}

void TChatBox::ShowOlderMessages()
{
    std::optional<QList<TChatBoxRow>> rows = QList<TChatBoxRow>();
    if (anchor_ != 0)
        rows = StoredPageBelow(anchor_);
    if (!rows) {
        ShowInfoBox(this, QString(), LoadResText(kOlderUnreadText), 0);
        return;
    }
    if (rows->isEmpty()) {
        ShowInfoBox(this, QString(), NothingText(kNoOlderText), 0);
        return;
    }
    InsertOlderMessages(std::move(*rows));
    historyView_->verticalScrollBar()->setValue(0);
}

void TChatBox::InsertOlderMessages(QList<TChatBoxRow> rows)
{
    if (rows.isEmpty())
        return;
    std::stable_sort(rows.begin(), rows.end(), StoredBefore);
    const QDate today = today_.At(Clock().NowMs());
    // Text goes in at the top; everything already shown, anchors included, moves down with it.
    QTextCursor top(historyView_->document());
    top.movePosition(QTextCursor::Start);
    historyView_->setTextCursor(top);
    const QTextCursor below(top);
    const QTextBlockFormat belowFormat = below.blockFormat();
    TRichBatch batch(historyView_, false);
    anchor_ = rows.first().sn;
    for (const TChatBoxRow& row : rows) {
        if (!row.chatId.isEmpty()) {
            if (shownChatIds_.contains(row.chatId))
                continue;
            shownChatIds_.insert(row.chatId);
        }
        OfferFiles(row, true);
        WriteRow(row, ChatTimeText(row.date, today), true, false);
    }
    KeepParagraphFormat(below, belowFormat);
}

void TChatBox::KeepParagraphFormat(QTextCursor at, const QTextBlockFormat& format)
{
    // Rows written above a paragraph run into it before their line break splits them off, and
    // it would take their style.
    if (at.blockFormat() != format)
        at.setBlockFormat(format);
}

void TChatBox::WriteRow(const TChatBoxRow& row, const QString& time, bool olderPage, bool toEnd)
{
    QTextDocument* doc = historyView_->document();
    const int start = toEnd ? doc->characterCount() - 1 : historyView_->textCursor().position();
    WriteRowText(row, time, olderPage, toEnd);
    QTextCursor mark(doc);
    mark.setPosition(std::min(start + 1, doc->characterCount() - 1));
    rowMarks_.push_back({mark, row.sn, row.chatId});
}

void TChatBox::WriteRowText(const TChatBoxRow& row, const QString& time, bool olderPage, bool toEnd)
{
    if (row.system) {
        AppendChatText(historyView_, time + QStringLiteral("\r\n"), 1, toEnd);
        AppendChatText(historyView_, QLatin1Char(' ') + ShownBodyText(row.remark.trimmed()) + QStringLiteral(" \r\n"),
                       5, toEnd);
        return;
    }
    if (row.chatObj == 0 && row.status == kMsgStatusFailed) {
        AppendChatText(historyView_, HeaderText(row, time, olderPage) + QLatin1Char(' '), 0, toEnd);
        WriteFailedIcon(row, toEnd);
        AppendChatText(historyView_, QStringLiteral("\r\n"), 0, toEnd);
    } else {
        AppendChatText(historyView_, HeaderText(row, time, olderPage) + QStringLiteral("\r\n"),
                       row.chatObj != 0 ? 1 : 0, toEnd);
    }
    if (!row.remark.isEmpty())
        AppendChatMessageText(historyView_, row.remark, row.chatObj != 0, toEnd);
    WriteAttachments(row, olderPage, toEnd);
}

void TChatBox::WriteAttachments(const TChatBoxRow& row, bool olderPage, bool toEnd)
{
    const qsizetype count = std::max(row.attachmentCount, row.attachments.size());
    const bool received = row.chatObj != 0;
    // The rest of a message's files cost no line each: the file column lists them.
    const qsizetype written = std::min(count, std::min(row.attachments.size(), kMostFileLines));
    for (qsizetype i = 0; i < written; ++i) {
        const tagChatAttachment& file = row.attachments.at(i);
        const QString suffix = QLatin1Char('.') + QFileInfo(file.filename).suffix();
        const bool picture = IsImageFileName(suffix);
        const bool voice = suffix.toLower() == QStringLiteral(".amr");
        if (file.status == 1 && !file.pathfile.isEmpty()) {
            if (picture)
                AppendChatPicture(historyView_, file.pathfile, toEnd);
            else if (voice)
                AppendVoiceClip(historyView_, file.pathfile,
                                olderPage ? VoiceClipSeconds(0, file.size) : VoiceClipSeconds(file.flag, file.size),
                                toEnd);
            else
                AppendFileReceivedLines(historyView_, file.filename, file.pathfile, 0, links_, toEnd);
            continue;
        }
        if (!olderPage && picture) {
            ShowPicturePlaceholder(file.resid, toEnd);
            continue;
        }
        if (!olderPage && voice) {
            ShowVoicePlaceholder(file.resid, VoiceClipSeconds(file.flag, file.size), toEnd);
            continue;
        }
        const QString line =
            LoadResText(received ? 551 : 552).replace(QStringLiteral("%s"), IsolatedName(file.filename));
        AppendChatText(historyView_, line + QStringLiteral("\r\n"), 3, toEnd);
    }
    if (const qsizetype unlisted = count - written; unlisted > 0) {
        const QString line = LoadResText(received ? kMoreFilesReceivedText : kMoreFilesSentText)
                                 .replace(QStringLiteral("%d"), QString::number(unlisted));
        AppendChatText(historyView_, line + QStringLiteral("\r\n"), 3, toEnd);
    }
}

void TChatBox::OfferFiles(const TChatBoxRow& row, bool olderPage)
{
    const qsizetype count = std::max(row.attachmentCount, row.attachments.size());
    if (row.chatObj == 0 || count == 0)
        return;
    const auto offeredBefore = row.chatId.isEmpty() ? filesOffered_.cend() : filesOffered_.constFind(row.chatId);
    const bool filesOffered = offeredBefore != filesOffered_.cend();
    const bool mediaOffered = filesOffered && *offeredBefore;
    if (!row.chatId.isEmpty())
        filesOffered_[row.chatId] = mediaOffered || olderPage;
    QList<tagChatAttachment> offered;
    offered.reserve(row.attachments.size());
    const QString sender = GroupFileRows() ? HeaderText(row, QString(), olderPage).trimmed() : QString();
    qsizetype listed = 0;
    for (tagChatAttachment file : row.attachments) {
        const bool lined = listed < kMostFileLines;
        if (lined)
            ++listed;
        // A downloaded file opens from the history, or from the folder it went to.
        if (file.status == 1 && !file.pathfile.isEmpty())
            continue;
        file.reserved2 = row.date;
        file.reserved3 = sender;
        if (!lined) {
            if (!filesOffered)
                offered.append(std::move(file));
            continue;
        }
        const QString suffix = QLatin1Char('.') + QFileInfo(file.filename).suffix();
        const bool media = IsImageFileName(suffix) || suffix.toLower() == QStringLiteral(".amr");
        // A picture or clip written as a placeholder comes with its download; one that an
        // earlier writing showed so, read in again as a line, has no row yet.
        if (media ? olderPage && !mediaOffered : !filesOffered)
            offered.append(std::move(file));
    }
    if (!filesOffered && row.attachments.size() < count) {
        // The files the history does not list are read from the store a slice at a time.
        storedFiles_->Add(row.chatId, std::move(offered), int(row.attachments.size()), row.date, sender,
                          GroupFileRows());
        return;
    }
    if (offered.isEmpty())
        return;
    ShowFileList();
    TMsgBoxThread::Queue(GroupFileRows() ? TMsgBoxThread::kGroupFileRow : TMsgBoxThread::kPersonFileRow, offered,
                         fileRows_);
}

void TChatBox::ShowPicturePlaceholder(const QString& resId, bool toEnd)
{
    const int at = AppendChatText(historyView_, QString(), 3, toEnd);
    InsertOleImage(historyView_, ProgramDataFolder() + QStringLiteral("icon_chat_pic_none.gif"));
    AppendChatText(historyView_, QStringLiteral("\r\n"), 3, toEnd);
    placeholders_[resId].append(TRichAnchor(historyView_->document(), at, 1));
    StartDownload(std::make_shared<TDownloadPicThread>(Id(), resId, at, 1, LoadTicket::Of(downloads_)));
}

void TChatBox::ShowVoicePlaceholder(const QString& resId, int seconds, bool toEnd)
{
    const int at = AppendChatText(historyView_, QString(), 2, toEnd);
    InsertOleImage(historyView_, ProgramDataFolder() + QStringLiteral("icon_chat_voice_none.gif"));
    AppendChatText(historyView_, QStringLiteral("   \r\n"), 8, toEnd);
    placeholders_[resId].append(TRichAnchor(historyView_->document(), at, 1));
    StartDownload(std::make_shared<TDownloadVoiceThread>(Id(), resId, at, 3, seconds, LoadTicket::Of(downloads_)));
}

TRichAnchor TChatBox::TakePlaceholder(const QString& resId)
{
    auto it = placeholders_.find(resId);
    if (it == placeholders_.end())
        return {};
    TRichAnchor found;
    while (!it->isEmpty() && !found.IsValid())
        found = it->takeFirst();
    if (it->isEmpty())
        placeholders_.erase(it);
    return found;
}

void TChatBox::PictureArrived(WinMsgEvent& msg)
{
    const auto* picture = msg.payload.Get<tagDownloadedPicture>();
    if (!picture)
        return;
    const TRichAnchor at = TakePlaceholder(picture->resid);
    if (!at.IsValid() || picture->previewPath.isEmpty())
        return;
    auto record = std::make_shared<tagRedtPicParam>();
    record->Path = picture->picturePath;
    record->Kind = 0;
    ReplaceRichObject(historyView_, at, picture->previewPath, record);
}

void TChatBox::VoiceArrived(WinMsgEvent& msg)
{
    const auto* voice = msg.payload.Get<tagDownloadedVoice>();
    if (!voice)
        return;
    const TRichAnchor at = TakePlaceholder(voice->resid);
    if (!at.IsValid())
        return;
    auto record = std::make_shared<tagRedtPicParam>();
    record->Path = voice->amrPath;
    record->Kind = 1;
    if (!ReplaceRichObject(historyView_, at, ProgramDataFolder() + QStringLiteral("icon_chat_voice_down.gif"), record))
        return;
    const QTextCursor keep = historyView_->textCursor();
    ReplaceRichText(historyView_, at.Start() + 1, 3, VoiceClipLabel(voice->seconds));
    historyView_->setTextCursor(keep);
}

void TChatBox::Dispatch(WinMsgEvent& msg)
{
    namespace chatwnd = winmsg::chatwnd;
    switch (msg.msg) {
    case chatwnd::WM_TCPMSG_STATUS: WMTcpMsgStatus(msg); return;
    case chatwnd::WM_SENDFILE_DONE: WMChatFileSent(msg); return;
    case chatwnd::WM_TCPMSG_WRITTEN: WMTcpMsgWritten(msg); return;
    case chatwnd::kPictureDownloadedMsg: PictureArrived(msg); return;
    case chatwnd::kVoiceDownloadedMsg: VoiceArrived(msg); return;
    case chatwnd::kOwnMessageStoredMsg: OwnMessageStored(msg); return;
    case chatwnd::kRecvFileDoneMsg: WMRecvFileDone(msg); return;
    case chatwnd::MM_MCINOTIFY:
        if (msg.wParam == 1)
            StopVoice();
        return;
    default: TfmBaseP::Dispatch(msg);
    }
}
