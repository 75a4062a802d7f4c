/*
 * Shows one folder of a tree at a time in a list, with back and forward arrows and a path strip of
 * links. The history holds string keys, which are looked up in the tree on each use, so a folder
 * freed by a reload leaves no dangling pointer there. Each move changes the history, then the
 * arrows, then ends in the virtual ShowNode, where a subclass loads and lists the folder. The
 * browser owns the nodes, while the list model borrows raw pointers to them.
 */
#include "company/clientpool/folderbrowser.h"

#include "company/clientpool/clientfolderdelegate.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/companylook.h"
#include "company/companyops.h"
#include "core/base/globals.h"
#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/underlinelink.h"
#include "shell/controls/viewportclicks.h"
#include "work/operations/orgops.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kRootText = 763;
constexpr int kBackText = 130;
constexpr int kForwardText = 131;
constexpr int kNameText = 774;
constexpr int kClientFolderBrowserBarHeight = 39;
// Back spans x 20 to 38 and forward 63 to 81, so a block of 104 leaves 23 pixels before the path
// strip.
constexpr int kArrowBlock = 104;
constexpr QSize kArrowSize{18, 18};
constexpr QPoint kBackAt{20, 11};
constexpr QPoint kForwardAt{63, 11};
constexpr int kClientFolderBrowserHeaderHeight = 27;
constexpr int kPathItemWidth = 200;
constexpr int kPathGap = 8;
constexpr int kFolderIconSize = 16;
constexpr QColor kClientFolderBrowserFaceColour{213, 216, 224};
constexpr QColor kPathTextColour{119, 119, 119};
constexpr QColor kHeaderTextColour{76, 81, 87};
// RefreshPath finds the strip's items by this object name, so each item made in PathItemOf must
// carry it.
const char* const kPathItemName = "PathItem";

// The header's column splitter: its picture on the header's white.
class THeaderSplitter final : public QSplitter {
public:
    explicit THeaderSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
    {
        setHandleWidth(5);
        // A drag stops at the left column's minimum width instead of folding the column away.
        setChildrenCollapsible(false);
        // The splitter reports its position during the drag, so the rows below follow it at once.
        setOpaqueResize(true);
    }

protected:
    // QSplitter calls this for each handle it needs and owns the result. The handle loads its
    // picture once, not on every paint.
    QSplitterHandle* createHandle() override
    {
        class Handle final : public QSplitterHandle {
        public:
            Handle(Qt::Orientation o, QSplitter* s)
                : QSplitterHandle(o, s), picture_(LoadPngResource(QStringLiteral("IDB_PNG_ICON_PUBSPLITTER")))
            {}

        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                p.fillRect(rect(), Qt::white);
                p.drawImage(QPoint(1, 0), picture_);
            }

        private:
            QImage picture_;
        };
        return new Handle(orientation(), this);
    }
};

QLabel* HeaderCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(boxlook::YaHei(12));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kHeaderTextColour);
    label->setPalette(pal);
    return label;
}

// The four state pictures are named by stem and suffix: IDP_PNG_ICON_LEFTARROW_ gives
// IDP_PNG_ICON_LEFTARROW_DEF, for one. The arrow starts disabled until UpdateArrows finds
// somewhere to go.
TImageButton* Arrow(QWidget* parent, const QPoint& at, const char* stem)
{
    const QString s = QLatin1String(stem);
    auto* arrow = new TImageButton({s + QStringLiteral("ON"), s + QStringLiteral("DEF"), s + QStringLiteral("DOWN"),
                                    s + QStringLiteral("DISABLE"), 0},
                                   parent);
    arrow->setGeometry(QRect(at, kArrowSize));
    arrow->SetScaled(true);
    arrow->setEnabled(false);
    return arrow;
}

// A name of the folder path: a link to its folder.
TLinkLabel* PathLink(const QString& text, QWidget* parent)
{
    auto* link = new TUnderlineLink(text, parent);
    SetTextColour(link, kPathTextColour);
    link->SetHoverColour(kPathTextColour);
    return link;
}

}  // namespace

// Builds the widgets but loads nothing: ShowNode is pure virtual and can't be reached from this
// constructor, so the first listing comes from Reset. The root gets a fixed key and is the one
// node whose path item is a permanent label.
TClientFolderBrowser::TClientFolderBrowser(QWidget* owner, const Layout& layout) : TfmBaseP(owner)
{
    boxlook::Paint(this, kClientFolderBrowserFaceColour);
    setFont(boxlook::YaHei(13));
    root_.entry.type = clientkind::kFolder;
    root_.key = QStringLiteral("root");

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // The one-pixel gap lets the face colour painted on this widget show as a line between the bar
    // and the body.
    column_->setSpacing(1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelTop"));
    bar->setFixedHeight(kClientFolderBrowserBarHeight);
    boxlook::Paint(bar, layout.barColour);
    topBar_ = new QHBoxLayout(bar);
    topBar_->setContentsMargins(0, 0, 0, 0);
    topBar_->setSpacing(0);
    auto* arrows = new QWidget(bar);
    arrows->setFixedSize(kArrowBlock, kClientFolderBrowserBarHeight);
    back_ = Arrow(arrows, kBackAt, "IDP_PNG_ICON_LEFTARROW_");
    back_->setObjectName(QStringLiteral("ImageBack"));
    forward_ = Arrow(arrows, kForwardAt, "IDP_PNG_ICON_RIGHTARROW_");
    forward_->setObjectName(QStringLiteral("ImageForward"));
    back_->setToolTip(LoadResText(kBackText));
    forward_->setToolTip(LoadResText(kForwardText));
    connect(back_, &QAbstractButton::clicked, this, [this] { BackClick(); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { ForwardClick(); });
    topBar_->addWidget(arrows);

    auto* pathHolder = new QWidget(bar);
    auto* holderRow = new QHBoxLayout(pathHolder);
    holderRow->setContentsMargins(0, 6, 20, 5);
    pathStrip_ = new QFrame(pathHolder);
    pathStrip_->setObjectName(QStringLiteral("PathStrip"));
    // QLabel is a QFrame too, so the rule is tied to the strip's object name; otherwise every
    // label inside would get the border as well.
    pathStrip_->setStyleSheet(QStringLiteral("QFrame#PathStrip { background: white; border: 1px solid %1; }"
                                             " #PathStrip QLabel { color: %2; }")
                                  .arg(kClientFolderBrowserFaceColour.name(), kPathTextColour.name()));
    pathRow_ = new QHBoxLayout(pathStrip_);
    pathRow_->setContentsMargins(12, 1, 1, 1);
    pathRow_->setSpacing(0);
    auto* folderIcon = new QLabel(pathStrip_);
    folderIcon->setFixedSize(kFolderIconSize, kFolderIconSize);
    folderIcon->setScaledContents(true);
    folderIcon->setPixmap(QPixmap::fromImage(LoadPngResource(QStringLiteral("IDB_PNG_ICON_PUBFOLDER"))));
    pathRow_->addWidget(folderIcon);
    pathRow_->addSpacing(12);
    rootLabel_ = PathLink(LoadResText(kRootText), pathStrip_);
    rootLabel_->setObjectName(QStringLiteral("LabelRoot"));
    connect(rootLabel_, &QAbstractButton::clicked, this, [this] { PathLinkClick(root_.key); });
    pathRow_->addWidget(rootLabel_);
    // The stretch stays last, because RefreshPath inserts the folder items right after the root
    // label. This keeps the path packed to the left.
    pathRow_->addStretch(1);
    root_.pathItem = rootLabel_;
    holderRow->addWidget(pathStrip_);
    topBar_->addWidget(pathHolder, 1);
    column_->addWidget(bar);

    body_ = new QStackedWidget(this);
    folderPage_ = new QWidget(body_);
    boxlook::Paint(folderPage_, kClientFolderBrowserFaceColour);
    auto* page = new QVBoxLayout(folderPage_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(1);

    headerSplitter_ = new THeaderSplitter(folderPage_);
    headerSplitter_->setObjectName(QStringLiteral("HeaderSplitter"));
    headerSplitter_->setFixedHeight(kClientFolderBrowserHeaderHeight);
    boxlook::Paint(headerSplitter_, Qt::white);
    auto* left = new QWidget(headerSplitter_);
    left->setMinimumWidth(layout.splitterMin);
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(layout.headerLine ? 0 : layout.nameLeftInHeader, 0, 0, 0);
    leftRow->setSpacing(0);
    // Both forms start the caption at nameLeftInHeader. With a value of 80, the line form takes a
    // 64-pixel blank and 16 pixels of spacing; the plain form uses a margin of 80. The line form
    // therefore needs a value of at least kNoOpenWidth.
    if (layout.headerLine) {
        auto* blank = new QWidget(left);
        blank->setFixedWidth(kNoOpenWidth);
        auto* blankRow = new QHBoxLayout(blank);
        blankRow->setContentsMargins(0, 0, 0, 0);
        blankRow->addStretch(1);
        auto* line = new QLabel(blank);
        line->setPixmap(QPixmap::fromImage(LoadPngResource(QStringLiteral("IDB_PNG_ICON_PUBSPLITTER"))));
        blankRow->addWidget(line);
        leftRow->addWidget(blank);
        leftRow->addSpacing(layout.nameLeftInHeader - kNoOpenWidth);
    }
    leftRow->addWidget(HeaderCaption(LoadResText(kNameText), left), 1);
    auto* right = new QWidget(headerSplitter_);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(7, 0, 0, 0);
    rightRow->addWidget(HeaderCaption(LoadResText(layout.countText), right), 1);
    headerSplitter_->addWidget(left);
    headerSplitter_->addWidget(right);
    // Width gained when the page grows goes to the right column, so the left one stays in line
    // with the rows' first column.
    headerSplitter_->setStretchFactor(0, 0);
    headerSplitter_->setStretchFactor(1, 1);
    headerSplitter_->setSizes({layout.splitterAt, 1000});
    connect(headerSplitter_, &QSplitter::splitterMoved, this, [this](int pos) { SplitterMoved(pos); });
    page->addWidget(headerSplitter_);

    model_ = new TClientNodeModel(this);
    delegate_ = new TClientFolderDelegate(
        *model_, layout.picker ? TClientFolderDelegate::PickerLook() : TClientFolderDelegate::BrowserLook(), this);
    // The numbers start under their caption from the first paint on.
    delegate_->SetFirstColumnWidth(layout.splitterAt);
    folderList_ = new QListView(folderPage_);
    folderList_->setObjectName(QStringLiteral("FolderList"));
    folderList_->setAccessibleName(LoadResText(672));
    folderList_->setModel(model_);
    folderList_->setItemDelegate(delegate_);
    folderList_->setFont(delegate_->Font());
    folderList_->setFrameShape(QFrame::NoFrame);
    folderList_->setSelectionMode(QAbstractItemView::NoSelection);
    folderList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderList_->setUniformItemSizes(true);
    folderList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends mouse moves only while a button is down, and the hover would not
    // follow the mouse.
    folderList_->setMouseTracking(true);
    new TViewportClicks(folderList_,
                        {[this](const QPoint& pos) { ListMouseMove(pos); }, [this] { ListMouseLeave(); },
                         [this](const QPoint& pos) { ListClick(pos); },
                         [this](const QPoint& pos) { ListDblClick(pos); }});
    hot_ = new THotRow(folderList_);
    boxlook::Paint(folderList_->viewport(), Qt::white);
    page->addWidget(folderList_, 1);
    body_->addWidget(folderPage_);
    column_->addWidget(body_, 1);
}

TClientFolderBrowser::~TClientFolderBrowser()
{
    // The model is a child of this widget and is deleted by the base destructor, after root_ and
    // its nodes are gone. It must drop its node pointers first.
    model_->Clear();
}

// The serial is not set back by Reset, so a key is not used twice in one browser: a stale key
// finds nothing rather than another folder. The "n" prefix keeps keys apart from "root".
QString TClientFolderBrowser::NewKey()
{
    return QStringLiteral("n%1").arg(++serial_);
}

void TClientFolderBrowser::KeyNodes(TClientNodes& nodes)
{
    for (auto& n : nodes)
        n->key = NewKey();
}

std::optional<TClientNodes> TClientFolderBrowser::FetchEntries(const TClientNode& folder,
                                                               Operation (*fetch)(std::shared_ptr<tagEnumClientCards>))
{
    // The record is shared with the operation, so it stays alive for as long as either side holds
    // it, even if this function returns early.
    auto record = std::make_shared<tagEnumClientCards>();
    record->request.companyid = CompanyId;
    record->request.pclientid = folder.Id();
    auto thread = fetch(record);
    const bool ran = RunCompanyOp(*this, thread, kLoadingTextId);
    // The code is tested before `ran`, so a failure is reported even if the wait also ended early.
    // A wait given up without a code returns nothing, silently. A folder with no entries still
    // gives a list, an empty one.
    if (thread->ResultCode() != 0) {
        ReportFailure(this, thread->ResultCode());
        return std::nullopt;
    }
    if (!ran)
        return std::nullopt;
    return TakeClientNodes(&record->result);
}

// Null when the current key is no longer in the tree, so callers must check.
TClientNode* TClientFolderBrowser::Current()
{
    return FindClientNode(root_, history_.Current());
}

void TClientFolderBrowser::ClearViews()
{
    ForgetHover();
    model_->Clear();
}

void TClientFolderBrowser::Reset()
{
    // The views must let go of the nodes before the next line frees them.
    ClearViews();
    root_.children.clear();
    root_.loaded = false;
    root_.cardsOnly = false;
    history_.Reset(root_.key);
    UpdateArrows();
    ShowCurrent();
}

void TClientFolderBrowser::ShowCurrent()
{
    TClientNode* node = Current();
    // The current folder may have vanished in a reload; the browser then starts again at the root
    // with a fresh history.
    if (!node) {
        history_.Reset(root_.key);
        UpdateArrows();
        node = &root_;
    }
    ShowNode(*node);
}

void TClientFolderBrowser::UpdateArrows()
{
    back_->setEnabled(history_.CanGoBack());
    forward_->setEnabled(history_.CanGoForward());
}

void TClientFolderBrowser::Open(TClientNode& node)
{
    // The path items of the folders ahead are deleted before Enter changes the history, while
    // their keys can still be read. Keys without a node are skipped, and the root's label must
    // survive because the strip is built around it.
    for (const QString& key : history_.ForwardStack()) {
        TClientNode* gone = FindClientNode(root_, key);
        if (gone && gone != &root_)
            delete gone->pathItem.data();
    }
    history_.Enter(node.key);
    UpdateArrows();
    ShowCurrent();
}

void TClientFolderBrowser::BackClick()
{
    const bool moved = history_.Back();
    UpdateArrows();
    if (moved)
        ShowCurrent();
}

void TClientFolderBrowser::ForwardClick()
{
    const bool moved = history_.Forward();
    UpdateArrows();
    if (moved)
        ShowCurrent();
}

void TClientFolderBrowser::PathClick(const TClientNode& node)
{
    // A key the history does not accept changes nothing and reloads nothing.
    if (!history_.PopTo(node.key))
        return;
    UpdateArrows();
    ShowCurrent();
}

// Gives the node's strip item, made on first use and then kept in the node. Its caption is
// therefore set once, when the item is made.
QWidget* TClientFolderBrowser::PathItemOf(TClientNode& node)
{
    if (node.pathItem)
        return node.pathItem;
    auto* item = new QWidget(pathStrip_);
    item->setObjectName(QLatin1String(kPathItemName));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* arrow = new QLabel(QStringLiteral(">"), item);
    arrow->setContentsMargins(kPathGap, 0, kPathGap, 0);
    row->addWidget(arrow);
    TLinkLabel* name = PathLink(EllipsizeText(node.Name(), kPathItemWidth, QFontMetrics(font())), item);
    name->setObjectName(QStringLiteral("PathName"));
    // The texts differ only when the name was cut to fit 200 pixels; the full name then stays
    // available here.
    if (name->text() != node.Name()) {
        name->setToolTip(PlainToolTip(node.Name()));
        name->setAccessibleName(node.Name());
    }
    // Found again by key on the click: the folder may have been reloaded since.
    connect(name, &QAbstractButton::clicked, this, [this, key = node.key] { PathLinkClick(key); });
    row->addWidget(name);
    node.pathItem = item;
    return item;
}

// Rebuilds the strip from the back stack and the current folder. With root and A behind and B
// current, the icon, spacing and root label hold layout places 0 to 2, so A goes to 3, B to 4 and
// the stretch moves to 5. Folders no longer in the tree are left out.
void TClientFolderBrowser::RefreshPath()
{
    QList<TClientNode*> chain;
    for (const QString& key : history_.BackStack())
        chain << FindClientNode(root_, key);
    chain << Current();
    QList<QWidget*> shown;
    int at = pathRow_->indexOf(rootLabel_) + 1;
    for (TClientNode* node : chain) {
        if (!node || node == &root_)
            continue;
        QWidget* item = PathItemOf(*node);
        // A reused item is taken out first, so that it sits in the layout once and at its new
        // place.
        pathRow_->removeWidget(item);
        pathRow_->insertWidget(at++, item);
        item->show();
        shown << item;
    }
    // Items off the path are hidden, not deleted, so that going forward can show them again. A
    // hidden widget takes no room in the layout.
    for (QWidget* item : pathStrip_->findChildren<QWidget*>(QLatin1String(kPathItemName), Qt::FindDirectChildrenOnly))
        if (!shown.contains(item))
            item->hide();
}

QStringList TClientFolderBrowser::PathCaptions() const
{
    QStringList out{rootLabel_->text()};
    for (int i = pathRow_->indexOf(rootLabel_) + 1; i < pathRow_->count(); ++i) {
        QWidget* item = pathRow_->itemAt(i)->widget();
        // Visibility is asked relative to the strip, so the answer holds even while the window is
        // not shown. The stretch has no widget and is skipped.
        if (item && item->isVisibleTo(pathStrip_))
            if (auto* name = item->findChild<TLinkLabel*>(QStringLiteral("PathName")))
                out << name->text();
    }
    return out;
}

// Rows keep the order of the children and point straight at them, so the children must not be
// freed while listed. The name of the unclassified folder is written into the node itself.
void TClientFolderBrowser::ListFolders(TClientNode& folder)
{
    std::vector<TClientNode*> rows;
    for (auto& child : folder.children) {
        if (child->Type() == clientkind::kUnclassified)
            child->entry.clientname = LoadResText(778);
        rows.push_back(child.get());
    }
    model_->SetNodes(std::move(rows));
    folderList_->viewport()->update();
}

void TClientFolderBrowser::ForgetHover()
{
    SetHot(-1, false);
}

int TClientFolderBrowser::RowAt(const QPoint& pos) const
{
    const QModelIndex index = folderList_->indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

QRect TClientFolderBrowser::NameRectOf(int row) const
{
    const TClientNode* node = model_->Node(row);
    // The empty rectangle contains no point, so a missing row never counts as a hit on a name.
    if (!node)
        return {};
    return delegate_->NameRect(folderList_->visualRect(model_->index(row)), node->Name());
}

void TClientFolderBrowser::SplitterMoved(int left)
{
    delegate_->SetFirstColumnWidth(left);
    folderList_->viewport()->update();
}

// Keeps the hot row, the delegate and the cursor in step. Row 3 off its name is hot with an arrow
// cursor; on its name it also gets the hand. Row -1 gives an invalid index and clears all three.
void TClientFolderBrowser::SetHot(int row, bool onName)
{
    const bool spot = row >= 0 && onName;
    hot_->Set(model_->index(row), spot);
    delegate_->SetHot(row, spot);
    folderList_->viewport()->setCursor(spot ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TClientFolderBrowser::ListMouseMove(const QPoint& pos)
{
    const int row = RowAt(pos);
    SetHot(row, row >= 0 && NameRectOf(row).contains(pos));
}

void TClientFolderBrowser::ListMouseLeave()
{
    SetHot(-1, false);
}

void TClientFolderBrowser::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    folderList_->viewport()->update();
}

void TClientFolderBrowser::PathLinkClick(const QString& key)
{
    // A click on a link whose folder has gone is ignored.
    if (TClientNode* node = FindClientNode(root_, key))
        PathClick(*node);
}
