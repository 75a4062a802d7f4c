/*
 * Lets the user pick one client folder. The picker fills its list through ShowNode, which
 * downloads a folder's children when they are not loaded yet and keeps them in the tree. A press
 * in the list moves the single mark and decides whether the confirm button is enabled. Confirming
 * runs OnConfirmed, which the dialog binds to closing with 1; GetFolderId then gives the marked
 * folder. The first load comes from a short timer, which leaves the dialog time to set CompanyId.
 */
#include "company/clientpool/movefolder.h"

#include "company/clientpool/clientnodemodel.h"
#include "company/companylook.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "work/operations/orgops.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kCountText = 777;
constexpr int kStatusText = 779;
constexpr int kMoveFolderOkText = 100;
constexpr int kTitleText = 780;
constexpr int kMoveFolderBarHeight = 40;
constexpr QSize kOkSize{80, 24};
constexpr QPoint kOkAt{402, 8};
constexpr QSize kRefreshSize{26, 37};
constexpr QColor kMoveFolderBarTextColour{76, 81, 87};
constexpr QSize kDialogSize{885, 500};
}  // namespace

TfmMovefolder::TfmMovefolder(QWidget* owner)
    : TClientFolderBrowser(owner, {Qt::white, 72, true, 450, 100, kCountText, true})
{
    setObjectName(QStringLiteral("fmMovefolder"));
    refreshButton_ = MakeRefreshButton(this);
    refreshButton_->setObjectName(QStringLiteral("RefreshButton"));
    refreshButton_->setFixedSize(kRefreshSize);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { Reset(); });
    TopBar()->addWidget(refreshButton_);
    TopBar()->addSpacing(20);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelBottom"));
    bar->setFixedHeight(kMoveFolderBarHeight);
    boxlook::Paint(bar, Qt::white);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::WindowText, kMoveFolderBarTextColour);
    bar->setPalette(pal);
    statusLabel_ = new QLabel(bar);
    statusLabel_->setObjectName(QStringLiteral("LabelStatus"));
    // The label runs from x 20 over 402 - 30 = 372 pixels, so it ends at 392, ten pixels before
    // the button at 402.
    statusLabel_->setGeometry(20, 0, kOkAt.x() - 30, kMoveFolderBarHeight);
    okButton_ = new TButtonLabel(bar);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->SetMinWidth(68);
    okButton_->setGeometry(QRect(kOkAt, kOkSize));
    okButton_->SetCaption(LoadResText(kMoveFolderOkText));
    connect(okButton_, &TButtonLabel::OnClick, this, &TfmMovefolder::OkClick);
    SetOkEnabled(false);
    Column()->addWidget(bar);

    resetTimer_ = new QTimer(this);
    resetTimer_->setSingleShot(true);
    resetTimer_->setInterval(10);
    connect(resetTimer_, &QTimer::timeout, this, &TfmMovefolder::Reset);
    resetTimer_->start();
}

TfmMovefolder::~TfmMovefolder() = default;

void TfmMovefolder::SetOkEnabled(bool enabled)
{
    okButton_->SetEnabledEx(enabled);
}

QString TfmMovefolder::GetCheckedFolderId() const
{
    const TClientNode* node = Model()->Node(Model()->FirstChecked());
    return node ? node->Id() : QString();
}

void TfmMovefolder::OkClick()
{
    if (OnConfirmed)
        OnConfirmed();
}

void TfmMovefolder::ShowNode(TClientNode& node)
{
    // A new level starts without a mark, so the button goes off before the fetch and stays off if
    // the node is gone afterwards.
    SetOkEnabled(false);
    RefreshPath();
    ClearViews();
    TClientNode* shown = &node;
    if (!node.loaded) {
        // A copy, as `node` is not relied on after the fetch: the lookup by key gives the live
        // node, or null when it has left the tree.
        const QString key = node.key;
        std::optional<TClientNodes> entries = FetchEntries(node, OrgOps::EnumClients);
        shown = FindClientNode(Root(), key);
        if (!shown)
            return;
        // Without entries `loaded` stays false, so the next showing of this folder asks again; the
        // list below then shows the children the node already has.
        if (entries) {
            KeyNodes(*entries);
            shown->children = std::move(*entries);
            shown->loaded = true;
        }
    }
    ForgetHover();
    ListFolders(*shown);
    statusLabel_->setText(LoadResText(kStatusText).replace(QStringLiteral("%d"), QString::number(Model()->Count())));
}

void TfmMovefolder::ListClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    if (row < 0) {
        CheckOnlyItem(FolderList(), {});
        SetOkEnabled(false);
        return;
    }
    SetOkEnabled(true);
    // A press on the marked row leaves the mark alone, so pressing twice does not unmark it.
    if (!Model()->Checked(row))
        CheckOnlyItem(FolderList(), Model()->index(row));
    if (NameRectOf(row).contains(pos))
        Open(*Model()->Node(row));
}

void TfmMovefolder::ListDblClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    TClientNode* node = Model()->Node(row);
    // Nothing opens without a node, left of kNoOpenWidth, or on the name, where ListClick already
    // opens the folder.
    if (!node || pos.x() - FolderList()->visualRect(Model()->index(row)).left() < kNoOpenWidth
        || NameRectOf(row).contains(pos))
        return;
    Open(*node);
}

TfrmMovefolder::TfrmMovefolder(QWidget* owner, const QString& companyId) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmMovefolder"));
    resize(kDialogSize);
    SetTitle(LoadResText(kTitleText));
    BuildTitleBar();
    auto* layout = new QVBoxLayout(ContentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    picker_ = new TfmMovefolder(ContentArea());
    // Set after construction but in time: the picker's timer can fire only once the event loop
    // runs again.
    picker_->CompanyId = companyId;
    picker_->OnConfirmed = [this] { done(1); };
    layout->addWidget(picker_);
}

TfrmMovefolder::~TfrmMovefolder() = default;

QString TfrmMovefolder::GetFolderId() const
{
    return picker_->GetCheckedFolderId();
}
