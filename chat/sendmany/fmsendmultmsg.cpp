/*
 * Builds and drives a frame that sends one message to many recipients. The left column shows
 * either a contact picker or the group page, where a tree of groups leads to a list to tick.
 * Chosen entries travel as "id=name" lines into the chips on the right, above the log and the
 * input box. A tab click runs SwitchTab for the page and contents, then SelectTab for the look and
 * CurrentTab. Picker and chips come from factories and may be null, hence the tests before their
 * use. Server reads run behind a wait box and leave their results in shared records.
 */
#include "chat/sendmany/fmsendmultmsg.h"

#include "chat/boxes/sendkey.h"
#include "chat/emojipanel/emojipopup.h"
#include "chat/pictures/fmscreenshot.h"
#include "chat/pictures/frmwarnpiccompress.h"
#include "chat/pictures/sendpicture.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/emojiobjects.h"
#include "chat/sendmany/sendlistdelegate.h"
#include "chat/sendmany/sendmanyrules.h"
#include "chat/voice/frmvoiceprogress.h"
#include "core/base/checkstr.h"
#include "core/base/globals.h"
#include "core/base/intlrules.h"
#include "core/base/timeutil.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/seams/prompter.h"
#include "core/store/guidkey.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/recipienthooks.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/richtext/guardedtext.h"
#include "shell/richtext/richediturl.h"
#include "work/operations/groupops.h"
#include "work/workers/tcpnewsendfilethread.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSendMultMsgTopHeight = 41;
constexpr int kLeftWidth = 280;
constexpr int kInputHeight = 180;
constexpr int kToolBarHeight = 35;
// Counted in UTF-16 units of the box's plain text, so a character outside the basic plane takes
// two. Line breaks and emoji objects take one each.
constexpr int kMaxInput = 10000;
constexpr int kSplitterHeight = 2;

constexpr QColor kSendMultMsgFrameColour{236, 241, 245};
constexpr QColor kTabChosen{13, 111, 184};
constexpr QColor kTabOther{62, 58, 57};
constexpr QColor kLogColour{232, 232, 232};

// kRecordRole holds an id on tree nodes and list rows alike: a group's id in the tree, a group's
// or a member's id in the list. kNameRole is set on list rows; tree nodes keep the name as their
// text.
constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kKindRole = Qt::UserRole + 3;  // tree nodes: 0 top node, 1 managed, 2 joined

// Ids of texts in the resources. They are read through LoadResText, except kNoGroupsText, which
// goes through NothingText.
constexpr int kOkText = 100;
constexpr int kLoadingText = 109;
constexpr int kSelectAllText = 126;
constexpr int kRefreshText = 128;
constexpr int kSendMessageText = 141;
constexpr int kCopyText = 148;
constexpr int kPasteText = 149;
constexpr int kCardsTab = 305;
constexpr int kGroupsTab = 309;
constexpr int kEmotionHint = 394;
constexpr int kSendFileText = 395;
constexpr int kSendText = 397;
constexpr int kEnterText = 398;
constexpr int kCtrlEnterText = 399;
constexpr int kManagedGroups = 418;
constexpr int kJoinedGroups = 419;
constexpr int kNoGroupsText = 503;
constexpr int kVoiceHint = 725;
constexpr int kPictureHint = 732;
constexpr int kScreenHint = 745;
constexpr int kSendManyBackName = 5074;
constexpr int kSendManyCloseName = 5070;
constexpr int kSendManyMembersName = 501;
constexpr int kSendManyLogName = 5207;
constexpr int kSendManyInputName = 5298;

WaitBoxRun LoadingBox()
{
    WaitBoxRun run;
    run.text = LoadResText(kLoadingText);
    return run;
}

TImageButton* ImageButton(QWidget* parent, const char* name, const QString& normal, const QString& hover,
                          const QString& down, QSize size)
{
    // The braces list the hover picture before the normal one, unlike the parameters of this
    // function. Swapping them would show the button as hovered while it rests.
    auto* button = new TImageButton({hover, normal, down, {}, 0}, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(size);
    return button;
}

// The group tree's pictures by node kind: the group logo on the two top nodes, the default
// group photo on each group, as the groups page shows them.
QIcon GroupTreeIcon(int kind)
{
    return UntintedIcon(SkinPixmap(kind == 1       ? QStringLiteral("IDB_BITMAP_DEFAULTMSGGROUPPHOTO")
                                       : kind == 2 ? QStringLiteral("IDB_BITMAP_DEFAULTMSGFIXGRPPHOTO")
                                                   : QStringLiteral("IDB_PNG_DEFGRPLOGO")));
}

void Paint(QWidget* w, const QColor& colour)
{
    // A plain child widget shows its parent's background unless it fills its own, so the palette
    // colour alone would not be seen.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

// The id ends at the first "=", so "12=A=B" gives "12". A line without the sign is taken as an id
// as a whole.
QString IdOf(const QString& line)
{
    return line.section(u'=', 0, 0);
}

// Everything after the first "=" belongs to the name, so "12=A=B" gives "A=B" and a name may
// contain the sign, while an id may not. A line without it has an empty name.
QString NameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

}  // namespace

// Builds the widgets first, then what works on them, then the texts. The order matters: the popup
// needs emojiButton_, the send key needs input_, InitTexts sets texts on the send key and on
// widgets from all the Build methods, and SelectTab draws the underline by the caption widths that
// InitTexts settles.
TfmSendMultMsg::TfmSendMultMsg(QWidget* owner) : TfmBaseP(owner)
{
    resize(kWidth, kHeight);
    Paint(this, kSendMultMsgFrameColour);
    QFont yahei(QStringLiteral("微软雅黑"));
    yahei.setPixelSize(13);
    setFont(yahei);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildTop();
    // BuildTop keeps no pointer to its bar, so the bar is fetched by object name. The name here
    // and the one set there must stay the same, or a null widget goes into the layout.
    column->addWidget(findChild<QWidget*>(QStringLiteral("TopBar")));
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BuildLeft(body);
    row->addWidget(leftColumn_);
    auto* rightColumn = new QWidget(body);
    rightColumn->setObjectName(QStringLiteral("RightColumn"));
    BuildRight(rightColumn);
    row->addWidget(rightColumn, 1);
    column->addWidget(body, 1);

    // The function gives the upper edge of the input panel in this frame's coordinates, less the
    // splitter handle. It works the edge out on each call, because the user can drag the splitter
    // after the popup is made.
    emojiPopup_ = new TEmojiPopup(this, emojiButton_, kEmojiPopupRows,
                                  [this] { return inputPanel_->mapTo(this, QPoint(0, 0)).y() - kSplitterHeight; });
    connect(emojiPopup_, &TEmojiPopup::Picked, this, &TfmSendMultMsg::EmojiPicked);

    sendKey_ = new TSendKey(input_, this);
    connect(sendKey_, &TSendKey::SendRequested, this, &TfmSendMultMsg::SendInputText);
    // A key pressed in the input box closes the emoji panel, as a mouse press in it does through
    // eventFilter.
    connect(sendKey_, &TSendKey::KeyPressed, emojiPopup_, &TEmojiPopup::Hide);

    InitTexts();
    // InitTexts leaves CurrentTab at -1, so this call is not taken for a repeat and colours both
    // captions.
    SelectTab(0);
}

TfmSendMultMsg::~TfmSendMultMsg() = default;

// Places the back button and the tab strip by fixed coordinates instead of a layout. The two tabs
// and their divider have no captions or final places yet; InitTexts gives them both.
void TfmSendMultMsg::BuildTop()
{
    auto* topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("TopBar"));
    topBar->setFixedHeight(kSendMultMsgTopHeight);
    backButton_ = ImageButton(topBar, "BackButton", QStringLiteral("IDP_PNG_BACKDEF"), QStringLiteral("IDP_PNG_BACKON"),
                              QStringLiteral("IDP_PNG_BACKDOWN"), {50, 24});
    backButton_->move(12, 9);
    connect(backButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::BackClick);

    auto* strip = new QWidget(topBar);
    strip->setObjectName(QStringLiteral("TabStrip"));
    strip->setGeometry(120, 0, 210, 36);
    QFont tabFont(QStringLiteral("微软雅黑"));
    tabFont.setPixelSize(15);
    // The tag, 0 for contacts and 1 for groups, is what SwitchTab and SelectTab take. The font is
    // captured by reference, which holds because makeTab is called within this function only; the
    // click handler, which lives longer, copies just `this` and the tag.
    auto makeTab = [this, strip, &tabFont](const char* name, int tag) {
        auto* tab = new TLinkLabel(strip);
        tab->setObjectName(QString::fromLatin1(name));
        tab->setFont(tabFont);
        connect(tab, &QAbstractButton::clicked, this, [this, tag] { TabClick(tag); });
        return tab;
    };
    cardsTab_ = makeTab("CardsTab", 0);
    auto* tabDivider = new QLabel(QStringLiteral("|"), strip);
    tabDivider->setObjectName(QStringLiteral("TabDivider"));
    tabDivider->setStyleSheet(QStringLiteral("color: rgb(159,160,160);"));
    groupsTab_ = makeTab("GroupsTab", 1);
    tabUnderline_ = new QWidget(strip);
    tabUnderline_->setObjectName(QStringLiteral("TabUnderline"));
    Paint(tabUnderline_, kTabChosen);
}

// Puts the picker and the group panel into one column, where one of them is shown at a time. The
// group panel starts hidden, which matches tab 0 chosen at the end of the constructor. Inside it,
// a stacked widget holds the tree page and the list page.
void TfmSendMultMsg::BuildLeft(QWidget* parent)
{
    leftColumn_ = new QWidget(parent);
    leftColumn_->setObjectName(QStringLiteral("LeftColumn"));
    leftColumn_->setFixedWidth(kLeftWidth);
    auto* stack = new QVBoxLayout(leftColumn_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    pickerColumn_ = new QWidget(leftColumn_);
    pickerColumn_->setObjectName(QStringLiteral("PickerColumn"));
    auto* pickerBox = new QVBoxLayout(pickerColumn_);
    pickerBox->setContentsMargins(0, 0, 0, 0);
    picker_ = CreateRecipientPicker(pickerColumn_);
    if (picker_) {
        pickerBox->addWidget(picker_->Widget());
        // chips_ does not exist yet, since BuildRight runs after this. The handler therefore reads
        // the member when users are picked and must not capture its present value.
        picker_->OnUsersPicked = [this](const QStringList& lines) {
            if (chips_)
                chips_->AddUsers(lines);
        };
        picker_->OnAccount = [this](int kind, const QString& account) { AccountEntered(kind, account); };
    }
    stack->addWidget(pickerColumn_);

    groupPanel_ = new QWidget(leftColumn_);
    groupPanel_->setObjectName(QStringLiteral("GroupPanel"));
    Paint(groupPanel_, QColor(200, 202, 203));
    auto* groupBox = new QVBoxLayout(groupPanel_);
    groupBox->setContentsMargins(0, 0, 0, 0);
    groupPages_ = new QStackedWidget(groupPanel_);
    groupBox->addWidget(groupPages_);

    treePage_ = new QWidget(groupPages_);
    treePage_->setObjectName(QStringLiteral("TreePage"));
    auto* treeColumn = new QVBoxLayout(treePage_);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    treeColumn->setSpacing(0);
    auto* treeBar = new QWidget(treePage_);
    treeBar->setObjectName(QStringLiteral("TreeBar"));
    treeBar->setFixedHeight(40);
    auto* treeBarRow = new QHBoxLayout(treeBar);
    treeBarRow->setContentsMargins(8, 6, 8, 6);
    sendToTreeNodeButton_ = new TButtonLabel(treeBar);
    sendToTreeNodeButton_->setObjectName(QStringLiteral("SendToTreeNodeButton"));
    sendToTreeNodeButton_->SetAutoSizeEx(true);
    sendToTreeNodeButton_->SetMinWidth(68);
    sendToTreeNodeButton_->setFixedHeight(28);
    connect(sendToTreeNodeButton_, &TButtonLabel::OnClick, this, &TfmSendMultMsg::SendToTreeNodeClick);
    refreshButton_ = MakeRefreshButton(treeBar);
    refreshButton_->setObjectName(QStringLiteral("RefreshButton"));
    refreshButton_->setFixedSize(24, 24);
    connect(refreshButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::RefreshClick);
    treeBarRow->addWidget(sendToTreeNodeButton_);
    treeBarRow->addStretch(1);
    treeBarRow->addWidget(refreshButton_);
    treeColumn->addWidget(treeBar);
    groupTree_ = new QTreeWidget(treePage_);
    groupTree_->setObjectName(QStringLiteral("GroupTree"));
    groupTree_->setHeaderHidden(true);
    groupTree_->setIndentation(35);
    groupTree_->setIconSize({32, 32});
    groupTree_->setRootIsDecorated(false);
    groupTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupTree_->setMouseTracking(true);
    treeColumn->addWidget(groupTree_, 1);
    // Carries the failed state of a load; its Retry runs the same LoadGroupTree as the refresh
    // button.
    groupTreeState_ = new TListState(groupTree_);
    connect(groupTreeState_, &TListState::RetryClicked, this, &TfmSendMultMsg::LoadGroupTree);
    groupPages_->addWidget(treePage_);

    listPage_ = new QWidget(groupPages_);
    listPage_->setObjectName(QStringLiteral("ListPage"));
    auto* listColumn = new QVBoxLayout(listPage_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto* listBar = new QWidget(listPage_);
    listBar->setObjectName(QStringLiteral("ListBar"));
    listBar->setFixedHeight(32);
    Paint(listBar, Qt::white);
    selectAllBox_ = new QCheckBox(listBar);
    selectAllBox_->setObjectName(QStringLiteral("SelectAll"));
    selectAllBox_->move(8, 6);
    // Connected to clicked, which a change by code does not emit, so the setChecked in
    // CloseListClick does not run SelectAllClick.
    connect(selectAllBox_, &QCheckBox::clicked, this, &TfmSendMultMsg::SelectAllClick);
    addCheckedButton_ = new TButtonLabel(listBar);
    addCheckedButton_->setObjectName(QStringLiteral("AddCheckedButton"));
    addCheckedButton_->SetAutoSizeEx(true);
    addCheckedButton_->SetMinWidth(68);
    addCheckedButton_->setGeometry(120, 2, 68, 28);
    connect(addCheckedButton_, &TButtonLabel::OnClick, this, &TfmSendMultMsg::AddCheckedClick);
    closeListButton_ = ImageButton(listBar, "CloseListButton", QStringLiteral("IDB_PNG_QUORELVIEWCLOSEDEF"),
                                   QStringLiteral("IDB_PNG_QUORELVIEWCLOSEON"),
                                   QStringLiteral("IDB_PNG_QUORELVIEWCLOSEDOWN"), {24, 24});
    closeListButton_->move(245, 4);
    connect(closeListButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::CloseListClick);
    listColumn->addWidget(listBar);
    memberList_ = new QListView(listPage_);
    memberList_->setObjectName(QStringLiteral("MemberList"));
    listModel_ = new QStandardItemModel(memberList_);
    memberList_->setModel(listModel_);
    memberList_->setItemDelegate(new TSendListDelegate(memberList_));
    memberList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all, which matters with a long member list. A delegate
    // that gave rows different heights would break this.
    memberList_->setUniformItemSizes(true);
    // Flips the tick wherever on the row the click lands, so a second click takes it back.
    // AddCheckedClick reads these states later; nothing is added to the recipients here.
    connect(memberList_, &QListView::clicked, this, [this](const QModelIndex& index) {
        QStandardItem* item = listModel_->itemFromIndex(index);
        if (item)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    listColumn->addWidget(memberList_, 1);
    groupPages_->addWidget(listPage_);

    stack->addWidget(groupPanel_);
    groupPanel_->hide();
}

// Stacks the chips panel over a splitter with the log and the input. The chips panel has a fixed
// height that follows its contents, and the splitter takes what remains, so more rows of chips
// leave less room for the texts.
void TfmSendMultMsg::BuildRight(QWidget* rightColumn)
{
    auto* column = new QVBoxLayout(rightColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    chipsPanel_ = new QWidget(rightColumn);
    chipsPanel_->setObjectName(QStringLiteral("ChipsPanel"));
    chipsPanel_->setFixedHeight(35);
    auto* chipsBox = new QVBoxLayout(chipsPanel_);
    chipsBox->setContentsMargins(0, 0, 0, 0);
    chips_ = CreateRecipientChips(chipsPanel_);
    if (chips_) {
        chips_->SetColumns(5);
        // The chips report the height they need, and UserListHeightChanged turns it into the
        // height of the panel.
        chips_->OnHeight = [this](int height) { UserListHeightChanged(height); };
        chipsBox->addWidget(chips_->Widget());
    }
    // The chips flow over the width their panel has; it changes with the frame and when the
    // left column folds.
    chipsPanel_->installEventFilter(this);
    column->addWidget(chipsPanel_);

    auto* splitter = new QSplitter(Qt::Vertical, rightColumn);
    splitter->setObjectName(QStringLiteral("LogInputSplitter"));
    splitter->setHandleWidth(kSplitterHeight);
    splitter->setChildrenCollapsible(false);
    sentLog_ = new TRichEditURL(splitter);
    sentLog_->setObjectName(QStringLiteral("SentLog"));
    sentLog_->setReadOnly(true);
    sentLog_->setFrameShape(QFrame::NoFrame);
    // With the bar always there, the text keeps its line width when the log outgrows the view.
    sentLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette logPaper = sentLog_->palette();
    logPaper.setColor(QPalette::Base, kLogColour);
    sentLog_->setPalette(logPaper);
    // This policy makes the menu from the widget's own actions in place of the standard one, so
    // the log offers Copy alone.
    sentLog_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyLog = new QAction(LoadResText(kCopyText), sentLog_);
    connect(copyLog, &QAction::triggered, sentLog_, &QTextEdit::copy);
    sentLog_->addAction(copyLog);
    // A text edit gets its mouse presses on the viewport, so a filter on the edit itself would not
    // see them.
    sentLog_->viewport()->installEventFilter(this);

    inputPanel_ = new QWidget(splitter);
    inputPanel_->setObjectName(QStringLiteral("InputPanel"));
    inputPanel_->setMinimumHeight(120);
    auto* inputColumn = new QVBoxLayout(inputPanel_);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->setSpacing(0);
    BuildToolBar(inputPanel_);
    inputColumn->addWidget(inputPanel_->findChild<QWidget*>(QStringLiteral("ToolBar")));
    input_ = new TGuardedTextEdit(inputPanel_);
    input_->setObjectName(QStringLiteral("Input"));
    // Rich text is taken in as plain text, so pasted fonts and colours do not get into the
    // message. Emoji come in as objects through EmojiPicked.
    input_->setAcceptRichText(false);
    input_->setFrameShape(QFrame::NoFrame);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(16);
    input_->setFont(tahoma);
    QPalette inputPaper = input_->palette();
    inputPaper.setColor(QPalette::Base, Qt::white);
    input_->setPalette(inputPaper);
    input_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyInput = new QAction(LoadResText(kCopyText), input_);
    auto* pasteInput = new QAction(LoadResText(kPasteText), input_);
    connect(copyInput, &QAction::triggered, input_, &QTextEdit::copy);
    connect(pasteInput, &QAction::triggered, input_, &QTextEdit::paste);
    input_->addAction(copyInput);
    input_->addAction(pasteInput);
    // Tab goes on to the buttons below, so the frame can be driven from the keyboard.
    input_->setTabChangesFocus(true);
    input_->viewport()->installEventFilter(this);
    connect(input_, &QTextEdit::textChanged, this, [this] {
        // The box holds at most kMaxInput characters; a paste beyond is cut.
        const QString text = input_->toPlainText();
        // The cut is made at the end of the text, wherever the paste went in: 10005 characters
        // lose their last 5. The removal emits textChanged again, and that second pass finds the
        // length within the limit and stops.
        if (text.size() > kMaxInput) {
            QTextCursor c(input_->document());
            c.setPosition(kMaxInput);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
    });
    inputColumn->addWidget(input_, 1);

    auto* sendBar = new QWidget(inputPanel_);
    sendBar->setObjectName(QStringLiteral("SendBar"));
    auto* sendRow = new QHBoxLayout(sendBar);
    sendRow->setContentsMargins(0, 4, 12, 8);
    sendRow->setSpacing(0);
    sendRow->addStretch(1);
    auto* sendButtons = new QWidget(sendBar);
    sendButtons->setObjectName(QStringLiteral("SendButtons"));
    // The width is the 70 of the send button plus the 22 of the arrow beside it, so the two touch
    // and look like one button. A change to either size must be made here and in the arrow's
    // position too.
    sendButtons->setFixedSize(92, 30);
    sendButton_ = ImageButton(sendButtons, "SendButton", QStringLiteral("IDP_PNG_SENDMSG"),
                              QStringLiteral("IDP_PNG_SENDMSGON"), QStringLiteral("IDP_PNG_SENDMSGDOWN"), {70, 30});
    sendButton_->move(0, 0);
    // Light text on the skin's blue send button, in every state of the button.
    SetTextColour(sendButton_, Qt::white);
    connect(sendButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::SendInputText);
    sendKeyButton_ = ImageButton(sendButtons, "SendKeyButton", QStringLiteral("IDP_PNG_XIALA"),
                                 QStringLiteral("IDP_PNG_XIALAON"), QStringLiteral("IDP_PNG_XIALADOWN"), {22, 30});
    sendKeyButton_->move(70, 0);
    connect(sendKeyButton_, &QAbstractButton::clicked, this, [this] { sendKey_->PopUpBelow(sendButton_); });
    sendRow->addWidget(sendButtons);
    inputColumn->addWidget(sendBar);

    // Both widgets are already children of the splitter. Adding them in this order makes the log
    // index 0 and the input index 1, on which the stretch factor and the sizes below rely.
    splitter->addWidget(sentLog_);
    splitter->addWidget(inputPanel_);
    splitter->setStretchFactor(0, 1);
    // The log starts with the frame's height less the top bar (41), the chips panel (35) and the
    // input (180). Later growth goes to the log, which has the stretch.
    splitter->setSizes({kHeight - kSendMultMsgTopHeight - 35 - kInputHeight, kInputHeight});
    column->addWidget(splitter, 1);
}

// Makes the row of buttons above the input. The bar is kept in no member: BuildRight finds it
// under the name "ToolBar" straight after this call, so the two names must agree.
void TfmSendMultMsg::BuildToolBar(QWidget* parent)
{
    auto* toolBar = new QWidget(parent);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setFixedHeight(kToolBarHeight);
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QSize size{34, 35};
    emojiButton_ = ImageButton(toolBar, "EmojiButton", QStringLiteral("IDP_PNG_EMOTION"),
                               QStringLiteral("IDP_PNG_EMOTIONON"), QStringLiteral("IDP_PNG_EMOTIONDOWN"), size);
    fileButton_ = ImageButton(toolBar, "FileButton", QStringLiteral("IDP_PNG_SENDFILE"),
                              QStringLiteral("IDP_PNG_SENDFILEON"), QStringLiteral("IDP_PNG_SENDFILEDOWN"), size);
    pictureButton_ =
        ImageButton(toolBar, "PictureButton", QStringLiteral("IDP_PNG_MSG_SENDPICDEF"),
                    QStringLiteral("IDP_PNG_MSG_SENDPICON"), QStringLiteral("IDP_PNG_MSG_SENDPICDOWN"), size);
    voiceButton_ =
        ImageButton(toolBar, "VoiceButton", QStringLiteral("IDP_PNG_RECORDVOICE"),
                    QStringLiteral("IDP_PNG_RECORDVOICEON"), QStringLiteral("IDP_PNG_RECORDVOICEDOWN"), size);
    screenshotButton_ =
        ImageButton(toolBar, "ScreenshotButton", QStringLiteral("IDB_PNG_SCREENCUTDEF"),
                    QStringLiteral("IDB_PNG_SCREENCUTON"), QStringLiteral("IDB_PNG_SCREENCUTDOWN"), size);
    connect(emojiButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ToggleEmojiPanel);
    connect(fileButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ChooseFileToSend);
    connect(pictureButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ChoosePictureToSend);
    connect(voiceButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::RecordVoice);
    connect(screenshotButton_, &QAbstractButton::clicked, this, &TfmSendMultMsg::TakeScreenshot);
    // The order in this list is the order from left to right; the stretch added after it keeps the
    // buttons together at the left edge.
    for (QWidget* image : {emojiButton_, fileButton_, pictureButton_, voiceButton_, screenshotButton_})
        row->addWidget(image);
    row->addStretch(1);
}

// Sets captions, hints and accessible names, then places what depends on the width of a text. A
// caption has to be set and its widget resized before the neighbour is placed, so the order of
// these steps must be kept.
void TfmSendMultMsg::InitTexts()
{
    sendKey_->SetTexts(LoadResText(kEnterText), LoadResText(kCtrlEnterText));
    refreshButton_->setToolTip(LoadResText(kRefreshText));
    backButton_->setAccessibleName(LoadResText(kSendManyBackName));
    closeListButton_->setAccessibleName(LoadResText(kSendManyCloseName));
    sendKeyButton_->setAccessibleName(LoadResText(kEnterText) + u'/' + LoadResText(kCtrlEnterText));
    groupTree_->setAccessibleName(LoadResText(kGroupsTab));
    memberList_->setAccessibleName(LoadResText(kSendManyMembersName));
    sentLog_->setAccessibleName(LoadResText(kSendManyLogName));
    input_->setAccessibleName(LoadResText(kSendManyInputName));
    emojiButton_->setToolTip(LoadResText(kEmotionHint));
    fileButton_->setToolTip(LoadResText(kSendFileText));
    pictureButton_->setToolTip(LoadResText(kPictureHint));
    voiceButton_->setToolTip(LoadResText(kVoiceHint));
    screenshotButton_->setToolTip(LoadResText(kScreenHint));
    sendButton_->SetCaption(LoadResText(kSendText));
    sendToTreeNodeButton_->SetCaption(LoadResText(kSendMessageText));
    // Sits in a layout, which would give a button without a size hint no width at all.
    sendToTreeNodeButton_->setFixedWidth(sendToTreeNodeButton_->width());
    addCheckedButton_->SetCaption(LoadResText(kOkText));
    selectAllBox_->setText(LoadResText(kSelectAllText));
    selectAllBox_->adjustSize();
    // The button stays at x 120 unless a long caption of the check box needs the room. A box whose
    // right edge is at 90 leaves it there, since 102 is less; one ending at 130 moves it to 142.
    addCheckedButton_->move(std::max(addCheckedButton_->x(), selectAllBox_->geometry().right() + 12),
                            addCheckedButton_->y());

    cardsTab_->SetCaption(LoadResText(kCardsTab));
    groupsTab_->SetCaption(LoadResText(kGroupsTab));
    cardsTab_->adjustSize();
    groupsTab_->adjustSize();
    auto* tabDivider = cardsTab_->parentWidget()->findChild<QLabel*>(QStringLiteral("TabDivider"));
    cardsTab_->move(10, 4);
    tabDivider->adjustSize();
    // Each piece is placed from the right edge of the one before it, so long captions do not
    // overlap. With the first tab at 10 and 60 wide, right() is 69 and the divider goes to 79.
    tabDivider->move(cardsTab_->geometry().right() + 10, 6);
    groupsTab_->move(tabDivider->geometry().right() + 10, 4);
    tabUnderline_->setGeometry(cardsTab_->x(), 30, cardsTab_->width(), 3);
    // No tab counts as chosen now, so the next SelectTab cannot return early and sets the colours
    // and underline afresh.
    CurrentTab = -1;
}

// Moves the underline, colours the captions and records the choice in CurrentTab. It touches
// neither the pages nor SendMode, so callers that use it without SwitchTab show the right page
// themselves, as SetCardRecipients and SetGroupList do.
void TfmSendMultMsg::SelectTab(int tag)
{
    if (tag == CurrentTab)
        return;
    CurrentTab = tag;
    TLinkLabel* chosen = TabLabel(tag);
    tabUnderline_->setGeometry(chosen->x(), 30, chosen->width(), 3);
    for (int t : {0, 1}) {
        const QColor c = t == CurrentTab ? kTabChosen : kTabOther;
        SetTextColour(TabLabel(t), c);
        // The hover colour equals the resting one, so a caption does not change under the mouse.
        TabLabel(t)->SetHoverColour(c);
    }
}

// Compares with CurrentTab but leaves it to SelectTab to change; called in the other order it
// would see the new tab as current and return without showing its page. A click on the tab already
// open does nothing, so the draft and the recipients survive it. A real change clears both.
void TfmSendMultMsg::SwitchTab(int index)
{
    if (index == CurrentTab)
        return;
    if (index == 0) {
        SendMode = SendTo::Contacts;
        pickerColumn_->show();
        groupPanel_->hide();
        ClearInput();
        return;
    }
    pickerColumn_->hide();
    groupPanel_->show();
    ShowListPage(false);
    ClearInput();
    listModel_->clear();
    // After any load the two top nodes are there, even if no group came, so coming back to this
    // tab does not ask the server again. The refresh button does.
    if (groupTree_->topLevelItemCount() == 0)
        LoadGroupTree();
}

void TfmSendMultMsg::TabClick(int tag)
{
    SwitchTab(tag);
    SelectTab(tag);
}

void TfmSendMultMsg::ShowListPage(bool list)
{
    groupPages_->setCurrentWidget(list ? listPage_ : treePage_);
}

// Empties the draft, the log and the recipients together, and brings back a folded left column.
// Callers that want to set recipients must add them after this call.
void TfmSendMultMsg::ClearInput()
{
    input_->clear();
    sentLog_->clear();
    if (chips_)
        chips_->Clear();
    // isVisibleTo tells whether the column would show if the frame did. A column that is unseen
    // merely because the frame is not shown yet is therefore not mistaken for a folded one.
    if (!leftColumn_->isVisibleTo(this))
        leftColumn_->show();
}

// Shows the picker directly as well, because SwitchTab returns at once when the contacts tab is
// current. In that case the draft and recipients stay; coming from the group tab, SwitchTab clears
// them.
void TfmSendMultMsg::ShowCardTab()
{
    pickerColumn_->show();
    groupPanel_->hide();
    SwitchTab(0);
    SelectTab(0);
}

// Does without SwitchTab, so the old draft, log and recipients go even when the contacts tab is
// already open. The new lines are added last, because ClearInput empties the chips.
void TfmSendMultMsg::SetCardRecipients(const QStringList& lines)
{
    SelectTab(0);
    SendMode = SendTo::Contacts;
    pickerColumn_->show();
    groupPanel_->hide();
    ClearInput();
    if (chips_)
        chips_->AddUsers(lines);
}

// Opens the group tab on its list page with one unticked row for each "id=name" line. The lines
// are not recipients yet: the user ticks rows, and AddCheckedClick passes them to the chips. Rows
// from an earlier list are dropped first.
void TfmSendMultMsg::SetGroupList(const QStringList& lines)
{
    SelectTab(1);
    SendMode = SendTo::Groups;
    pickerColumn_->hide();
    groupPanel_->show();
    ShowListPage(true);
    ClearInput();
    listModel_->clear();
    for (const QString& line : lines) {
        auto* item = new QStandardItem(NameOf(line));
        item->setData(IdOf(line), kRecordRole);
        item->setData(NameOf(line), kNameRole);
        // The row's click ticks it; a check box the view ticked as well would
        // take a click on the box back at once.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        // Qt draws a tool tip that looks like markup as rich text, so the name goes through
        // PlainToolTip.
        item->setToolTip(PlainToolTip(NameOf(line)));
        listModel_->appendRow(item);
    }
}

// Takes the first line as the group itself and the rest as its members. From "7=G", "1=A" and
// "2=B" the id 7 goes to HeldGroupId and two rows appear. An empty list leaves HeldGroupId as it
// was and shows no rows.
void TfmSendMultMsg::SetGroupListKeepFirst(QStringList lines)
{
    if (!lines.isEmpty())
        HeldGroupId = IdOf(lines.takeFirst());
    SetGroupList(lines);
    // Must follow SetGroupList, which sets the mode to Groups itself.
    SendMode = SendTo::GroupMembers;
}

// Sends the file at `path` to the recipients chosen now. When GetRecipients gives no value,
// nothing is uploaded.
void TfmSendMultMsg::AddFile(const QString& path)
{
    if (const auto ids = GetRecipients())
        UploadAndSendFile(path, *ids);
}

void TfmSendMultMsg::BackClick()
{
    if (OnBack)
        OnBack();
}

void TfmSendMultMsg::UserListHeightChanged(int height)
{
    chipsPanel_->setFixedHeight(UserListPanelHeight(height));
}

// Adds an entered account as a recipient, with the trimmed account as the id and its formatted
// text as the name. The kind is not looked at, and input that is blank after trimming adds
// nothing.
void TfmSendMultMsg::AccountEntered(int, const QString& account)
{
    const QString trimmed = account.trimmed();
    if (!trimmed.isEmpty() && chips_)
        chips_->AddUsers({trimmed + u'=' + FormatAccountText(trimmed)});
}

// --- group tab -----------------------------------------------------------------------------

void TfmSendMultMsg::LoadGroupTree()
{
    groupTree_->setFocus();
    // The old nodes and groups_ go before the read starts, so a load that fails leaves no groups
    // of an earlier one on show.
    groupTree_->clear();
    groups_.clear();
    auto* managed = new QTreeWidgetItem(groupTree_, {LoadResText(kManagedGroups)});
    auto* joined = new QTreeWidgetItem(groupTree_, {LoadResText(kJoinedGroups)});
    managed->setIcon(0, GroupTreeIcon(0));
    joined->setIcon(0, GroupTreeIcon(0));
    // Kind 0 is what SendToTreeNodeClick goes by to tell a top node, which offers its groups, from
    // a group, which offers its members.
    managed->setData(0, kKindRole, 0);
    joined->setData(0, kKindRole, 0);

    // The record is shared with the thread, so it stays alive for the thread even if this function
    // returns first.
    auto record = std::make_shared<tagEnumGroups>();
    auto thread = GroupOps::EnumGroups(record);
    const bool ended = RunOperation(thread, LoadingBox());
    // A wait that ended first leaves the record to its thread. The service's word that there is no
    // group is its 0 without a list.
    const tagGroupLists* lists = ended ? &record->result : nullptr;
    const int code = lists ? lists->groupsCode : kResultRequestFailed;
    // The last argument is true just when a list came and has entries. An ended wait with an error
    // code and one without a list can thus be told apart.
    const ListRead read = ListReadOf(ended, code, lists && lists->groups && !lists->groups->empty());
    // Groups that did not come are not "no groups": the tree says so, with Retry.
    if (read == ListRead::Failed)
        groupTreeState_->ShowFailed(code);
    else
        groupTreeState_->ShowRows();
    if (read == ListRead::Rows) {
        for (const auto& g : *lists->groups)
            groups_.append(*g);
        // Both nodes are filled from the same list; GroupsOfKind picks the managed groups for 1
        // and the joined ones for 2.
        FillGroupNodes(managed, groups_, 1);
        FillGroupNodes(joined, groups_, 2);
    }
    ReloginIfSessionExpired(code);
    // The box appears for a user without groups; a failed read has been reported in the tree
    // already and gets no box.
    if (read == ListRead::Empty)
        ShowInfoBox(this, QString(), NothingText(kNoGroupsText), 0);
    groupTree_->expandAll();
    // Clearing the tree left no current node. Making the first one current gives the send button
    // above the tree a node to work on.
    groupTree_->setCurrentItem(managed);
    groupTree_->scrollToTop();
}

void TfmSendMultMsg::RefreshClick()
{
    LoadGroupTree();
}

void TfmSendMultMsg::FillGroupNodes(QTreeWidgetItem* node, const QList<tagEnumGroupParam>& groups, int kind)
{
    // takeChildren detaches the children and hands them to the caller, so they are deleted here. A
    // node filled again therefore holds no doubles.
    qDeleteAll(node->takeChildren());
    for (const tagEnumGroupParam& g : GroupsOfKind(groups, kind)) {
        auto* child = new QTreeWidgetItem(node, {g.groupname});
        child->setData(0, kRecordRole, g.groupid);
        child->setData(0, kKindRole, kind);
        child->setIcon(0, GroupTreeIcon(kind));
    }
}

// Searches the loaded groups first and then the rows of the list page, which may have been filled
// by SetGroupList without the tree ever being loaded. The rows can also be members, so a member's
// id finds the member's name. An unknown id gives an empty string.
QString TfmSendMultMsg::GroupName(const QString& id) const
{
    for (const tagEnumGroupParam& g : groups_) {
        if (g.groupid == id)
            return g.groupname;
    }
    for (int i = 0; i < listModel_->rowCount(); ++i) {
        if (listModel_->item(i)->data(kRecordRole).toString() == id)
            return listModel_->item(i)->data(kNameRole).toString();
    }
    return {};
}

// Opens the list page for the current node: a top node lists its groups, a group lists its
// members. SendMode ends as Groups in the first case and GroupMembers in the second. Without a
// current node nothing happens.
void TfmSendMultMsg::SendToTreeNodeClick()
{
    QTreeWidgetItem* node = groupTree_->currentItem();
    if (!node)
        return;
    if (node->data(0, kKindRole).toInt() == 0) {
        // A top node: its groups, each to be ticked; a node without groups offers nothing.
        if (node->childCount() == 0)
            return;
        QStringList lines;
        for (int i = 0; i < node->childCount(); ++i)
            lines << node->child(i)->data(0, kRecordRole).toString() + u'=' + node->child(i)->text(0);
        SetGroupList(lines);
        return;
    }
    const QString groupId = node->data(0, kRecordRole).toString();
    // The group goes in as the first line because SetGroupListKeepFirst takes that line off again
    // and holds its id.
    QStringList lines{groupId + u'=' + node->text(0)};
    int count = 0;
    if (const auto members = FetchGroupMembers(count, groupId)) {
        // The user is a member of his groups, but not a recipient of his own message.
        for (const tagEnumGroupMemberParam& m : *members)
            if (m.userid != g_UserInfo.UserId())
                lines << m.id + u'=' + m.name101;
    }
    // Runs after a failed fetch too: the list then opens without rows, and the group's id is held
    // all the same.
    SetGroupListKeepFirst(lines);
}

// Reads the members of a group behind the wait box. The result is empty when the wait did not end
// with the thread's work or no list came, and an empty list when the service sent one without
// entries. `count` receives the service's total, and keeps the caller's value if the wait broke
// off.
std::optional<QList<tagEnumGroupMemberParam>> TfmSendMultMsg::FetchGroupMembers(int& count, const QString& groupId)
{
    auto record = std::make_shared<tagGroupMemberParam>();
    record->groupId = groupId;
    auto thread = GroupOps::EnumMembers(record);
    std::optional<QList<tagEnumGroupMemberParam>> members;
    if (RunOperation(thread, LoadingBox())) {
        count = record->total;
        if (record->result) {
            members.emplace();
            for (const auto& m : *record->result)
                members->append(*m);
        }
    }
    // Checked apart from the members, so an error is shown whether or not a list came. An expired
    // session then leads on to a new login.
    if (const int code = thread->ResultCode(); code != 0) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
    }
    return members;
}

// Gives all rows the state of the box, so unticking it unticks them too. It does not work the
// other way: ticking rows one by one leaves the box as it is.
void TfmSendMultMsg::SelectAllClick()
{
    const Qt::CheckState state = selectAllBox_->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < listModel_->rowCount(); ++i)
        listModel_->item(i)->setCheckState(state);
}

// Puts the ticked rows back into "id=name" form, the one SetGroupList took them from, and hands
// them to the chips in list order. The ticks stay, and with none set the chips are not called.
void TfmSendMultMsg::AddCheckedClick()
{
    QStringList lines;
    for (int i = 0; i < listModel_->rowCount(); ++i) {
        const QStandardItem* item = listModel_->item(i);
        if (item->checkState() == Qt::Checked)
            lines << item->data(kRecordRole).toString() + u'=' + item->data(kNameRole).toString();
    }
    if (chips_ && !lines.isEmpty())
        chips_->AddUsers(lines);
}

// Goes back from the list to the tree and drops the recipients, draft and log with it. The box is
// unticked so that the next list does not open with it set over unticked rows.
void TfmSendMultMsg::CloseListClick()
{
    ShowListPage(false);
    ClearInput();
    selectAllBox_->setChecked(false);
    listModel_->clear();
    // The list page can be opened by SetGroupList without a visit to the tree, which is then still
    // empty and gets its first load here.
    if (groupTree_->topLevelItemCount() == 0)
        LoadGroupTree();
}

// --- emoji, keys and mouse -----------------------------------------------------------------

void TfmSendMultMsg::ToggleEmojiPanel()
{
    emojiPopup_->Toggle();
}

QWidget* TfmSendMultMsg::EmojiHolder() const
{
    return emojiPopup_->Holder();
}

void TfmSendMultMsg::EmojiPicked(const QString& key)
{
    InsertEmoji(input_, key, true);
    // The focus goes to the input so that the user can type on after the emoji.
    input_->setFocus();
}

void TfmSendMultMsg::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    // The popup's place depends on where the input panel lies, and that moves with the frame, so
    // an open popup is placed again. The pointer is tested because the frame has a size before the
    // popup is made.
    if (emojiPopup_ && emojiPopup_->IsOpen())
        emojiPopup_->Place();
}

// What no button reports: the chips panel's width and a press in either text (closes the emoji
// panel).
bool TfmSendMultMsg::eventFilter(QObject* obj, QEvent* e)
{
    // Reacts to a new width alone. The height of this panel is set from the chips' own report, so
    // laying them out again for a new height could go round in a circle.
    if (obj == chipsPanel_ && e->type() == QEvent::Resize && chips_
        && static_cast<QResizeEvent*>(e)->oldSize().width() != chipsPanel_->width())
        chips_->Relayout();
    // The pointers are read for a mouse press alone, which cannot come before the constructor has
    // set them.
    if (e->type() == QEvent::MouseButtonPress && (obj == input_->viewport() || obj == sentLog_->viewport()))
        emojiPopup_->Hide();
    // The press is passed on and not swallowed here, so a click in a text can close the panel and
    // place the caret at once.
    return TfmBaseP::eventFilter(obj, e);
}
