/*
 * Runs the card collection page: a folder panel, a paged card list with its action bar, the own
 * card's strip and the detail tabs. Sorting, searching, choosing a folder, turning pages and
 * refreshing set the shared order, folder and search text and then go through LoadCardPage, and
 * FillCardList puts the answer into the model. Choosing a row starts a timer that loads and shows
 * the card's details. Waits run the event loop, so code after them checks a serial or finds its
 * row again by card id. Missing thumbnails and separate reads of the own card arrive as messages
 * in Dispatch.
 */
#include "cards/collection/fmquorel.h"

#include "card/cardvalues.h"
#include "card/imagecard.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardlistview.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/editflods.h"
#include "cards/collection/folderrowdelegate.h"
#include "cards/collection/mydefcard.h"
#include "core/base/globals.h"
#include "core/base/timeutil.h"
#include "core/data/settings.h"
#include "core/net/serviceanswers.h"
#include "core/net/sessionstanding.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/controls/baroverflow.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/checkboxpicture.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/controls/namedrows.h"
#include "shell/tabs/pagebar.h"
#include "work/facades/cards.h"
#include "work/operations/cardops.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocache.h"
#include "work/workers/threadgetuserimg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
constexpr int kQuorelLoadingText = 109;
constexpr int kRefreshHint = 128;
constexpr int kEditFoldersHint = 366;
constexpr int kMultiSelectText = 370;
constexpr int kSelectAllText = 126;
constexpr int kSearchHint = 377;
constexpr int kNoCardFoundText = 5120;
constexpr int kAllCardsText = 5161;
constexpr int kExportText = 5162;
constexpr int kFoldersName = 5199;
constexpr int kSortByNameName = 5198;
constexpr int kSortByTimeName = 5197;
constexpr int kSearchButtonName = 868;
constexpr int kCardListName = 672;

constexpr int kWholeCollection = 3;
// The browse modes of the card read: the service's (sent as its sort type, by name) and the
// local card cache's.
constexpr int kServiceBrowseMode = 0;
constexpr int kCacheBrowseMode = 3;
// Counts as a good answer wherever it is tested: the read worked, but there is no default card to
// show.
constexpr int kNoDefaultCardResult = -701;
// The service's refusal of a card: for a card being shown, it was not there to be read.
constexpr int kCardRefusedResult = -702;
constexpr int kSessionExpiredResult = -903;
// The own card's reads that signs start: the first at once, then 5, 10 and 20 s apart at most.
constexpr int kMyCardReadFailure = 1;
constexpr TBackOffSteps kMyCardReadPauses{0, 5000, 20000};
// How often the strip's retry is asked whether its pause has passed.
constexpr int kMyCardRetryTickMs = 1000;
constexpr int kCardUnreadableText = 5171;
constexpr int kQuorelPictureCardFlag = 0x10;
constexpr int kActionKindFlag = 0x20;
constexpr int kThumbnailKind = 0;
constexpr int kMailItem = 133;

const QColor kBarColour = ColorFromBgr(15986924);
const QColor kLineColour = ColorFromBgr(13289927);
const QColor kSearchFocused = ColorFromBgr(12087053);
const QColor kSearchUnfocused = ColorFromBgr(12236981);

// The action buttons in bar order; which kinds enable them.
struct BarButton {
    const char* name;
    int text;
    bool hidden;
};
// The hidden buttons get their captions and connections like the rest. ShowActionButton can bring
// one in later, as the constructor does with exportButton when the settings ask for it.
constexpr BarButton kActionButtons[] = {
    {"moveToFolderButton", 372, false}, {"messageTickedButton", 373, true}, {"messageButton", 373, false},
    {"giveBackButton", 375, false},     {"forwardButton", 376, false},      {"editButton", 374, false},
    {"mailTickedButton", 740, true},    {"mailButton", 740, false},         {"exportButton", kExportText, true},
    {"deleteButton", 371, false},
};
// The six buttons that follow the chosen row's kind, and the kinds that enable each (bit n:
// kind n).
struct KindButton {
    const char* name;
    unsigned kinds;
};
// 0b0111 lets forwardButton work for kinds 0, 1 and 2 but not 3, and a kind outside 0 to 3 enables
// none of these. mailButton is not among them because it follows the card's mails, not its kind.
constexpr KindButton kKindButtons[] = {
    {"deleteButton", 0b1111}, {"moveToFolderButton", 0b1111}, {"forwardButton", 0b0111},
    {"editButton", 0b0001},   {"giveBackButton", 0b0010},     {"messageButton", 0b0010},
};

QFrame* Line(QWidget* parent, const QColor& colour)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, colour);
    line->setPalette(pal);
    return line;
}

TImageButton* PictureButton(QWidget* parent, const tagImgBtnFilename& names, const QSize& size)
{
    auto* image = new TImageButton(names, parent);
    image->setFixedSize(size);
    return image;
}

tagImgBtnFilename OnePicture(const QString& name)
{
    return {name, name, name, {}, 0};
}

// The last two names are the same, so the picture that ShowSortOrder takes for the order in force
// is the DOWN one.
tagImgBtnFilename SortNames(const QString& family)
{
    const QString base = QStringLiteral("IDB_PNG_") + family;
    return {base + QStringLiteral("ON"), base, base + QStringLiteral("DOWN"), base + QStringLiteral("DOWN"), 0};
}

// An empty collection still has one page. Otherwise the division rounds up: if a page held 20
// cards, 40 cards would give 2 pages and 41 would give 3.
int PageCount(int total)
{
    return total < TfmQuorel::kPageSize ? 1 : (total + TfmQuorel::kPageSize - 1) / TfmQuorel::kPageSize;
}
}  // namespace

TfmQuorel::TfmQuorel(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmQuorel"));
    resize(1000, 640);
    model_ = new TCardListModel(this);
    updateParam_.kind = TfmUpdateCard::kOtherCard;
    // Framed as a photo's thumbnail is, so a card without a photo shows no larger a picture.
    look_.defaultThumbnail = FrameAsThumbnail(
        TThumbnailStore::FromKeyed(LoadPngResource(QStringLiteral("IDB_BITMAP_DEFAULTOPTHERUSERLOGO"))));
    look_.newMark = LoadPngResource(QStringLiteral("IDP_PNG_REDPOINT"));
    look_.unticked = CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDEF"));
    look_.ticked = CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDOWN"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    listPanel_ = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPanel_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto* topBar = new QWidget(listPanel_);
    topBar->setFixedHeight(40);
    topBar->setAutoFillBackground(true);
    QPalette pal = topBar->palette();
    pal.setColor(QPalette::Window, kBarColour);
    topBar->setPalette(pal);
    BuildTopBar(topBar);
    listLayout->addWidget(topBar);
    listLayout->addWidget(Line(listPanel_, kLineColour));
    auto* body = new QWidget(listPanel_);
    BuildBody(body);
    listLayout->addWidget(body, 1);
    layout->addWidget(listPanel_);

    // The texts and the button states need the widgets that BuildTopBar and BuildBody make, so
    // both steps come after them.
    SetupTexts();
    UpdateActionButtons(-1);
    // No row kind governs this button, so it is enabled once here and UpdateActionButtons leaves
    // it alone.
    ActionButton(QStringLiteral("messageTickedButton"))->SetEnabledEx(true);
    ShowActionButton(QStringLiteral("exportButton"), ProgramSettings().ShowExportButton());

    detailTimer_.setSingleShot(true);
    detailTimer_.setInterval(0);
    connect(&detailTimer_, &QTimer::timeout, this, [this] {
        // A selection made while a detail load waits is served once that load is over.
        if (detailBusy_) {
            detailTimer_.start(kDetailRetryMs);
            return;
        }
        // The card is looked up by its id, since its row may have moved or gone since the timer
        // was started, and it is loaded only while it is still the selected one.
        const int row = model_->FindByCardId(detailCardId_);
        if (row >= 0 && row == SelectedRow()) {
            ShowCardDetail(row, DetailLoad::Cached);
            // The selection is asked for again, because ShowCardDetail may have waited and another
            // row may be chosen by now.
            UpdateMailButton(SelectedRow());
        }
    });
    // The card whose read the expired session refused is read again once the user's login is in,
    // while it is still the one chosen.
    connect(&TSessionStanding::Instance(), &TSessionStanding::LoginAccepted, this, [this] {
        // The id is taken and cleared in one step, so one login leads to one repeat at most.
        const QString cardId = std::exchange(refusedDetailCardId_, QString());
        const int row = model_->FindByCardId(cardId);
        if (cardId.isEmpty() || row < 0 || row != SelectedRow())
            return;
        detailCardId_ = cardId;
        detailTimer_.start();
    });
    // The own card that could not be read is read again at the first sign that it may come: the
    // service answers another request, or the user's login is in. Signs that come faster than
    // the pause after repeated failures wait for a later one.
    connect(&TServiceAnswers::Instance(), &TServiceAnswers::AnsweringAgain, this, [this] {
        if (!myCardStrip_->ReadFailed())
            return;
        // When the pause has not passed, this sign is let go but the next answer is asked for, so
        // the strip does not stay failed for want of a sign.
        if (myCardBackOff_.Due())
            ReadMyCard(MyCardAsker::Sign);
        else
            TServiceAnswers::Instance().WantNextAnswer();
    });
    connect(&TSessionStanding::Instance(), &TSessionStanding::LoginAccepted, this, [this] {
        if (!myCardStrip_->ReadFailed())
            return;
        // Stopped first, because ReadMyCard returns at once while the retry has a read under way.
        myCardRetry_.Stop();
        ReadMyCard(MyCardAsker::User);
    });
    // An idle program gets no answer to take for a sign: the strip's own timer reads the card
    // again after the retry's pauses, while a read of the page's own is not under way.
    myCardRetryTimer_.setInterval(kMyCardRetryTickMs);
    connect(&myCardRetryTimer_, &QTimer::timeout, this, [this] {
        // The timer ends itself once the retry is no longer failing; ShowMyCardRead starts it
        // again at the next failure.
        if (!myCardRetry_.Failing()) {
            myCardRetryTimer_.stop();
            return;
        }
        if (!myCardReading_)
            myCardRetry_.TryWhenDue();
    });
    connect(&myCardRetry_, &TDefaultCardRetry::Read, this, [this](int code, const QString& xml) {
        // The result comes from the retry itself, so ShowMyCardRead is called directly and not
        // TakeMyCardRead, which would tell the retry its own result.
        ReloginIfSessionExpired(code);
        ShowMyCardRead(code, xml);
    });
    firstLoadTimer_.setSingleShot(true);
    firstLoadTimer_.setInterval(kFirstLoadDelayMs);
    connect(&firstLoadTimer_, &QTimer::timeout, this, [this] {
        // A page on show answers the click that opened it first: its list (behind a wait box)
        // loads the same short while after it has painted. A page never shown loads on time.
        if (isVisible() && !painted_) {
            // paintEvent finds this flag at the first paint and starts the timer again, so
            // FirstLoad then runs from the second timeout.
            loadAfterPaint_ = true;
            return;
        }
        FirstLoad();
    });
    firstLoadTimer_.start();
}

void TfmQuorel::paintEvent(QPaintEvent* e)
{
    TfmBaseP::paintEvent(e);
    if (painted_)
        return;
    painted_ = true;
    if (loadAfterPaint_) {
        loadAfterPaint_ = false;
        firstLoadTimer_.start();
    }
}

TfmQuorel::~TfmQuorel()
{
    ForgetThumbnailThreads();
}

void TfmQuorel::BuildTopBar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    foldersButton_ = PictureButton(bar, OnePicture(QStringLiteral("IDP_PNG_CARD_QOCARDFOLDSOUT")), QSize(24, 24));
    connect(foldersButton_, &QAbstractButton::clicked, this, [this] { ToggleFoldersClick(); });
    row->addWidget(foldersButton_);
    selectAllBox_ = new QCheckBox(bar);
    selectAllBox_->hide();
    connect(selectAllBox_, &QCheckBox::clicked, this, [this] { SelectAllClick(); });
    row->addWidget(selectAllBox_);
    multiSelectLink_ = new TLinkLabel(bar);
    SetTextColour(multiSelectLink_, bar->palette().color(QPalette::WindowText));
    connect(multiSelectLink_, &QAbstractButton::clicked, this, [this] { MultiSelectClick(); });
    row->addWidget(multiSelectLink_);
    sortByNameButton_ = PictureButton(bar, SortNames(QStringLiteral("CDRDSORTNAME")), QSize(57, 25));
    sortByTimeButton_ = PictureButton(bar, SortNames(QStringLiteral("CDRDSORTTIME")), QSize(57, 25));
    // The order in force shows pressed and a click on it changes nothing, as when its button
    // was disabled; it stays in the Tab chain and reads as checked to a screen reader.
    for (TImageButton* b : {sortByNameButton_, sortByTimeButton_})
        b->setCheckable(true);
    // A click on a checked button unchecks it, so false here means that the order in force was
    // clicked: the check is put back and nothing is loaded.
    connect(sortByNameButton_, &QAbstractButton::clicked, this, [this](bool checked) {
        if (checked)
            SortByNameClick();
        else
            sortByNameButton_->setChecked(true);
    });
    connect(sortByTimeButton_, &QAbstractButton::clicked, this, [this](bool checked) {
        if (checked)
            SortByTimeClick();
        else
            sortByTimeButton_->setChecked(true);
    });
    row->addWidget(sortByNameButton_);
    row->addWidget(sortByTimeButton_);

    searchFrame_ = new QFrame(bar);
    searchFrame_->setFixedSize(200, 26);
    searchFrame_->setAutoFillBackground(true);
    auto* search = new QHBoxLayout(searchFrame_);
    search->setContentsMargins(1, 1, 1, 1);
    search->setSpacing(0);
    searchEdit_ = new QLineEdit(searchFrame_);
    searchEdit_->setFrame(false);
    // The search box's frame follows its focus.
    searchEdit_->installEventFilter(this);
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { Search(); });
    search->addWidget(searchEdit_, 1);
    searchButton_ = PictureButton(searchFrame_,
                                  {QStringLiteral("IDP_PNG_SEARCHON"),
                                   QStringLiteral("IDP_PNG_SEARCHDEF"),
                                   QStringLiteral("IDP_PNG_SEARCHDOWN"),
                                   {},
                                   0},
                                  QSize(24, 24));
    searchButton_->setAutoFillBackground(true);
    connect(searchButton_, &QAbstractButton::clicked, this, [this] { Search(); });
    search->addWidget(searchButton_);
    SetSearchFrameColour(false);
    row->addWidget(searchFrame_);

    overflow_ = new TBarOverflow(bar, row);
    for (const BarButton& b : kActionButtons) {
        auto* button = new TButtonLabel(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->SetAutoSizeEx(true);
        button->SetMinWidth(52);
        button->setFixedHeight(26);
        actionButtons_.append(button);
        row->addWidget(button);
        overflow_->AddFoldable(button, !b.hidden);
    }
    row->addWidget(overflow_->MoreButton());
    const std::pair<const char*, void (TfmQuorel::*)()> handlers[] = {
        {"deleteButton", &TfmQuorel::DeleteClick},
        {"moveToFolderButton", &TfmQuorel::MoveToFolderClick},
        {"giveBackButton", &TfmQuorel::GiveBackClick},
        {"forwardButton", &TfmQuorel::ForwardClick},
        {"messageButton", &TfmQuorel::MessageClick},
        {"messageTickedButton", &TfmQuorel::MessageTickedClick},
        {"editButton", &TfmQuorel::EditClick},
        {"mailButton", &TfmQuorel::MailClick},
        {"mailTickedButton", &TfmQuorel::MailTickedClick},
        {"exportButton", &TfmQuorel::ExportClick},
    };
    // The lookup goes by object name, so each name in the table above must also be in
    // kActionButtons; ActionButton returns null for another name.
    for (const auto& [name, handler] : handlers)
        connect(ActionButton(QString::fromLatin1(name)), &TButtonLabel::OnClick, this, handler);
    row->addStretch(1);
    refreshButton_ = PictureButton(bar,
                                   {QStringLiteral("IDB_PNG_FRESHON"),
                                    QStringLiteral("IDB_PNG_FRESHDEF"),
                                    QStringLiteral("IDB_PNG_FRESHDOWN"),
                                    {},
                                    0},
                                   QSize(24, 24));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    row->addWidget(refreshButton_);
}

// Lays out three columns: the folder panel, 153 wide and hidden at first, the list column, 300
// wide, and the detail tabs, which take the rest.
void TfmQuorel::BuildBody(QWidget* body)
{
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    folderPanel_ = new QWidget(body);
    folderPanel_->setFixedWidth(153);
    folderPanel_->setAutoFillBackground(true);
    QPalette pal = folderPanel_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    folderPanel_->setPalette(pal);
    auto* folds = new QVBoxLayout(folderPanel_);
    folds->setContentsMargins(0, 0, 0, 0);
    folds->setSpacing(0);
    folderList_ = new QListWidget(folderPanel_);
    folderList_->setFrameShape(QFrame::NoFrame);
    folderList_->setItemDelegate(new TFolderRowDelegate(folderList_));
    folderList_->setUniformItemSizes(true);
    QFont folderFont(QStringLiteral("微软雅黑"));
    folderFont.setPixelSize(13);
    folderList_->setFont(folderFont);
    folderListState_ = new TListState(folderList_);
    connect(folderListState_, &TListState::RetryClicked, this, [this] { LoadFolders(nullptr); });
    connect(folderList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectFolderRow(folderList_->row(item)); });
    folds->addWidget(folderList_, 1);
    createFolderButton_ = new TImageButton(OnePicture(QStringLiteral("IDP_PNG_CARD_QOCARDEDITFOLDS")), folderPanel_);
    createFolderButton_->setFixedHeight(36);
    connect(createFolderButton_, &QAbstractButton::clicked, this, [this] { CreateFolderClick(); });
    folds->addWidget(createFolderButton_);
    folderPanel_->hide();
    row->addWidget(folderPanel_);
    auto* foldLine = new QFrame(body);
    foldLine->setFixedWidth(1);
    foldLine->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, kLineColour);
    foldLine->setPalette(pal);
    row->addWidget(foldLine);

    auto* listColumn = new QWidget(body);
    listColumn->setFixedWidth(300);
    auto* column = new QVBoxLayout(listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    myCardStrip_ = new TfmMyDefCard(listColumn);
    myCardStrip_->OnRequest = [this](TFrameRequest& r) { OnMyCardStripRequest(r.kind); };
    column->addWidget(myCardStrip_);
    auto* cardList = new TCardListView(listColumn);
    cardList_ = cardList;
    // The page of rows below the view is ready before a scroll shows it.
    cardList->SetBeforePaint([this](int first, int last) { LookAtRows(first, last + kPageSize); });
    cardList_->setObjectName(QStringLiteral("cardList"));
    cardList_->setAccessibleName(LoadResText(672));
    cardList_->setModel(model_);
    cardList_->setItemDelegate(new TCardRowDelegate(*model_, look_, cardList_));
    cardList_->setUniformItemSizes(true);
    cardList_->setSelectionMode(QAbstractItemView::SingleSelection);
    cardList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cardList_->setFrameShape(QFrame::NoFrame);
    cardList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardList_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cardList_->setContextMenuPolicy(Qt::CustomContextMenu);
    pal = cardList_->palette();
    pal.setColor(QPalette::Base, TCardRowDelegate::kListColour);
    cardList_->setPalette(pal);
    cardListState_ = new TListState(cardList_);
    // LoadCardPage leaves the page that failed and its withDefault in these two members, so a
    // retry asks for the same page in the same way.
    connect(cardListState_, &TListState::RetryClicked, this, [this] { LoadCardPage(failedPage_, failedWithDefault_); });
    rowMenu_ = new QMenu(cardList_);
    connect(cardList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        BuildRowMenu();
        if (!rowMenu_->isEmpty())
            rowMenu_->popup(cardList_->viewport()->mapToGlobal(at));
    });
    // Clearing the selection arrives here as well, with nothing newly selected; only a newly
    // chosen row leads to a detail load.
    connect(cardList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.indexes().isEmpty())
                    OnRowSelected(selected.indexes().first().row());
            });
    connect(cardList_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { CardRowClick(index); });
    connect(cardList_, &QAbstractItemView::doubleClicked, this, [this] { MessageClick(); });
    cardList_->installEventFilter(this);
    column->addWidget(cardList_, 1);
    auto* pageBarHolder = new QWidget(listColumn);
    auto* bottom = new QVBoxLayout(pageBarHolder);
    bottom->setContentsMargins(0, 0, 0, 0);
    pageBar_ = new Tfmpagebar(pageBarHolder);
    pageBar_->setFixedHeight(40);
    pageBar_->PageSize = kPageSize;
    pageBar_->OnPageRequest = [this](int page) { LoadCardPage(page, false); };
    bottom->addWidget(pageBar_);
    column->addWidget(pageBarHolder);
    row->addWidget(listColumn);
    auto* tabLine = new QFrame(body);
    tabLine->setFixedWidth(1);
    tabLine->setAutoFillBackground(true);
    tabLine->setPalette(foldLine->palette());
    row->addWidget(tabLine);

    cardTab_ = new TfmcardTab(body);
    connect(cardTab_, &TfmcardTab::RemarksRead, this,
            [this](const QString& cardId, const std::shared_ptr<QList<tagViewCardRemarknewParam>>& remarks) {
                // The entry is found by card id, since the list may have been filled anew while
                // the remarks were read. The code is set to 0 with them, so an earlier failure
                // does not outlive the good answer.
                const int at = model_->FindByCardId(cardId);
                if (at < 0)
                    return;
                tagBrowcard_oParam& e = *model_->Row(at).entry;
                e.remarks = remarks;
                e.remarksCode = 0;
            });
    row->addWidget(cardTab_, 1);
}

void TfmQuorel::SetupTexts()
{
    refreshButton_->setToolTip(LoadResText(kRefreshHint));
    createFolderButton_->setToolTip(LoadResText(kEditFoldersHint));
    folderList_->setAccessibleName(LoadResText(kFoldersName));
    multiSelectLink_->SetCaption(LoadResText(kMultiSelectText));
    selectAllBox_->setText(LoadResText(kSelectAllText));
    searchEdit_->setPlaceholderText(LoadResText(kSearchHint));
    searchEdit_->setToolTip(LoadResText(kSearchHint));
    searchEdit_->setAccessibleName(LoadResText(kSearchHint));
    searchButton_->setToolTip(LoadResText(kSearchButtonName));
    foldersButton_->setToolTip(LoadResText(kFoldersName));
    sortByNameButton_->setToolTip(LoadResText(kSortByNameName));
    sortByTimeButton_->setToolTip(LoadResText(kSortByTimeName));
    cardList_->setAccessibleName(LoadResText(kCardListName));
    for (const BarButton& b : kActionButtons) {
        TButtonLabel* button = ActionButton(QString::fromLatin1(b.name));
        button->SetCaption(LoadResText(b.text));
        // The bar's layout keeps the width the caption gave the button.
        button->setFixedWidth(button->width());
    }
}

TButtonLabel* TfmQuorel::ActionButton(const QString& name) const
{
    for (TButtonLabel* b : actionButtons_)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void TfmQuorel::ShowActionButton(const QString& name, bool shown)
{
    overflow_->SetShown(ActionButton(name), shown);
}

int TfmQuorel::SelectedRow() const
{
    const QModelIndexList rows = cardList_->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The first call asks for the own card too, but firstLoad_ keeps its rows out of the list. The
// rows the user gets come from SortByTimeClick, which switches to the cache's order and loads page
// 1 again.
void TfmQuorel::FirstLoad()
{
    firstLoadTimer_.stop();
    firstLoad_ = 1;
    LoadCardPage(1, true);
    firstLoad_ = 0;
    SortByTimeClick();
}

// Closes both ways to FirstLoad: the running timer, and the restart that the first paint would
// make.
void TfmQuorel::StopFirstLoad()
{
    firstLoadTimer_.stop();
    loadAfterPaint_ = false;
}

void TfmQuorel::ForgetThumbnailThreads()
{
    // Each thread is given the generation of its start, so raising the number sets the earlier
    // ones apart from those started next. Nothing here waits for them.
    g_CardListImgGeneration.Bump();
}

void TfmQuorel::ClearCardRows()
{
    model_->Clear();
}

void TfmQuorel::UpdateActionButtons(int kind)
{
    // Every page change disables the bar again: a button already in its state is left alone,
    // since each change restyles it and its children.
    const auto apply = [this](TButtonLabel* button, bool on) {
        // The first pass sets every button whatever state it was made in; later passes rely on the
        // state each button reports.
        if (!actionStatesApplied_ || button->TLEnabled() != on)
            button->SetEnabledEx(on);
    };
    for (const KindButton& b : kKindButtons) {
        // Kind 1 tests bit 0b0010, so giveBackButton and messageButton come on while editButton,
        // 0b0001, stays off. The range is checked first, because shifting by a negative kind is
        // undefined.
        const bool on = kind >= 0 && kind < 4 && (b.kinds & (1u << kind));
        apply(ActionButton(QString::fromLatin1(b.name)), on);
    }
    // A valid kind leaves mailButton to UpdateMailButton, which knows the card's mails; only the
    // lack of a row turns it off here.
    if (kind < 0)
        apply(ActionButton(QStringLiteral("mailButton")), false);
    actionStatesApplied_ = true;
}

// The order of the tests matters: source 5 is kind 1 whatever its card type. For source 150, type
// 0x10 gives kind 2, and 0x30 gives 0 because the second flag is set; source 250 with type 0x10
// gives 3.
int TfmQuorel::ActionKind(const tagBrowcard_oParam& e)
{
    if (e.source < 11)
        return 1;
    if ((e.cardtype & kQuorelPictureCardFlag) && !(e.cardtype & kActionKindFlag))
        return e.source < 201 ? 2 : 3;
    return 0;
}

// Empties the list at once, then reads one page from the service in the order by name, or from the
// local cache in the order by time. The service's read waits in the event loop, so another load
// may start inside it; the older one then finds a newer serial and leaves without touching the
// list.
void TfmQuorel::LoadCardPage(int page, bool withDefault)
{
    ForgetThumbnailThreads();
    ClearCardRows();
    UpdateActionButtons(-1);
    // Puts the box back to the search in force: text that was typed but never searched for is
    // dropped.
    if (searchEdit_->text() != searchText_)
        searchEdit_->setText(searchText_);
    const int serial = ++loadSerial_;
    std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
    bool haveList = false;
    int total = 0;
    if (listOrder_ == CardListOrder::ByName) {
        auto record = std::make_shared<tagBrowseCards>();
        record->pageNo = page;
        record->foldId = folderId_;
        record->like = searchText_;
        record->listMode = kServiceBrowseMode;
        record->pageSize = kPageSize;
        record->withDefault = withDefault;
        auto thread = CardOps::BrowseCards(record);
        const bool done = RunOperation(thread, {LoadResText(kQuorelLoadingText), false, WaitLimit::TimesOut, {}});
        // Another load that ran while this one waited has filled the list already.
        if (serial != loadSerial_)
            return;
        if (done) {
            if (record->result) {
                list = std::move(*record->result);
                haveList = true;
            }
            total = record->total;
        }
        const int code = thread->ResultCode();
        ReloginIfSessionExpired(code);
        // A page that did not come is told as a failure with the way to ask again, never as
        // a collection without cards.
        if (!done || !haveList || (code != 0 && code != kNoDefaultCardResult)) {
            // A list that came with an error code is dropped as well, so FillCardList gets null
            // and leaves the failure message up.
            haveList = false;
            failedPage_ = page;
            failedWithDefault_ = withDefault;
            // A load can fail without an error code, as when no list came with it. The general
            // failure is shown then, since 0 and the missing default card are not errors.
            cardListState_->ShowFailed(code == 0 || code == kNoDefaultCardResult ? kResultRequestFailed : code);
        } else {
            cardListState_->ShowRows();
        }
        // The own card has a result code of its own, so it can arrive although the list did not;
        // an unfinished operation counts as a failure of both.
        if (withDefault)
            TakeMyCardRead(done ? record->defaultCardCode : kResultRequestFailed, record->defaultCardXml);
    } else {
        // The chosen folder and the search text are not passed on: the order by time pages through
        // the cache whatever they hold.
        FacadeList<tagBrowcard_oParam> cached =
            CtrlBrowseCards_o(&total, page, kPageSize, kWholeCollection, {}, {}, kCacheBrowseMode);
        if (cached) {
            list = std::move(*cached);
            haveList = true;
            // What the service's read said is not about the list the cache now shows.
            cardListState_->ShowRows();
        }
        // The cache holds no own card: one that could not be read is asked for again.
        if (withDefault && myCardStrip_->ReadFailed())
            ReadMyCard(MyCardAsker::Sign);
    }
    if (!firstLoad_)
        FillCardList(haveList ? &list : nullptr, page, total);
}

// A source above 9 looks for the picture under the card id. Others look under the user id first
// and fall back to the card id when that file does not exist. A null result makes LookAtRows fetch
// the picture.
QImage TfmQuorel::CachedThumbnail(const tagBrowcard_oParam& e)
{
    QString path = LogoCachePath(e.source > 9 ? e.cardid : e.userid);
    if (e.source <= 9 && !QFile::exists(path))
        path = LogoCachePath(e.cardid);
    return thumbnails_.Thumbnail(path);
}

void TfmQuorel::AddRowAtTop(std::unique_ptr<tagBrowcard_oParam> entry)
{
    if (listOrder_ == CardListOrder::ByTime)
        entry->timetext = ShortTimeText(entry->receivetime);
    // Looked up before the entry is moved into the model, which leaves the pointer empty.
    const QImage thumbnail = CachedThumbnail(*entry);
    model_->InsertAtTop(std::move(entry));
    TCardRow& r = model_->Row(0);
    r.thumbnail = thumbnail;
    // A card that has just changed may have a new picture: fetched even when one is cached.
    r.wantsThumbnail = true;
    // Marked as looked at, so LookAtRows does not load the cached picture again; InsertCards
    // starts the fetch itself.
    r.looked = true;
}

// The answer reaches Dispatch as a message with this tag. The tag and not the row number names the
// row, since rows may be added or removed before the picture arrives.
void TfmQuorel::StartThumbnail(int tag, const tagBrowcard_oParam& e)
{
    auto thread = std::make_shared<TThreadGetUserImg>();
    thread->SetRequest(e.userid, e.cardid, Id(), tag, e.source, kThumbnailKind, QString());
    thread->SetGeneration(g_CardListImgGeneration.Current());
    thread->Resume();
}

// Moves the entries out of the list into the model and sets the page bar. A null list means the
// read failed and a total of 0 means there is nothing to show; both clear the detail pane and set
// the bar to a single page.
void TfmQuorel::FillCardList(std::vector<std::unique_ptr<tagBrowcard_oParam>>* list, int page, int total)
{
    ForgetThumbnailThreads();
    ClearCardRows();
    myCardStrip_->SetContactCount(total);
    // A search that found nothing says so over the list; a failed read has told its failure.
    if (list && total == 0 && !searchText_.isEmpty())
        cardListState_->ShowEmpty(NothingText(kNoCardFoundText));
    else if (list)
        cardListState_->ShowRows();
    if (!list || total == 0) {
        // The pane shows no card the list no longer holds.
        cardTab_->ClearCard();
        pageBar_->SetPageCount(1);
        pageBar_->SetCurrentPage(1);
        return;
    }
    // The delegate reads the order from here to decide whether a row shows its time, so it changes
    // together with the rows and not already when a sort button is pressed.
    look_.order = listOrder_;
    pageBar_->SetPageCount(PageCount(total));
    pageBar_->SetCurrentPage(page);
    QDir().mkpath(LogoCacheFolder());
    ForgetThumbnailThreads();
    timeTexts_.BeginFill();
    // One insertion for the page: the list lays its rows out once.
    std::vector<std::unique_ptr<tagBrowcard_oParam>> entries;
    // Null entries are left out here, because the delegate and the row code in this class
    // dereference an entry without a test.
    for (auto& entry : *list) {
        if (!entry)
            continue;
        if (listOrder_ == CardListOrder::ByTime)
            entry->timetext = timeTexts_.Text(entry->receivetime);
        entries.push_back(std::move(entry));
    }
    list->clear();
    model_->Append(std::move(entries));
    // Before anything can paint: the rows show their cached thumbnails from their first paint.
    LookAtRows(0, 2 * kPageSize - 1);

    if (model_->Count() == 0)
        cardTab_->ClearCard();
    // State 1 means that a certain card is wanted, so its row is chosen and not the first. If the
    // card is not on this page, no row is chosen. State 3 afterwards ends the search, and the next
    // page starts at its first row again.
    if (model_->Count() > 0 && locateState_ != 1)
        cardList_->setCurrentIndex(model_->index(0));
    if (!locateId_.isEmpty() && locateState_ == 1)
        SelectRowByCardId(locateId_);
    locateState_ = 3;
}

void TfmQuorel::LookAtRows(int first, int last)
{
    // The callers may ask beyond the end: with 5 rows, 3 to 40 becomes 3 to 4. An empty model
    // gives -1 and the loop does not run. Each row is looked at once, which keeps repeated calls
    // before a paint cheap.
    last = std::min(last, model_->Count() - 1);
    for (int row = std::max(first, 0); row <= last; ++row) {
        TCardRow& r = model_->Row(row);
        if (r.looked)
            continue;
        r.looked = true;
        r.thumbnail = CachedThumbnail(*r.entry);
        r.wantsThumbnail = r.thumbnail.isNull();
        if (r.wantsThumbnail)
            StartThumbnail(r.tag, *r.entry);
    }
}

void TfmQuorel::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::thumbpage::WM_THUMBNAIL_READY) {
        if (QImage* image = msg.payload.Get<QImage>())
            OnThumbnailReady(int(msg.lParam), *image);
        return;
    }
    if (msg.msg == winmsg::cardpage::kDefaultCardRead) {
        // Cleared before the payload is looked at, so even an answer without a record lets the
        // next read start.
        myCardReading_ = false;
        if (const auto record = msg.payload.Take<std::shared_ptr<tagDefaultCardRead>>()) {
            ReloginIfSessionExpired(record->code);
            TakeMyCardRead(record->code, record->xml);
        }
        return;
    }
    TfmBaseP::Dispatch(msg);
}

void TfmQuorel::OnThumbnailReady(int tag, const QImage& thumbnail)
{
    // A tag without a row belongs to a card that is no longer listed, and a null picture leaves
    // the row as it is.
    const int row = model_->FindByTag(tag);
    if (row < 0 || thumbnail.isNull())
        return;
    model_->SetThumbnail(row, TThumbnailStore::FromKeyed(thumbnail));
}

void TfmQuorel::OnRowSelected(int row)
{
    cardTab_->raise();
    if (row < 0 || row >= model_->Count())
        return;
    // The detail load waits for the service: it runs once the selection has been painted.
    detailCardId_ = model_->Row(row).entry->cardid;
    detailTimer_.start();
}

// Shows a row's card, downloading it first when the entry has no XML or Refetch asks for it.
// Before the wait, the buttons and updateParam_ are set from what the entry holds. After it, the
// row is found again by card id and its entry filled, and the tab is changed only if that row is
// still selected.
void TfmQuorel::ShowCardDetail(int row, DetailLoad load)
{
    if (row < 0 || row >= model_->Count())
        return;
    UpdateActionButtons(-1);
    tagBrowcard_oParam* e = model_->Row(row).entry.get();
    // Showing the card counts as having seen it, so the delegate leaves out the new-card mark at
    // the next paint.
    e->changed = 0;
    model_->EntryChanged(row);
    UpdateActionButtons(ActionKind(*e));
    // A card nobody owns has nobody to write to.
    if (e->userid.isEmpty())
        ActionButton(QStringLiteral("messageButton"))->SetEnabledEx(false);
    const QString cardId = e->cardid;
    updateParam_.cardid = cardId;
    updateParam_.cardxml = e->cardxml;
    updateParam_.cardtype = e->cardtype;

    if (e->cardxml.isEmpty() || load == DetailLoad::Refetch) {
        auto record = std::make_shared<tagDownloadCardWithRemarks>();
        record->cardId = cardId;
        auto thread = CardOps::DownloadWithRemarks(record);
        // While this is set the detail timer puts off other selections, so it starts no second
        // load inside this wait.
        detailBusy_ = true;
        const bool done = RunOperation(thread, {LoadResText(kQuorelLoadingText), false, WaitLimit::TimesOut, {}});
        detailBusy_ = false;
        const int code = thread->ResultCode();
        // Any other outcome clears the id, so a login repeats only the latest read, and only if
        // the expired session refused it.
        refusedDetailCardId_ = code == kSessionExpiredResult ? cardId : QString();
        if (code != 0) {
            // The refusal's general text speaks of changing the card: nothing was changed here.
            const QString text = code == kCardRefusedResult ? LoadResText(kCardUnreadableText) : ErrorCodeText(code);
            ShowInfoBox(this, QString(), text, 0);
            ReloginIfSessionExpired(code);
        }
        // The waits ran the event loop: rows may have been replaced or removed meanwhile.
        row = model_->FindByCardId(cardId);
        if (row < 0)
            return;
        e = model_->Row(row).entry.get();
        if (done) {
            if (record->remarks) {
                // The tab may hold a share of the old list, so a new one takes its place and the
                // shared one is not changed.
                auto remarks = std::make_shared<QList<tagViewCardRemarknewParam>>();
                for (const auto& r : *record->remarks)
                    remarks->append(*r);
                e->remarks = std::move(remarks);
            } else {
                e->remarks.reset();
            }
            e->remarksCode = record->remarksCode;
            if (record->card) {
                e->cardxml = record->card->carddata;
                e->cardtype = record->card->cardtype;
            }
        } else if (!e->remarks) {
            // A failed download does not wipe remarks read earlier; only an entry that has none
            // takes the failure code.
            e->remarksCode = kResultRequestFailed;
        }
    }
    QString shown = e->cardxml;
    if (!shown.isEmpty()) {
        if (e->cardtype & kQuorelPictureCardFlag)
            shown = ConvertImageCardXml(shown);
        // After a new download the row's name and company are read from the entry's own XML, not
        // the converted copy, so the list follows the card just fetched.
        if (load == DetailLoad::Refetch) {
            e->name101 = GetCardItemText(e->cardxml, QStringLiteral("101"));
            e->company102 = GetCardItemText(e->cardxml, QStringLiteral("102"));
            model_->EntryChanged(row);
        }
    }
    // Another card may have been chosen during the wait: the entry has been brought up to date,
    // but the pane is not taken over.
    if (row != SelectedRow())
        return;
    updateParam_.cardid = cardId;
    updateParam_.cardxml = shown;
    updateParam_.cardtype = e->cardtype;
    cardTab_->ShowCard(*e, cardId);
}

void TfmQuorel::UpdateMailButton(int row)
{
    if (row < 0 || row >= model_->Count())
        return;
    tagBrowcard_oParam& e = *model_->Row(row).entry;
    // In the order by time the mails are taken from the card's XML, each once and sorted, so b, a,
    // b becomes a, b. In the order by name the entry's list is used as it stands.
    if (listOrder_ == CardListOrder::ByTime) {
        QStringList mails =
            e.cardxml.isEmpty() ? QStringList() : GetCardItemTexts(e.cardxml, QString::number(kMailItem));
        mails.removeDuplicates();
        mails.sort();
        e.mails = mails;
    }
    ActionButton(QStringLiteral("mailButton"))->SetEnabledEx(!e.mails.isEmpty());
}

void TfmQuorel::SelectRowByCardId(const QString& cardId)
{
    const int row = model_->FindByCardId(cardId);
    if (row >= 0)
        cardList_->setCurrentIndex(model_->index(row));
}

// Chooses the card at once if it is on this page. The stored id and state serve the next
// FillCardList, which looks for the card again when the state is 1.
void TfmQuorel::LocateCard(int state, const QString& cardId)
{
    locateId_ = cardId;
    locateState_ = state;
    SelectRowByCardId(cardId);
}

void TfmQuorel::InsertCards(ChangedCards changedCards)
{
    if (changedCards.isEmpty())
        return;
    QDir().mkpath(LogoCacheFolder());
    // The old rows of the changed cards go first. The new ones are then put on top one after
    // another, so the last ends up first: a, b, c are listed as c, b, a.
    for (const tagBrowcard_oParam& c : changedCards)
        model_->RemoveIf([&](const tagBrowcard_oParam& e) { return e.cardid == c.cardid; });
    for (tagBrowcard_oParam& c : changedCards) {
        AddRowAtTop(std::make_unique<tagBrowcard_oParam>(std::move(c)));
        StartThumbnail(model_->Row(0).tag, *model_->Row(0).entry);
    }
    cardList_->scrollToTop();
}

// An idKind of 0 compares the ids with cardid, any other value with exid. Ids that are not on this
// page match nothing.
void TfmQuorel::RemoveCards(const DeletedCards& deletedCards, int idKind)
{
    for (const tagGetdeletelistParam& d : deletedCards)
        model_->RemoveIf([&](const tagBrowcard_oParam& e) { return (idKind == 0 ? e.cardid : e.exid) == d.id; });
}

void TfmQuorel::RefreshThumbnail(const QString& userId)
{
    for (int i = 0; i < model_->Count(); ++i) {
        if (model_->Row(i).entry->userid != userId)
            continue;
        const QImage thumbnail = thumbnails_.Thumbnail(LogoCachePath(userId));
        if (thumbnail.isNull())
            continue;
        model_->SetThumbnail(i, thumbnail);
        return;
    }
}

void TfmQuorel::ShowExchangeDot()
{
    myCardStrip_->ShowRequestDot();
}

void TfmQuorel::HideExchangeDot()
{
    myCardStrip_->HideRequestDot();
}

void TfmQuorel::ShowMyDefaultCard(const QString& name)
{
    myCardStrip_->show();
    myCardStrip_->SetMyCard(name);
}

void TfmQuorel::OnMyCardStripRequest(TRequestKind kind)
{
    const std::optional<MyCardStripRequest> request = kind.As<MyCardStripRequest>();
    if (!request)
        return;
    switch (*request) {
    case MyCardStripRequest::EnterOtherCard: EnterOtherCardClick(); break;
    case MyCardStripRequest::OpenExchange: RaiseRequest(MainRequest::ShowExchange, this); break;
    case MyCardStripRequest::OpenExchangeRequests: RaiseRequest(MainRequest::ShowExchangeRequests, this); break;
    case MyCardStripRequest::ReadMyCardAgain:
        // A click by the user does not wait for the pauses: the back-off starts over and the read
        // is asked for at once.
        myCardBackOff_.Reset();
        myCardRetry_.Stop();
        ReadMyCard(MyCardAsker::User);
        break;
    }
}

// Starts a read without a wait box. The answer comes back as a message to Dispatch, which clears
// myCardReading_; until then further calls do nothing. A read for the user and one for a sign use
// different operations.
void TfmQuorel::ReadMyCard(MyCardAsker asker)
{
    // The retry's read under way brings the card as well.
    if (myCardReading_ || myCardRetry_.Reading())
        return;
    myCardReading_ = true;
    auto record = std::make_shared<tagDefaultCardRead>();
    PostingOperation thread =
        asker == MyCardAsker::User ? CardOps::DefaultCardRead(record) : CardOps::DefaultCardReadOnce(record);
    thread->SetMessageNumber(winmsg::cardpage::kDefaultCardRead);
    thread->SetReplyWindow(Id());
    thread->Resume();
}

// For results the retry did not fetch itself: it is told the code before the strip shows the
// outcome, so its own state follows the latest read.
void TfmQuorel::TakeMyCardRead(int code, const QString& xml)
{
    myCardRetry_.Told(code);
    ShowMyCardRead(code, xml);
}

void TfmQuorel::ShowMyCardRead(int code, const QString& xml)
{
    myCardStrip_->show();
    if (code == 0 || code == kNoDefaultCardResult) {
        myCardBackOff_.Reset();
        if (code == 0)
            myCardStrip_->SetMyCard(GetCardItemText(xml, QStringLiteral("101")));
        else
            myCardStrip_->ShowNoCard();
        return;
    }
    // Each failure is counted towards the pause that a sign must wait out, asks for the next
    // service answer as such a sign, and makes sure the retry's timer is running.
    myCardBackOff_.Failed(kMyCardReadFailure, kMyCardReadPauses);
    myCardStrip_->ShowReadFailed(code);
    TServiceAnswers::Instance().WantNextAnswer();
    if (!myCardRetryTimer_.isActive())
        myCardRetryTimer_.start();
}

void TfmQuorel::ShowSortOrder(TImageButton* chosen)
{
    for (auto [button, family] : {std::pair{sortByNameButton_, QStringLiteral("CDRDSORTNAME")},
                                  std::pair{sortByTimeButton_, QStringLiteral("CDRDSORTTIME")}}) {
        const bool inForce = button == chosen;
        // setChecked does not emit clicked, so this starts no load.
        button->setChecked(inForce);
        const tagImgBtnFilename pictures = SortNames(family);
        // The chosen button gets one picture for its normal, hover and pressed states, so it does
        // not change under the mouse; the other gets its full set back.
        button->SetPictures(inForce ? OnePicture(pictures.disabled) : pictures);
    }
}

void TfmQuorel::SortByNameClick()
{
    ShowSortOrder(sortByNameButton_);
    listOrder_ = CardListOrder::ByName;
    LoadCardPage(1, false);
}

void TfmQuorel::SortByTimeClick()
{
    ShowSortOrder(sortByTimeButton_);
    listOrder_ = CardListOrder::ByTime;
    // The order by time takes no search, so the text goes along with the box; a later switch to
    // the order by name then starts unfiltered by it.
    searchText_.clear();
    searchEdit_->clear();
    LoadCardPage(1, false);
}

void TfmQuorel::Search()
{
    searchText_ = searchEdit_->text().trimmed();
    // Only the order by name sends the search text to the service, so a search switches to it.
    SortByNameClick();
    searchEdit_->setFocus();
}

void TfmQuorel::RefreshClick()
{
    // Order, folder and search text stay, and the list goes back to its first page. The order by
    // name also reads the own card again; the order by time does so only if its last read failed.
    LoadCardPage(1, true);
}

void TfmQuorel::SetCheckBoxes(bool on)
{
    look_.checkBoxes = on;
    // A repaint is enough: the row height stays, and the texts are laid out anew because the tick
    // takes 14 pixels from their width.
    cardList_->viewport()->update();
}

void TfmQuorel::ToggleFoldersClick()
{
    // Disabled while the folders load; the focus that left it then comes back, so the next
    // press of a key that opened the panel closes it.
    const bool hadFocus = foldersButton_->hasFocus();
    foldersButton_->setEnabled(false);
    // isHidden asks for the panel's own setting; isVisible would also be false while the page
    // itself is not on show.
    const bool show = folderPanel_->isHidden();
    folderPanel_->setVisible(show);
    foldersButton_->SetPictures(OnePicture(show ? QStringLiteral("IDP_PNG_CARD_QOCARDFOLDSIN")
                                                : QStringLiteral("IDP_PNG_CARD_QOCARDFOLDSOUT")));
    folderPanelShown_ = show;
    if (show)
        LoadFolders(nullptr);
    foldersButton_->setEnabled(true);
    if (hadFocus)
        foldersButton_->setFocus();
}

// Fills the panel from the given list, or from the service when it is null. A failed read leaves
// folders_ and the rows as they were and shows the failure with a way to retry.
void TfmQuorel::LoadFolders(const QList<tagEnumfoldParam>* folders)
{
    QList<tagEnumfoldParam> list;
    if (!folders) {
        auto record = std::make_shared<tagEnumFolds>();
        auto thread = CardOps::EnumFolds(record);
        const bool done = RunOperation(thread, {LoadResText(kQuorelLoadingText), false, WaitLimit::TimesOut, {}});
        const int code = thread->ResultCode();
        ReloginIfSessionExpired(code);
        if (!done || code != 0) {
            folderListState_->ShowFailed(code);
            return;
        }
        folderListState_->ShowRows();
        if (!record->result)
            return;
        for (const auto& f : *record->result)
            list.append(*f);
    } else {
        list = *folders;
    }
    // folders_ and the rows are replaced together: row 0 stands for all cards and row n for
    // folders_[n - 1], which SelectFolderRow relies on.
    folders_ = list;
    folderList_->clear();
    // One insertion for every row: the list lays itself out once, not once for each folder.
    QStringList names{LoadResText(kAllCardsText)};
    names.reserve(folders_.size() + 1);
    int sum = 0;
    for (const tagEnumfoldParam& f : folders_) {
        names.append(f.foldname);
        sum += f.cardcount;
    }
    AppendNamedRows(folderList_, names, 1);
    folderList_->item(0)->setData(Qt::UserRole, sum);
}

void TfmQuorel::SelectFolderRow(int row)
{
    // The row may equal folders_.size() because of the extra first row: with 3 folders, rows 0 to
    // 3 are valid.
    if (row < 0 || row > folders_.size())
        return;
    folderId_ = row == 0 ? QString() : folders_[row - 1].foldid;
    // The folder is passed on only in the order by name, so choosing one switches to that order,
    // without the former search.
    searchText_.clear();
    SortByNameClick();
}

void TfmQuorel::CreateFolderClick()
{
    TfrmEditFlods dialog(this);
    dialog.SetFolderList(folders_);
    dialog.exec();
    // The list is taken back however the dialog was closed, since its changes have already been
    // made at the service. Passing it on fills the panel without another read.
    const QList<tagEnumfoldParam> edited = dialog.FolderList();
    LoadFolders(&edited);
}

void TfmQuorel::SetSearchFrameColour(bool focused)
{
    QPalette pal = searchFrame_->palette();
    pal.setColor(QPalette::Window, focused ? kSearchFocused : kSearchUnfocused);
    searchFrame_->setPalette(pal);
    pal = searchButton_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    searchButton_->setPalette(pal);
}

bool TfmQuorel::eventFilter(QObject* obj, QEvent* e)
{
    // A line edit has no signal for its focus, so the search box watches it for its frame colour.
    if (obj == searchEdit_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        SetSearchFrameColour(e->type() == QEvent::FocusIn);
    // Enter on a row acts as a double click on it; the list's own activation follows the
    // desktop's click setting, so it cannot stand for the key.
    if (obj == cardList_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // The keypad's Enter carries KeypadModifier, so that one is masked out. With Ctrl or Shift
        // held, the key goes on to the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            MessageClick();
            return true;
        }
    }
    return TfmBaseP::eventFilter(obj, e);
}

// Registers how the page is made; none is built until the factory is called with its owner.
void RegisterCardsArea()
{
    RegisterAreaFactory(area::kCards, [](QWidget* owner) -> TfmBaseP* { return new TfmQuorel(owner); });
}
