#include "chat/sendmany/fmsendmultmsg.h"

#include "chat/boxes/sendkey.h"
#include "chat/emojipanel/emojipanel.h"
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
#include "core/seams/prompter.h"
#include "core/store/guidkey.h"
#include "core/text/infobox.h"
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
constexpr int kMaxInput = 10000;
constexpr int kEmojiHeight = 300;
constexpr int kSplitterHeight = 2;

constexpr QColor kSendMultMsgFrameColour{236, 241, 245};
constexpr QColor kTabChosen{13, 111, 184};
constexpr QColor kTabOther{62, 58, 57};
constexpr QColor kLogColour{232, 232, 232};

constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kKindRole = Qt::UserRole + 3;  // tree nodes: 0 top node, 1 managed, 2 joined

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

constexpr int kSessionExpired = -903;

WaitBoxRun LoadingBox()
{
    WaitBoxRun run;
    run.text = LoadResText(kLoadingText);
    return run;
}

TImageButton* ImageButton(QWidget* parent, const char* name, const QString& normal, const QString& hover,
                          const QString& down, QSize size)
{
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
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

QString IdOf(const QString& line)
{
    return line.section(u'=', 0, 0);
}

QString NameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

}  // namespace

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
    column->addWidget(findChild<QWidget*>(QStringLiteral("Panel6")));
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BuildLeft(body);
    row->addWidget(panel7_);
    auto* panel5 = new QWidget(body);
    panel5->setObjectName(QStringLiteral("Panel5"));
    BuildRight(panel5);
    row->addWidget(panel5, 1);
    column->addWidget(body, 1);

    panel9_ = new QWidget(this);
    panel9_->setObjectName(QStringLiteral("Panel9"));
    panel9_->resize(TfmEmojiPanel::FittingWidth(), kEmojiHeight);
    fmEmojiPanel1_ = new TfmEmojiPanel(panel9_);
    fmEmojiPanel1_->setGeometry(0, 0, TfmEmojiPanel::FittingWidth(), kEmojiHeight);
    fmEmojiPanel1_->OnRequest = [this](TFrameRequest& request) { EmojiChosen(request); };
    panel9_->hide();

    sendKey_ = new TSendKey(richEdit1_, this);
    connect(sendKey_, &TSendKey::SendRequested, this, &TfmSendMultMsg::ImageSendmsgClick);
    connect(sendKey_, &TSendKey::KeyPressed, panel9_, &QWidget::hide);

    InitTexts();
    SelectTab(0);
}

TfmSendMultMsg::~TfmSendMultMsg() = default;

void TfmSendMultMsg::BuildTop()
{
    auto* panel6 = new QWidget(this);
    panel6->setObjectName(QStringLiteral("Panel6"));
    panel6->setFixedHeight(kSendMultMsgTopHeight);
    image2_ = ImageButton(panel6, "Image2", QStringLiteral("IDP_PNG_BACKDEF"), QStringLiteral("IDP_PNG_BACKON"),
                          QStringLiteral("IDP_PNG_BACKDOWN"), {50, 24});
    image2_->move(12, 9);
    connect(image2_, &QAbstractButton::clicked, this, &TfmSendMultMsg::Image2Click);

    auto* strip = new QWidget(panel6);
    strip->setObjectName(QStringLiteral("Paneltoptitletab"));
    strip->setGeometry(120, 0, 210, 36);
    QFont tabFont(QStringLiteral("微软雅黑"));
    tabFont.setPixelSize(15);
    auto makeTab = [this, strip, &tabFont](const char* name, int tag) {
        auto* tab = new TLinkLabel(strip);
        tab->setObjectName(QString::fromLatin1(name));
        tab->setFont(tabFont);
        connect(tab, &QAbstractButton::clicked, this, [this, tag] { Labellink1Click(tag); });
        return tab;
    };
    labellink1_ = makeTab("Labellink1", 0);
    auto* label5 = new QLabel(QStringLiteral("|"), strip);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setStyleSheet(QStringLiteral("color: rgb(159,160,160);"));
    labellink2_ = makeTab("Labellink2", 1);
    panelunderline_ = new QWidget(strip);
    panelunderline_->setObjectName(QStringLiteral("Panelunderline"));
    Paint(panelunderline_, kTabChosen);
}

void TfmSendMultMsg::BuildLeft(QWidget* parent)
{
    panel7_ = new QWidget(parent);
    panel7_->setObjectName(QStringLiteral("Panel7"));
    panel7_->setFixedWidth(kLeftWidth);
    auto* stack = new QVBoxLayout(panel7_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    panelUserNew_ = new QWidget(panel7_);
    panelUserNew_->setObjectName(QStringLiteral("PanelUserNew"));
    auto* pickerBox = new QVBoxLayout(panelUserNew_);
    pickerBox->setContentsMargins(0, 0, 0, 0);
    picker_ = CreateRecipientPicker(panelUserNew_);
    if (picker_) {
        pickerBox->addWidget(picker_->Widget());
        picker_->OnUsersPicked = [this](const QStringList& lines) {
            if (chips_)
                chips_->AddUsers(lines);
        };
        picker_->OnAccount = [this](int kind, const QString& account) { AccountEntered(kind, account); };
    }
    stack->addWidget(panelUserNew_);

    panel14_ = new QWidget(panel7_);
    panel14_->setObjectName(QStringLiteral("Panel14"));
    Paint(panel14_, QColor(200, 202, 203));
    auto* groupBox = new QVBoxLayout(panel14_);
    groupBox->setContentsMargins(0, 0, 0, 0);
    groupPages_ = new QStackedWidget(panel14_);
    groupBox->addWidget(groupPages_);

    panel20_ = new QWidget(groupPages_);
    panel20_->setObjectName(QStringLiteral("Panel20"));
    auto* treeColumn = new QVBoxLayout(panel20_);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    treeColumn->setSpacing(0);
    auto* panel21 = new QWidget(panel20_);
    panel21->setObjectName(QStringLiteral("Panel21"));
    panel21->setFixedHeight(40);
    auto* bar21 = new QHBoxLayout(panel21);
    bar21->setContentsMargins(8, 6, 8, 6);
    label6_ = new TButtonLabel(panel21);
    label6_->setObjectName(QStringLiteral("Label6"));
    label6_->SetAutoSizeEx(true);
    label6_->SetMinWidth(68);
    label6_->setFixedHeight(28);
    connect(label6_, &TButtonLabel::OnClick, this, &TfmSendMultMsg::Label6Click);
    image1_ = MakeRefreshButton(panel21);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(24, 24);
    connect(image1_, &QAbstractButton::clicked, this, &TfmSendMultMsg::Image1Click);
    bar21->addWidget(label6_);
    bar21->addStretch(1);
    bar21->addWidget(image1_);
    treeColumn->addWidget(panel21);
    treeView1_ = new QTreeWidget(panel20_);
    treeView1_->setObjectName(QStringLiteral("TreeView1"));
    treeView1_->setHeaderHidden(true);
    treeView1_->setIndentation(35);
    treeView1_->setIconSize({32, 32});
    treeView1_->setRootIsDecorated(false);
    treeView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeView1_->setMouseTracking(true);
    treeColumn->addWidget(treeView1_, 1);
    groupPages_->addWidget(panel20_);

    panel19_ = new QWidget(groupPages_);
    panel19_->setObjectName(QStringLiteral("Panel19"));
    auto* listColumn = new QVBoxLayout(panel19_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto* panel16 = new QWidget(panel19_);
    panel16->setObjectName(QStringLiteral("Panel16"));
    panel16->setFixedHeight(32);
    Paint(panel16, Qt::white);
    checkBox1_ = new QCheckBox(panel16);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    checkBox1_->move(8, 6);
    connect(checkBox1_, &QCheckBox::clicked, this, &TfmSendMultMsg::CheckBox1Click);
    label4_ = new TButtonLabel(panel16);
    label4_->setObjectName(QStringLiteral("Label4"));
    label4_->SetAutoSizeEx(true);
    label4_->SetMinWidth(68);
    label4_->setGeometry(120, 2, 68, 28);
    connect(label4_, &TButtonLabel::OnClick, this, &TfmSendMultMsg::Label4Click);
    image12_ = ImageButton(panel16, "Image12", QStringLiteral("IDB_PNG_QUORELVIEWCLOSEDEF"),
                           QStringLiteral("IDB_PNG_QUORELVIEWCLOSEON"), QStringLiteral("IDB_PNG_QUORELVIEWCLOSEDOWN"),
                           {24, 24});
    image12_->move(245, 4);
    connect(image12_, &QAbstractButton::clicked, this, &TfmSendMultMsg::Image12Click);
    listColumn->addWidget(panel16);
    listView1_ = new QListView(panel19_);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listModel_ = new QStandardItemModel(listView1_);
    listView1_->setModel(listModel_);
    listView1_->setItemDelegate(new TSendListDelegate(listView1_));
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView1_->setUniformItemSizes(true);
    connect(listView1_, &QListView::clicked, this, [this](const QModelIndex& index) {
        QStandardItem* item = listModel_->itemFromIndex(index);
        if (item)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    listColumn->addWidget(listView1_, 1);
    groupPages_->addWidget(panel19_);

    stack->addWidget(panel14_);
    panel14_->hide();
}

void TfmSendMultMsg::BuildRight(QWidget* panel5)
{
    auto* column = new QVBoxLayout(panel5);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    panel11_ = new QWidget(panel5);
    panel11_->setObjectName(QStringLiteral("Panel11"));
    panel11_->setFixedHeight(35);
    auto* chipsBox = new QVBoxLayout(panel11_);
    chipsBox->setContentsMargins(0, 0, 0, 0);
    chips_ = CreateRecipientChips(panel11_);
    if (chips_) {
        chips_->SetColumns(5);
        chips_->OnHeight = [this](int height) { UserListHeightChanged(height); };
        chipsBox->addWidget(chips_->Widget());
    }
    // The chips flow over the width their panel has; it changes with the frame and when the
    // left column folds.
    panel11_->installEventFilter(this);
    column->addWidget(panel11_);

    auto* splitter = new QSplitter(Qt::Vertical, panel5);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(kSplitterHeight);
    splitter->setChildrenCollapsible(false);
    richEditURL1_ = new TRichEditURL(splitter);
    richEditURL1_->setObjectName(QStringLiteral("RichEditURL1"));
    richEditURL1_->setReadOnly(true);
    richEditURL1_->setFrameShape(QFrame::NoFrame);
    richEditURL1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette logPaper = richEditURL1_->palette();
    logPaper.setColor(QPalette::Base, kLogColour);
    richEditURL1_->setPalette(logPaper);
    richEditURL1_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyLog = new QAction(LoadResText(kCopyText), richEditURL1_);
    connect(copyLog, &QAction::triggered, richEditURL1_, &QTextEdit::copy);
    richEditURL1_->addAction(copyLog);
    richEditURL1_->viewport()->installEventFilter(this);

    panel8_ = new QWidget(splitter);
    panel8_->setObjectName(QStringLiteral("Panel8"));
    panel8_->setMinimumHeight(120);
    auto* inputColumn = new QVBoxLayout(panel8_);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->setSpacing(0);
    BuildToolBar(panel8_);
    inputColumn->addWidget(panel8_->findChild<QWidget*>(QStringLiteral("Panel3")));
    richEdit1_ = new TGuardedTextEdit(panel8_);
    richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
    richEdit1_->setAcceptRichText(false);
    richEdit1_->setFrameShape(QFrame::NoFrame);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(16);
    richEdit1_->setFont(tahoma);
    QPalette inputPaper = richEdit1_->palette();
    inputPaper.setColor(QPalette::Base, Qt::white);
    richEdit1_->setPalette(inputPaper);
    richEdit1_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyInput = new QAction(LoadResText(kCopyText), richEdit1_);
    auto* pasteInput = new QAction(LoadResText(kPasteText), richEdit1_);
    connect(copyInput, &QAction::triggered, richEdit1_, &QTextEdit::copy);
    connect(pasteInput, &QAction::triggered, richEdit1_, &QTextEdit::paste);
    richEdit1_->addAction(copyInput);
    richEdit1_->addAction(pasteInput);
    // Tab goes on to the buttons below, so the frame can be driven from the keyboard.
    richEdit1_->setTabChangesFocus(true);
    richEdit1_->viewport()->installEventFilter(this);
    connect(richEdit1_, &QTextEdit::textChanged, this, [this] {
        // The box holds at most kMaxInput characters; a paste beyond is cut.
        const QString text = richEdit1_->toPlainText();
        if (text.size() > kMaxInput) {
            QTextCursor c(richEdit1_->document());
            c.setPosition(kMaxInput);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
    });
    inputColumn->addWidget(richEdit1_, 1);

    auto* panel2 = new QWidget(panel8_);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* sendRow = new QHBoxLayout(panel2);
    sendRow->setContentsMargins(0, 4, 12, 8);
    sendRow->setSpacing(0);
    sendRow->addStretch(1);
    auto* panel10 = new QWidget(panel2);
    panel10->setObjectName(QStringLiteral("Panel10"));
    panel10->setFixedSize(92, 30);
    imageSendmsg_ = ImageButton(panel10, "ImageSendmsg", QStringLiteral("IDP_PNG_SENDMSG"),
                                QStringLiteral("IDP_PNG_SENDMSGON"), QStringLiteral("IDP_PNG_SENDMSGDOWN"), {70, 30});
    imageSendmsg_->move(0, 0);
    // Light text on the skin's blue send button, in every state of the button.
    SetTextColour(imageSendmsg_, Qt::white);
    connect(imageSendmsg_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ImageSendmsgClick);
    imagexialabtn_ = ImageButton(panel10, "Imagexialabtn", QStringLiteral("IDP_PNG_XIALA"),
                                 QStringLiteral("IDP_PNG_XIALAON"), QStringLiteral("IDP_PNG_XIALADOWN"), {22, 30});
    imagexialabtn_->move(70, 0);
    connect(imagexialabtn_, &QAbstractButton::clicked, this, [this] { sendKey_->PopUpBelow(imageSendmsg_); });
    sendRow->addWidget(panel10);
    inputColumn->addWidget(panel2);

    splitter->addWidget(richEditURL1_);
    splitter->addWidget(panel8_);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({kHeight - kSendMultMsgTopHeight - 35 - kInputHeight, kInputHeight});
    column->addWidget(splitter, 1);
}

void TfmSendMultMsg::BuildToolBar(QWidget* parent)
{
    auto* panel3 = new QWidget(parent);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFixedHeight(kToolBarHeight);
    auto* row = new QHBoxLayout(panel3);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QSize size{34, 35};
    imagebtnemotion_ = ImageButton(panel3, "Imagebtnemotion", QStringLiteral("IDP_PNG_EMOTION"),
                                   QStringLiteral("IDP_PNG_EMOTIONON"), QStringLiteral("IDP_PNG_EMOTIONDOWN"), size);
    imagebtnsendfile_ = ImageButton(panel3, "Imagebtnsendfile", QStringLiteral("IDP_PNG_SENDFILE"),
                                    QStringLiteral("IDP_PNG_SENDFILEON"), QStringLiteral("IDP_PNG_SENDFILEDOWN"), size);
    imagePic_ = ImageButton(panel3, "ImagePic", QStringLiteral("IDP_PNG_MSG_SENDPICDEF"),
                            QStringLiteral("IDP_PNG_MSG_SENDPICON"), QStringLiteral("IDP_PNG_MSG_SENDPICDOWN"), size);
    imagebtnvoice_ =
        ImageButton(panel3, "Imagebtnvoice", QStringLiteral("IDP_PNG_RECORDVOICE"),
                    QStringLiteral("IDP_PNG_RECORDVOICEON"), QStringLiteral("IDP_PNG_RECORDVOICEDOWN"), size);
    imageScreen_ = ImageButton(panel3, "ImageScreen", QStringLiteral("IDB_PNG_SCREENCUTDEF"),
                               QStringLiteral("IDB_PNG_SCREENCUTON"), QStringLiteral("IDB_PNG_SCREENCUTDOWN"), size);
    connect(imagebtnemotion_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ImagebtnemotionClick);
    connect(imagebtnsendfile_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ImagebtnsendfileClick);
    connect(imagePic_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ImagePicClick);
    connect(imagebtnvoice_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ImagebtnvoiceClick);
    connect(imageScreen_, &QAbstractButton::clicked, this, &TfmSendMultMsg::ImageScreenClick);
    for (QWidget* image : {imagebtnemotion_, imagebtnsendfile_, imagePic_, imagebtnvoice_, imageScreen_})
        row->addWidget(image);
    row->addStretch(1);
}

void TfmSendMultMsg::InitTexts()
{
    sendKey_->SetTexts(LoadResText(kEnterText), LoadResText(kCtrlEnterText));
    image1_->setToolTip(LoadResText(kRefreshText));
    imagebtnemotion_->setToolTip(LoadResText(kEmotionHint));
    imagebtnsendfile_->setToolTip(LoadResText(kSendFileText));
    imagePic_->setToolTip(LoadResText(kPictureHint));
    imagebtnvoice_->setToolTip(LoadResText(kVoiceHint));
    imageScreen_->setToolTip(LoadResText(kScreenHint));
    imageSendmsg_->SetCaption(LoadResText(kSendText));
    label6_->SetCaption(LoadResText(kSendMessageText));
    // Sits in a layout, which would give a button without a size hint no width at all.
    label6_->setFixedWidth(label6_->width());
    label4_->SetCaption(LoadResText(kOkText));
    checkBox1_->setText(LoadResText(kSelectAllText));
    checkBox1_->adjustSize();
    label4_->move(std::max(label4_->x(), checkBox1_->geometry().right() + 12), label4_->y());

    labellink1_->SetCaption(LoadResText(kCardsTab));
    labellink2_->SetCaption(LoadResText(kGroupsTab));
    labellink1_->adjustSize();
    labellink2_->adjustSize();
    auto* label5 = labellink1_->parentWidget()->findChild<QLabel*>(QStringLiteral("Label5"));
    labellink1_->move(10, 4);
    label5->adjustSize();
    label5->move(labellink1_->geometry().right() + 10, 6);
    labellink2_->move(label5->geometry().right() + 10, 4);
    panelunderline_->setGeometry(labellink1_->x(), 30, labellink1_->width(), 3);
    CurrentTab = -1;
}

void TfmSendMultMsg::SelectTab(int tag)
{
    if (tag == CurrentTab)
        return;
    CurrentTab = tag;
    TLinkLabel* chosen = TabLabel(tag);
    panelunderline_->setGeometry(chosen->x(), 30, chosen->width(), 3);
    for (int t : {0, 1}) {
        const QColor c = t == CurrentTab ? kTabChosen : kTabOther;
        SetTextColour(TabLabel(t), c);
        TabLabel(t)->SetHoverColour(c);
    }
}

void TfmSendMultMsg::SwitchTab(int index)
{
    if (index == CurrentTab)
        return;
    if (index == 0) {
        SendMode = 0;
        panelUserNew_->show();
        panel14_->hide();
        ClearInput();
        return;
    }
    panelUserNew_->hide();
    panel14_->show();
    ShowListPage(false);
    ClearInput();
    listModel_->clear();
    if (treeView1_->topLevelItemCount() == 0)
        LoadGroupTree();
}

void TfmSendMultMsg::Labellink1Click(int tag)
{
    SwitchTab(tag);
    SelectTab(tag);
}

void TfmSendMultMsg::ShowListPage(bool list)
{
    groupPages_->setCurrentWidget(list ? panel19_ : panel20_);
}

void TfmSendMultMsg::ClearInput()
{
    richEdit1_->clear();
    richEditURL1_->clear();
    if (chips_)
        chips_->Clear();
    if (!panel7_->isVisibleTo(this))
        panel7_->show();
}

void TfmSendMultMsg::ShowCardTab()
{
    panelUserNew_->show();
    panel14_->hide();
    SwitchTab(0);
    SelectTab(0);
}

void TfmSendMultMsg::SetCardRecipients(const QStringList& lines)
{
    SelectTab(0);
    SendMode = 0;
    panelUserNew_->show();
    panel14_->hide();
    ClearInput();
    if (chips_)
        chips_->AddUsers(lines);
}

void TfmSendMultMsg::SetGroupList(const QStringList& lines)
{
    SelectTab(1);
    SendMode = 1;
    panelUserNew_->hide();
    panel14_->show();
    ShowListPage(true);
    ClearInput();
    listModel_->clear();
    for (const QString& line : lines) {
        auto* item = new QStandardItem(NameOf(line));
        item->setData(IdOf(line), kRecordRole);
        item->setData(NameOf(line), kNameRole);
        // The row's click ticks it (ListView1Click); a check box the view ticked as well would
        // take a click on the box back at once.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(PlainToolTip(NameOf(line)));
        listModel_->appendRow(item);
    }
}

void TfmSendMultMsg::SetGroupListKeepFirst(QStringList lines)
{
    if (!lines.isEmpty())
        HeldGroupId = IdOf(lines.takeFirst());
    SetGroupList(lines);
    SendMode = 2;
}

void TfmSendMultMsg::AddFile(const QString& path)
{
    if (const auto ids = GetRecipients())
        UploadAndSendFile(path, *ids);
}

void TfmSendMultMsg::Image2Click()
{
    RaiseRequest(1, this);
}

void TfmSendMultMsg::UserListHeightChanged(int height)
{
    panel11_->setFixedHeight(UserListPanelHeight(height));
}

void TfmSendMultMsg::AccountEntered(int, const QString& account)
{
    const QString trimmed = account.trimmed();
    if (!trimmed.isEmpty() && chips_)
        chips_->AddUsers({trimmed + u'=' + FormatAccountText(trimmed)});
}

// --- group tab -----------------------------------------------------------------------------

void TfmSendMultMsg::LoadGroupTree()
{
    treeView1_->setFocus();
    treeView1_->clear();
    groups_.clear();
    auto* managed = new QTreeWidgetItem(treeView1_, {LoadResText(kManagedGroups)});
    auto* joined = new QTreeWidgetItem(treeView1_, {LoadResText(kJoinedGroups)});
    managed->setIcon(0, GroupTreeIcon(0));
    joined->setIcon(0, GroupTreeIcon(0));
    managed->setData(0, kKindRole, 0);
    joined->setData(0, kKindRole, 0);

    auto record = std::make_shared<tagGroupParam>();
    auto thread = GroupOps::EnumGroups(record);
    const bool ended = RunOperation(thread, LoadingBox());
    const tagGroupLists* lists = ended ? std::get_if<tagGroupLists>(&record->result) : nullptr;
    if (lists && lists->groups) {
        for (const auto& g : *lists->groups)
            groups_.append(*g);
        FillGroupNodes(managed, groups_, 1);
        FillGroupNodes(joined, groups_, 2);
    } else {
        ShowInfoBox(
            this, QString(),
            thread->ResultCode() == kSessionExpired ? ErrorCodeText(kSessionExpired) : LoadResText(kNoGroupsText), 0);
    }
    ReloginIfSessionExpired(thread->ResultCode());
    treeView1_->expandAll();
    treeView1_->setCurrentItem(managed);
    treeView1_->scrollToTop();
}

void TfmSendMultMsg::Image1Click()
{
    LoadGroupTree();
}

void TfmSendMultMsg::FillGroupNodes(QTreeWidgetItem* node, const QList<tagEnumGroupParam>& groups, int kind)
{
    qDeleteAll(node->takeChildren());
    for (const tagEnumGroupParam& g : GroupsOfKind(groups, kind)) {
        auto* child = new QTreeWidgetItem(node, {g.groupname});
        child->setData(0, kRecordRole, g.groupid);
        child->setData(0, kKindRole, kind);
        child->setIcon(0, GroupTreeIcon(kind));
    }
}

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

void TfmSendMultMsg::Label6Click()
{
    QTreeWidgetItem* node = treeView1_->currentItem();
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
    QStringList lines{groupId + u'=' + node->text(0)};
    int count = 0;
    if (const auto members = FetchGroupMembers(count, groupId)) {
        for (const tagEnumGroupMemberParam& m : *members)
            lines << m.id + u'=' + m.name101;
    }
    SetGroupListKeepFirst(lines);
}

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
    if (const int code = thread->ResultCode(); code != 0) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
    }
    return members;
}

void TfmSendMultMsg::CheckBox1Click()
{
    const Qt::CheckState state = checkBox1_->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < listModel_->rowCount(); ++i)
        listModel_->item(i)->setCheckState(state);
}

void TfmSendMultMsg::Label4Click()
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

void TfmSendMultMsg::Image12Click()
{
    ShowListPage(false);
    ClearInput();
    checkBox1_->setChecked(false);
    listModel_->clear();
    if (treeView1_->topLevelItemCount() == 0)
        LoadGroupTree();
}

// --- emoji, keys and mouse -----------------------------------------------------------------

void TfmSendMultMsg::ImagebtnemotionClick()
{
    PlaceEmojiPanel();
    panel9_->setVisible(!panel9_->isVisible());
    if (panel9_->isVisible())
        panel9_->raise();
}

void TfmSendMultMsg::PlaceEmojiPanel()
{
    const QPoint top = panel8_->mapTo(this, QPoint(0, 0));
    panel9_->setGeometry(12, top.y() - kEmojiHeight - kSplitterHeight, TfmEmojiPanel::FittingWidth(), kEmojiHeight);
}

void TfmSendMultMsg::EmojiChosen(TFrameRequest& request)
{
    if (request.code != 0)
        return;
    panel9_->hide();
    if (const QString* key = request.payload.Get<QString>())
        InsertEmoji(richEdit1_, *key, true);
}

void TfmSendMultMsg::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    if (panel9_ && panel9_->isVisible())
        PlaceEmojiPanel();
}

// What no button reports: the chips panel's width and a press in either text (closes the emoji
// panel).
bool TfmSendMultMsg::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == panel11_ && e->type() == QEvent::Resize && chips_
        && static_cast<QResizeEvent*>(e)->oldSize().width() != panel11_->width())
        chips_->Relayout();
    if (e->type() == QEvent::MouseButtonPress && (obj == richEdit1_->viewport() || obj == richEditURL1_->viewport()))
        panel9_->hide();
    return TfmBaseP::eventFilter(obj, e);
}
