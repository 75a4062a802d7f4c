/*
 * Gives frames their shared plumbing: requests leave through two callbacks, and thread operations
 * run under a wait box that waitBox_ keeps track of. A WM_THREADDONE message reaches Dispatch,
 * which hands it to WMThreadDone, and that closes the box. The hover helpers remember the hot row
 * of the view they last tracked, so HotItem answers for that one view.
 */
#include "shell/base/framebase.h"

#include "core/text/restext.h"
#include "shell/controls/hotrow.h"

#include <QAbstractItemView>
#include <QLabel>

TfmBaseP::TfmBaseP(QWidget* owner)
    : TWinMsgWidget<QFrame>(owner), refreshNames_{QStringLiteral("IDB_PNG_FRESHON"), QStringLiteral("IDB_PNG_FRESHDEF"),
                                                  QStringLiteral("IDB_PNG_FRESHDOWN"), QString(), 0},
      menuNames_{QStringLiteral("IDB_PNG_MENUPOPON"), QStringLiteral("IDB_PNG_MENUPOPDEF"),
                 QStringLiteral("IDB_PNG_MENUPOPDOWN"), QString(), 0}
{}

TfmBaseP::~TfmBaseP() = default;

bool TfmBaseP::RaiseRequest(TRequestWith<void> kind, QObject* sender)
{
    return Raise(kind.Kind(), sender, WinPayload());
}

// True means a listener was called, not that it took the payload: whatever it leaves in the
// request is freed when this returns.
bool TfmBaseP::Raise(TRequestKind kind, QObject* sender, WinPayload payload)
{
    if (!OnRequest)
        return false;
    TFrameRequest r{sender, kind, std::move(payload)};
    OnRequest(r);
    return true;
}

bool TfmBaseP::RaiseRequestText(TRequestWith<QString> kind, QObject* sender, const QString& text)
{
    if (!OnRequestText)
        return false;
    OnRequestText(TFrameTextRequest{kind.Kind(), sender, text});
    return true;
}

bool TfmBaseP::PostResultToHost(int code)
{
    return PostWinMessage(ResultWindow, winmsg::WM_THREADDONE, 0, code);
}

void TfmBaseP::CloseWaitBox()
{
    // The QPointer reads null once the box is destroyed, so a late call does nothing.
    if (waitBox_)
        waitBox_->CloseReported();
}

bool TfmBaseP::RunOperation(const std::shared_ptr<TThreadBase>& thread, const WaitBoxRun& run)
{
    return RunUnderWaitBox(this, waitBox_, thread, run);
}

bool TfmBaseP::RunOperation(const std::shared_ptr<TThreadBaseP>& thread, const WaitBoxRun& run)
{
    return RunUnderWaitBox(this, waitBox_, thread, run);
}

void TfmBaseP::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::WM_THREADDONE)
        WMThreadDone(msg);
}

// An override that does not call this one has to close the wait box itself.
void TfmBaseP::WMThreadDone(WinMsgEvent&)
{
    CloseWaitBox();
}

TImageButton* TfmBaseP::MakeRefreshButton(QWidget* parent)
{
    auto* button = new TImageButton(refreshNames_, parent);
    button->setToolTip(LoadResText(128));
    return button;
}

TImageButton* TfmBaseP::MakeMenuButton(QWidget* parent)
{
    return new TImageButton(menuNames_, parent);
}

void TfmBaseP::LinkLabelEnter(QLabel* label)
{
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
}

void TfmBaseP::LinkLabelLeave(QLabel* label)
{
    QFont f = label->font();
    f.setUnderline(false);
    label->setFont(f);
}

void TfmBaseP::ListViewHotTrack(QAbstractItemView* view, const QPoint& pos)
{
    hotRow_ = THotRow::Of(view);
    hotRow_->Track(pos);
}

void TfmBaseP::TrackListViewHover(QAbstractItemView* view)
{
    hotRow_ = THotRow::Of(view);
    hotRow_->Follow();
}

QModelIndex TfmBaseP::HotItem() const
{
    return hotRow_ ? hotRow_->Index() : QModelIndex();
}

int TfmBaseP::CheckOnlyItem(QAbstractItemView* view, const QModelIndex& item)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return 0;
    const QModelIndex root = view->rootIndex();
    const int rows = model->rowCount(root);
    // An invalid item, one from another model or one below another parent leaves `ours` false, so
    // no row gets checked.
    const bool ours = item.isValid() && item.model() == model && item.parent() == root;
    for (int row = 0; row < rows; ++row) {
        // Only the item's row counts, and the check goes to column 0: with 4 rows and an item at
        // row 2, column 1, row 2 is checked and rows 0, 1 and 3 are unchecked.
        const bool on = ours && row == item.row();
        model->setData(model->index(row, 0, root), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    return rows;
}
