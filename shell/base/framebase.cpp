#include "shell/base/framebase.h"

#include "core/text/restext.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMouseEvent>

TfmBaseP::TfmBaseP(QWidget* owner)
    : TWinMsgWidget<QFrame>(owner),
      refreshNames_{QStringLiteral("IDB_PNG_FRESHON"), QStringLiteral("IDB_PNG_FRESHDEF"),
                    QStringLiteral("IDB_PNG_FRESHDOWN"), QString(), 0},
      menuNames_{QStringLiteral("IDB_PNG_MENUPOPON"), QStringLiteral("IDB_PNG_MENUPOPDEF"),
                 QStringLiteral("IDB_PNG_MENUPOPDOWN"), QString(), 0}
{
}

TfmBaseP::~TfmBaseP() = default;

bool TfmBaseP::RaiseRequest(int code, QObject* sender, WinPayload payload)
{
    if (!OnRequest)
        return false;
    TFrameRequest r{sender, code, std::move(payload)};
    OnRequest(r);
    return true;
}

bool TfmBaseP::RaiseRequestText(int kind, QObject* sender, const QString& text)
{
    if (!OnRequestText)
        return false;
    OnRequestText(TFrameTextRequest{kind, sender, text});
    return true;
}

bool TfmBaseP::PostResultToHost(int code)
{
    return PostWinMessage(ResultWindow, winmsg::WM_THREADDONE, 0, code);
}

void TfmBaseP::CloseWaitBox()
{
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

void TfmBaseP::WMThreadDone(WinMsgEvent&)
{
    CloseWaitBox();
}

void TfmBaseP::MakeRefreshButton(QLabel* image)
{
    image->setToolTip(LoadResText(128));
    BindImageButton(image, refreshNames_);
}

void TfmBaseP::MakeMenuButton(QLabel* image)
{
    BindImageButton(image, menuNames_);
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
    const QModelIndex at = view->indexAt(pos);
    if (QModelIndex(hotItem_) == at)
        return;
    if (hotItem_.isValid())
        view->update(hotItem_);
    if (at.isValid())
        view->update(at);
    hotItem_ = at;
}

void TfmBaseP::ListViewHotClear(QAbstractItemView* view)
{
    if (hotItem_.isValid())
        view->update(hotItem_);
    hotItem_ = QPersistentModelIndex();
}

void TfmBaseP::TrackListViewHover(QAbstractItemView* view)
{
    view->setMouseTracking(true);
    view->viewport()->setProperty("tesvHoverView", QVariant::fromValue<QObject*>(view));
    view->viewport()->installEventFilter(this);
}

bool TfmBaseP::eventFilter(QObject* obj, QEvent* e)
{
    auto* view = qobject_cast<QAbstractItemView*>(obj->property("tesvHoverView").value<QObject*>());
    if (view) {
        if (e->type() == QEvent::MouseMove)
            ListViewHotTrack(view, static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::Leave)
            ListViewHotClear(view);
    }
    return QFrame::eventFilter(obj, e);
}

int TfmBaseP::CheckOnlyItem(QAbstractItemView* view, const QModelIndex& item)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return 0;
    const QModelIndex root = view->rootIndex();
    const int rows = model->rowCount(root);
    const bool ours = item.isValid() && item.model() == model && item.parent() == root;
    for (int row = 0; row < rows; ++row) {
        const bool on = ours && row == item.row();
        model->setData(model->index(row, 0, root), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    return rows;
}
