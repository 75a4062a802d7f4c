/*
 * Lets the user pick an approver, either from a stored list of earlier choices or through the
 * member picker, and passes the id on by callback. The frame reads the history when it is built
 * and keeps it in rows_, with the list items as a copy for display. Both ways of choosing end in
 * Choose, which sets ChosenName, empties the rows and calls OnApproverChosen; the hosting dialog
 * copies id and name there and closes with result 1. RootId and RootName must be set before the
 * picker is opened.
 */
#include "company/documents/comdoccheckuserlist.h"

#include "company/addmember.h"
#include "company/pickerrowdelegate.h"
#include "core/data/userinfo.h"
#include "core/picture/picture.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"

#include <QListWidget>
#include <QResizeEvent>

#include <QPointer>
#include <algorithm>

namespace {
constexpr QSize kFrameSize{293, 361};
constexpr QSize kDialogClient{346, 419};
constexpr QColor kComDocCheckUserlistBarColour{212, 215, 212};
constexpr int kComDocCheckUserlistBarHeight = 49;
constexpr int kNameRole = Qt::DisplayRole;
constexpr int kIdRole = Qt::UserRole;
}  // namespace

TfmComdocCheckUserlist::TfmComdocCheckUserlist(QWidget* owner)
    : TfmBaseP(owner), radioDef_(LoadPngResource(QStringLiteral("IDP_PNG_ICON_RADIOBTNDEF"))),
      radioDown_(LoadPngResource(QStringLiteral("IDP_PNG_ICON_RADIOBTNDOWN"))),
      radioOn_(LoadPngResource(QStringLiteral("IDP_PNG_ICON_RADIOBTNON"))), historyPath_(CheckHistoryPath())
{
    resize(kFrameSize);
    const QFont font = boxlook::YaHei(13);
    setFont(font);

    topBar_ = new QWidget(this);
    SetBackgroundColour(topBar_, kComDocCheckUserlistBarColour);
    topBar_->setAutoFillBackground(true);
    chooseButton_ = new TButtonLabel(topBar_);
    chooseButton_->setGeometry(15, 11, 85, 26);
    chooseButton_->setCursor(Qt::PointingHandCursor);
    chooseButton_->SetMinWidth(68);
    chooseButton_->SetAutoSizeEx(true);
    chooseButton_->SetCaption(LoadResText(905));
    chooseButton_->SetEnabledEx(true);
    connect(chooseButton_, &TButtonLabel::OnClick, this, &TfmComdocCheckUserlist::ChooseClick);

    approverList_ = new QListWidget(this);
    approverList_->setAccessibleName(LoadResText(5403));
    approverList_->setFrameShape(QFrame::NoFrame);
    approverList_->setUniformItemSizes(true);
    approverList_->setSelectionMode(QAbstractItemView::SingleSelection);
    approverList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    approverList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBackgroundColour(approverList_->viewport(), Qt::white);
    TPickerRowStyle look;
    look.rowHeight = 35;
    look.pictureLeft = 20;
    look.pictureTop = 11;
    look.captionLeft = 60;
    look.hot = QColor(240, 246, 251);
    look.line = QColor(229, 233, 237);
    look.text = QColor(49, 51, 53);
    look.font = font;
    // The picture callback returns references to the frame's own images, so these have to outlive
    // the painting. A selected row shows the pressed picture even while the mouse is over it.
    approverList_->setItemDelegate(new TPickerRowDelegate(
        look,
        [this](const QModelIndex&, bool selected, bool hot) -> const QImage& {
            return selected ? radioDown_ : hot ? radioOn_ : radioDef_;
        },
        [this](const QModelIndex& index) { return HotItem() == index; }, approverList_));
    TrackListViewHover(approverList_);
    connect(approverList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListClick(item); });
    PlaceParts();

    LoadHistory();
}

TfmComdocCheckUserlist::~TfmComdocCheckUserlist()
{
    ClearRows();
}

void TfmComdocCheckUserlist::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    PlaceParts();
}

void TfmComdocCheckUserlist::PlaceParts()
{
    // The list is made after the bar, so once it is set both parts exist; a resize that comes
    // earlier has nothing to place.
    if (!approverList_)
        return;
    topBar_->setGeometry(0, 0, width(), kComDocCheckUserlistBarHeight);
    approverList_->setGeometry(0, kComDocCheckUserlistBarHeight, width(), height() - kComDocCheckUserlistBarHeight);
}

void TfmComdocCheckUserlist::LoadHistory()
{
    // Emptied first so that a second load does not add the same people again.
    ClearRows();
    rows_ = ReadCheckHistory(historyPath_);
    // The sort is stable, so entries with equal sort values keep the order in which they were
    // read.
    std::stable_sort(rows_.begin(), rows_.end(), CompareHistorySort);
    for (const auto& entry : rows_) {
        // The name becomes the item's display text, which is the role ListClick reads it back
        // from.
        auto* item = new QListWidgetItem(entry.name);
        item->setData(kIdRole, entry.id);
        approverList_->addItem(item);
    }
}

void TfmComdocCheckUserlist::SaveHistory(const QString& name, const QString& id)
{
    // The new history is worked out from rows_, so this has to run before Choose, which empties
    // them.
    WriteCheckHistory(historyPath_, NextCheckHistory(rows_, name, id));
}

void TfmComdocCheckUserlist::ClearRows()
{
    rows_.clear();
    approverList_->clear();
}

void TfmComdocCheckUserlist::Choose(const QString& name, const QString& id)
{
    // The name is set before the callback because the dialog reads it from there, and the callback
    // comes last because its handler may close the host. Afterwards the list stays empty until
    // LoadHistory runs again.
    ChosenName = name;
    ClearRows();
    if (OnApproverChosen)
        OnApproverChosen(id);
}

void TfmComdocCheckUserlist::ListClick(const QListWidgetItem* item)
{
    // toString returns strings of their own, so name and id outlive the item, which Choose deletes
    // when it clears the list.
    Choose(item->data(kNameRole).toString(), item->data(kIdRole).toString());
}

void TfmComdocCheckUserlist::ChooseClick()
{
    ChooseFromCompany(this);
}

void TfmComdocCheckUserlist::ChooseFromCompany(QWidget* owner)
{
    // Should the owner go while the picker runs, Qt takes the picker (and this frame, when the
    // owner holds it) with it.
    const QPointer<TfmComdocCheckUserlist> alive(this);
    QPointer<TfrmAddMember> picker = new TfrmAddMember(owner, RootId, RootName);
    picker->SetMultiSelect(false);
    // The user himself is not offered as an approver.
    picker->LeaveOut({g_UserInfo.UserId()});
    const int result = picker->exec();
    if (!picker || !alive)
        return;
    // Fetched before the picker is deleted, as the choice is needed afterwards.
    const std::vector<TChosenMember> chosen = picker->GetChosenMembers();
    delete picker;
    if (result != 1 || chosen.empty())
        return;
    const TChosenMember& member = chosen.front();
    // The order matters: saving needs the old rows, and choosing clears them.
    SaveHistory(member.name, member.entry.generalid);
    Choose(member.name, member.entry.generalid);
}

TfrmComdocCheckUserlist::TfrmComdocCheckUserlist(QWidget* owner) : TBaseForm(owner)
{
    resize(kDialogClient);
    frame_ = new TfmComdocCheckUserlist(this);
    // The frame came up at 293 by 361 and is stretched to fill the dialog; its resizeEvent then
    // gives the list 419 - 49 = 370 pixels below the bar.
    frame_->setGeometry(QRect(QPoint(0, 0), kDialogClient));
    frame_->OnApproverChosen = [this](const QString& id) { ApproverChosen(id); };
    setWindowTitle(LoadResText(905));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

void TfrmComdocCheckUserlist::SetRoot(const QString& rootId, const QString& rootName)
{
    frame_->RootId = rootId;
    frame_->RootName = rootName;
}

int TfrmComdocCheckUserlist::exec()
{
    if (!frame_->Rows().empty())
        return TBaseForm::exec();
    const QPointer<TfrmComdocCheckUserlist> alive(this);
    // Set beforehand, so a cancelled picker leaves 2. A choice in the picker runs through Choose
    // to ApproverChosen, whose done(1) replaces it although this dialog was never shown.
    setResult(2);
    frame_->ChooseFromCompany(parentWidget() ? parentWidget() : this);
    // The dialog may have gone together with its owner while the picker ran, so alive is tested
    // before result is read.
    return alive && result() == 1 ? 1 : 2;
}

void TfrmComdocCheckUserlist::ApproverChosen(const QString& id)
{
    ChosenId = id;
    ChosenName = frame_->ChosenName;
    done(1);
}
