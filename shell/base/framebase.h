#pragma once
#include "shell/base/imagebutton.h"
#include "shell/base/requestkind.h"
#include "shell/base/winmsgwidget.h"
#include "shell/waitbox/runoperation.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QLabel;
class THotRow;

// A frame's request to its owner: which request (a value of the owner's request family), who
// it concerns (the frame, one of its pages, or nobody), and for some requests a record the
// owner takes over (a typed payload: what the owner does not take is freed with the request).
// The payload is read only through the request it came with: PayloadOf names the request, and
// the type it reads is the one that request's family declares.
class TFrameRequest {
public:
    TFrameRequest(QObject* requester, TRequestKind requestKind, WinPayload carried = {})
        : sender(requester), kind(requestKind), payload_(std::move(carried))
    {}

    QObject* sender = nullptr;
    TRequestKind kind;

    // What request `Kind` carries, read as T: a T that is not the type its family declares for it
    // does not compile (requestkind.h). Null when the request carries nothing, and when this is
    // another request than `Kind`, so an answer never reads what another request carried.
    template <auto Kind, class T>
    T* PayloadOf() const
    {
        [[maybe_unused]] constexpr TRequestWith<T> declared(Kind);
        return kind == Kind ? payload_.Get<T>() : nullptr;
    }
    // The same, taken over by the answer: the request keeps nothing of it.
    template <auto Kind, class T>
    T TakePayloadOf()
    {
        [[maybe_unused]] constexpr TRequestWith<T> declared(Kind);
        return kind == Kind ? payload_.Take<T>() : T();
    }

private:
    WinPayload payload_;
};

// A request that carries a text.
struct TFrameTextRequest {
    TRequestKind kind;
    QObject* sender = nullptr;
    QString text;
};

// Base of every area frame and panel: two image buttons (refresh, menu), image-button,
// link-label and list-hover helpers, and two request callbacks through which a frame asks its
// owner for something. A frame with a single request that only carries a value (a page, a tab,
// a height) has a callback of its own instead.
class TfmBaseP : public TWinMsgWidget<QFrame> {
    Q_OBJECT
public:
    explicit TfmBaseP(QWidget* owner = nullptr);
    ~TfmBaseP() override;

    std::function<void(TFrameRequest&)> OnRequest;
    std::function<void(const TFrameTextRequest&)> OnRequestText;

    // Raise the requests; false (and the payload freed) when nobody listens. The payload's type
    // must be the one the request's family declares for it (requestkind.h), else the call does
    // not compile; a family that declares none takes a WinPayload as it is. A text always goes
    // by RaiseRequestText, the channel its owner answers texts on.
    bool RaiseRequest(TRequestWith<void> kind, QObject* sender);
    template <class Payload>
    bool RaiseRequest(std::type_identity_t<TRequestWith<Payload>> kind, QObject* sender, Payload payload)
    {
        static_assert(!std::is_same_v<Payload, QString>, "a text is raised with RaiseRequestText");
        if constexpr (std::is_same_v<Payload, WinPayload>)
            return Raise(kind.Kind(), sender, std::move(payload));
        else
            return Raise(kind.Kind(), sender, WinPayload::Of(std::move(payload)));
    }
    bool RaiseRequestText(TRequestWith<QString> kind, QObject* sender, const QString& text);

    // Where a hosted frame posts its result (1034 with the code in lParam); 0 when nobody.
    WinId ResultWindow = 0;
    bool PostResultToHost(int code);

    void CloseWaitBox();
    TfrmShowInfo* WaitBox() const { return waitBox_; }
    bool RunOperation(const std::shared_ptr<TThreadBase>& thread, const WaitBoxRun& run);
    bool RunOperation(const std::shared_ptr<TThreadBaseP>& thread, const WaitBoxRun& run);

    // The frame's refresh button (named by its tool tip, string 128) and its menu button, for
    // the frame to place and connect.
    TImageButton* MakeRefreshButton(QWidget* parent);
    TImageButton* MakeMenuButton(QWidget* parent);
    const tagImgBtnFilename& RefreshButtonNames() const { return refreshNames_; }
    const tagImgBtnFilename& MenuButtonNames() const { return menuNames_; }

    static void LinkLabelEnter(QLabel* label);
    static void LinkLabelLeave(QLabel* label);

    // Hover tracking of list rows (the view's THotRow): the row under `pos` (viewport
    // coordinates) becomes the hot item; the old and the new hot rows are redrawn. Clear on leave.
    void ListViewHotTrack(QAbstractItemView* view, const QPoint& pos);
    void ListViewHotClear(QAbstractItemView* view);
    // Lets the view's hot row follow the mouse by itself.
    void TrackListViewHover(QAbstractItemView* view);
    // The hot item of the view tracked last.
    QModelIndex HotItem() const;

    // Checks `item`'s row and unchecks every other top-level row; returns the row count. An
    // item from another list unchecks them all.
    static int CheckOnlyItem(QAbstractItemView* view, const QModelIndex& item);

protected:
    void Dispatch(WinMsgEvent& msg) override;
    virtual void WMThreadDone(WinMsgEvent& msg);

private:
    bool Raise(TRequestKind kind, QObject* sender, WinPayload payload);

    QPointer<TfrmShowInfo> waitBox_;
    tagImgBtnFilename refreshNames_;
    tagImgBtnFilename menuNames_;
    QPointer<THotRow> hotRow_;
};
