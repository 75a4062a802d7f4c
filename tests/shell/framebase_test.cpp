/*
 * Drives a TfmBaseP frame directly and plays the part of its owner, with no real window around it.
 * Mouse and leave events are sent to widgets by hand, requests are raised into callbacks the tests
 * install, and results are posted to a small host window that records them. Ownership of request
 * records is checked through a shared count of live objects. The last test runs a gated worker
 * thread under the wait box, where the gate must be opened from inside the frame's own waiting
 * loop.
 */
#include "shell/base/framebase.h"
#include "shell/base/skinimage.h"
#include "tests/shell/shelltestutil.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts its live instances, which shows whether a record was freed or is still held. The count is
// shared by the whole program, so a test compares it with a value taken at its start and not with
// zero.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

TEST(BaseFormFrame, RefreshAndMenuButtons)
{
    TfmBaseP frame;
    TImageButton* refresh = frame.MakeRefreshButton(&frame);
    TImageButton* menu = frame.MakeMenuButton(&frame);
    EXPECT_EQ(refresh->parentWidget(), &frame);
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("刷新"));
    EXPECT_EQ(refresh->accessibleName(), QStringLiteral("刷新"));
    EXPECT_EQ(refresh->ShownPicture(), "IDB_PNG_FRESHDEF");
    EXPECT_EQ(menu->ShownPicture(), "IDB_PNG_MENUPOPDEF");
    EXPECT_EQ(refresh->Pictures().down, "IDB_PNG_FRESHDOWN");
    EXPECT_EQ(menu->Pictures().hover, "IDB_PNG_MENUPOPON");
    // The refresh button has no disabled picture: disabling keeps what it shows.
    refresh->setEnabled(false);
    EXPECT_EQ(refresh->ShownPicture(), "IDB_PNG_FRESHDEF");
    QSignalSpy clicks(menu, &QAbstractButton::clicked);
    QTest::mouseClick(menu, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(BaseFormFrame, LinkLabelsUnderlineOnHover)
{
    QLabel link(QStringLiteral("忘记密码"));
    TfmBaseP::LinkLabelEnter(&link);
    EXPECT_TRUE(link.font().underline());
    TfmBaseP::LinkLabelLeave(&link);
    EXPECT_FALSE(link.font().underline());
}

TEST(BaseFormFrame, CheckOnlyItem)
{
    QListWidget list;
    QListWidget other;
    for (QListWidget* l : {&list, &other}) {
        for (int i = 0; i < 3; ++i) {
            auto* item = new QListWidgetItem(QString::number(i), l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    auto states = [&] {
        QList<Qt::CheckState> s;
        for (int i = 0; i < list.count(); ++i)
            s.append(list.item(i)->checkState());
        return s;
    };
    EXPECT_EQ(TfmBaseP::CheckOnlyItem(&list, list.model()->index(1, 0)), 3);
    EXPECT_EQ(states(), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    // The index has row 2 but belongs to the other list's model. Choosing by row number alone
    // would leave item 2 of this list checked; instead nothing stays checked, and the result is
    // still 3.
    EXPECT_EQ(TfmBaseP::CheckOnlyItem(&list, other.model()->index(2, 0)), 3);
    EXPECT_EQ(states(), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
    // Checks row 2 first, so that the invalid index on the next line has something to clear; after
    // the step before, the list is already wholly unchecked.
    TfmBaseP::CheckOnlyItem(&list, list.model()->index(2, 0));
    TfmBaseP::CheckOnlyItem(&list, QModelIndex());
    EXPECT_EQ(states(), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
}

TEST(BaseFormFrame, ListHoverTracksTheRowUnderTheMouse)
{
    TfmBaseP frame;
    auto* list = new QListWidget(&frame);
    list->setGeometry(0, 0, 200, 200);
    for (int i = 0; i < 3; ++i)
        list->addItem(QString::number(i));
    frame.TrackListViewHover(list);
    frame.show();
    // Sends the move straight to the viewport, which is where a list view gets its mouse events.
    // sendEvent returns after the event is handled, so HotItem can be read at once and the real
    // cursor plays no part.
    auto moveTo = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, list->viewport()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(list->viewport(), &e);
    };
    moveTo(list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(frame.HotItem().row(), 0);
    moveTo(list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(frame.HotItem().row(), 2);
    moveTo(QPoint(100, 190));
    EXPECT_FALSE(frame.HotItem().isValid()) << "below the rows nothing is hot";
    moveTo(list->visualItemRect(list->item(1)).center());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list->viewport(), &leave);
    EXPECT_FALSE(frame.HotItem().isValid());
}

// Two request families whose values have the same numbers.
enum class ShelfRequest { Fetch, Store };
enum class DoorRequest { Open, Close };

TEST(BaseFormFrame, RequestsCarryTypedRecordsToTheOwner)
{
    TfmBaseP frame;
    const int before = Counted::alive;
    // False tells the sender that no owner answered. The record was handed over all the same, so
    // the count must already be back at its old value.
    EXPECT_FALSE(frame.RaiseRequest(ShelfRequest::Store, &frame, WinPayload::Of(std::make_unique<Counted>())));
    EXPECT_EQ(Counted::alive, before) << "nobody listens: the record is freed";

    std::unique_ptr<Counted> kept;
    std::vector<std::pair<QObject*, TRequestKind>> seen;
    // Takes the record out for a Store only. A Close keeps its record inside the request, which
    // frees it: two records raised, one kept, hence before + 1 below.
    frame.OnRequest = [&](TFrameRequest& r) {
        seen.emplace_back(r.sender, r.kind);
        if (r.kind == ShelfRequest::Store)
            kept = r.TakePayloadOf<ShelfRequest::Store, std::unique_ptr<Counted>>();
    };
    EXPECT_TRUE(frame.RaiseRequest(ShelfRequest::Store, nullptr, WinPayload::Of(std::make_unique<Counted>())));
    EXPECT_TRUE(frame.RaiseRequest(DoorRequest::Close, &frame, WinPayload::Of(std::make_unique<Counted>())));
    EXPECT_EQ(Counted::alive, before + 1) << "the taken record lives on, the other is freed";
    EXPECT_TRUE(kept);
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<QObject*, TRequestKind>>{{nullptr, ShelfRequest::Store}, {&frame, DoorRequest::Close}}));

    // OnRequest is installed by now, yet the answer is false: text requests go to their own
    // callback, OnRequestText, and do not fall back to the other one.
    EXPECT_FALSE(frame.RaiseRequestText(DoorRequest::Open, &frame, QStringLiteral("x")));
    QString text;
    std::optional<DoorRequest> kind;
    frame.OnRequestText = [&](const TFrameTextRequest& r) {
        kind = r.kind.As<DoorRequest>();
        text = r.text;
    };
    EXPECT_TRUE(frame.RaiseRequestText(DoorRequest::Open, &frame, QStringLiteral("https://example.invalid/")));
    EXPECT_EQ(kind, DoorRequest::Open);
    EXPECT_EQ(text, QStringLiteral("https://example.invalid/"));
}

// An owner that passes on what it does not answer must never take another family's request
// for one of its own, though the numbers behind them are equal.
TEST(BaseFormFrame, ARequestIsOnlyAValueOfItsOwnFamily)
{
    const TRequestKind store = ShelfRequest::Store;
    EXPECT_EQ(store.As<ShelfRequest>(), ShelfRequest::Store);
    EXPECT_EQ(store.As<DoorRequest>(), std::nullopt);
    EXPECT_TRUE(store == ShelfRequest::Store);
    EXPECT_FALSE(store == ShelfRequest::Fetch);
    // Store and Close are both the second value of their enum, so both are 1 underneath; a
    // comparison by number would say they are equal.
    EXPECT_FALSE(store == DoorRequest::Close);
    EXPECT_TRUE(store == TRequestKind(ShelfRequest::Store));
    EXPECT_FALSE(store == TRequestKind(DoorRequest::Close));
}

class HostWindow : public TWinMsgWidget<QWidget> {
public:
    std::vector<std::pair<int, qintptr>> got;

protected:
    void Dispatch(WinMsgEvent& m) override { got.emplace_back(m.msg, m.lParam); }
};

TEST(BaseFormFrame, HostedFramePostsItsResultToTheHost)
{
    TfmBaseP frame;
    EXPECT_FALSE(frame.PostResultToHost(-1)) << "no host";
    HostWindow host;
    frame.ResultWindow = host.Id();
    // The result travels as the message's lParam, so -2 arrives as the pair {1034, -2}. The
    // message is posted, so events are drained before the host's list is read.
    EXPECT_TRUE(frame.PostResultToHost(-2));
    DrainEvents();
    EXPECT_EQ(host.got, (std::vector<std::pair<int, qintptr>>{{1034, -2}}));
}

TEST(BaseFormFrame, ThreadDoneClosesTheWaitBoxOnlyWhenOneIsUp)
{
    ShellTestScope scope;
    TfmBaseP frame;
    // The message comes while no box is up: handling it must neither fail nor create one.
    PostWinMessage(frame.Id(), 1034);
    DrainEvents();
    EXPECT_EQ(frame.WaitBox(), nullptr);

    auto rec = std::make_shared<OpRecord>();
    auto thread = std::make_shared<GateThread>(rec, false);
    // RunOperation holds this thread until the work ends, so the gate can only be opened by a
    // timer that fires within its loop. Waiting for the thread before closing the box makes sure
    // the value is written when RunOperation returns.
    QTimer::singleShot(50, &frame, [&] {
        thread->gate.release();
        ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(5)));
        frame.CloseWaitBox();  // the completion callback
    });
    EXPECT_TRUE(frame.RunOperation(thread, {QStringLiteral("x"), false, WaitLimit::WhileRunning, {}}));
    EXPECT_EQ(rec->value, 42);
}

}  // namespace
