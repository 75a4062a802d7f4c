#include "core/base/globals.h"
#include "core/net/httpwork.h"
#include "core/net/transfercancel.h"
#include "core/winmsg/mainthreadcall.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/runoperation.h"
#include "shell/waitbox/showinfo.h"
#include "shell/waitbox/wait.h"
#include "shell/waitbox/waitcall.h"
#include "tests/common/drainqueue.h"
#include "tests/shell/shelltestutil.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class WaitBoxTest : public ::testing::Test {
protected:
    void SetUp() override { savedTimeout_ = TfrmShowInfo::DefaultTimeoutMs(); }
    void TearDown() override
    {
        TfrmShowInfo::SetDefaultTimeoutMs(savedTimeout_);
        SetOperationRunner(nullptr);
        LastMethodResult = 0;
    }
    QWidget owner;
    QPointer<TfrmShowInfo> field;

private:
    int savedTimeout_ = 30000;
};

TEST_F(WaitBoxTest, ClosesOnTheReportAndTheRecordIsReadable)
{
    SyncOperationRunner sync;
    for (IOperationRunner* runner : {static_cast<IOperationRunner*>(nullptr), static_cast<IOperationRunner*>(&sync)}) {
        SetOperationRunner(runner);
        auto rec = std::make_shared<OpRecord>();
        auto thread = std::make_shared<GateThread>(rec);
        bool fieldSetWhileUp = false;
        WaitBoxRun run{QStringLiteral("正在加载，请稍候..."), false, WaitLimit::TimesOut, [&](TfrmShowInfo& box) {
                           fieldSetWhileUp = field == &box;
                           EXPECT_EQ(box.TextLabel()->text(), QString());
                       }};
        EXPECT_TRUE(RunUnderWaitBox(&owner, field, thread, run)) << (runner ? "sync" : "threads");
        EXPECT_TRUE(fieldSetWhileUp);
        EXPECT_TRUE(field.isNull()) << "the window's wait-box field is cleared after";
        EXPECT_EQ(rec->value, 42);
        EXPECT_EQ(thread->runs, 1);
        EXPECT_EQ(thread->delivered, 1);
    }
}

TEST_F(WaitBoxTest, TimeOutAbandonsTheThreadWhichWritesLateIntoALiveRecord)
{
    TfrmShowInfo::SetDefaultTimeoutMs(50);
    auto rec = std::make_shared<OpRecord>();
    auto thread = std::make_shared<GateThread>(rec, false);
    std::weak_ptr<GateThread> watch = thread;
    LastMethodResult = 0;
    TfrmShowInfo::CloseReason reason{};
    WaitBoxRun run{QStringLiteral("正在提交，请稍候..."), false, WaitLimit::TimesOut, [&](TfrmShowInfo& box) {
                       QObject::connect(&box, &QDialog::finished, [&, b = &box] { reason = b->Reason(); });
                   }};
    EXPECT_FALSE(RunUnderWaitBox(&owner, field, thread, run));
    EXPECT_EQ(reason, TfrmShowInfo::CloseReason::Timeout);
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    EXPECT_EQ(rec->value, 0) << "the window got control back before the thread wrote";
    auto* raw = thread.get();
    thread.reset();  // the window lets go of its abandoned thread
    EXPECT_FALSE(watch.expired());
    raw->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 5000));
    EXPECT_EQ(rec->value, 42) << "the late write went into a record that was still alive";
    EXPECT_EQ(rec.use_count(), 1);
    DrainEvents();
}

TEST_F(WaitBoxTest, LateReportIsDropped)
{
    TfrmShowInfo::SetDefaultTimeoutMs(30);
    auto rec = std::make_shared<OpRecord>();
    auto thread = std::make_shared<GateThread>(rec, false);
    EXPECT_FALSE(RunUnderWaitBox(&owner, field, thread, {QStringLiteral("x")}));
    thread->gate.release();
    ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(5)));
    EXPECT_EQ(thread->delivered, 0) << "the box is gone, so its report went nowhere";
    EXPECT_EQ(thread->ResultCode(), kResultRequestFailed) << "the window gave up: its code stays a failure";
}

// Notes when the operation's wait box is first shown.
class ShowInfoWatch : public QObject {
public:
    ShowInfoWatch() { qApp->installEventFilter(this); }
    ~ShowInfoWatch() override { qApp->removeEventFilter(this); }
    std::optional<qint64> shownAfterMs;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TfrmShowInfo*>(watched) && !shownAfterMs)
            shownAfterMs = clock.elapsed();
        return false;
    }
};

// The thread starts before any box: a quick report maps no window at all; a slow one brings
// the box up once the delay has passed, not before, and the owner is not greyed meanwhile.
TEST_F(WaitBoxTest, OnlyAnOperationThatTakesAWhileShowsTheBox)
{
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    {
        SCOPED_TRACE("quick");
        auto rec = std::make_shared<OpRecord>();
        ShowInfoWatch watch;
        watch.clock.start();
        EXPECT_TRUE(RunUnderWaitBox(&owner, field, std::make_shared<GateThread>(rec), {QStringLiteral("x")}));
        EXPECT_EQ(rec->value, 42);
        EXPECT_FALSE(watch.shownAfterMs.has_value()) << "shown after " << watch.shownAfterMs.value_or(0) << " ms";
    }
    {
        SCOPED_TRACE("slow");
        auto rec = std::make_shared<OpRecord>();
        auto thread = std::make_shared<GateThread>(rec, false);
        ShowInfoWatch watch;
        bool boxUpInDelay = true;
        bool ownerEnabledInDelay = false;
        QTimer::singleShot(kWaitBoxDelayMs / 3, &owner, [&] {
            boxUpInDelay = field && field->isVisible();
            ownerEnabledInDelay = owner.isEnabled();
        });
        QTimer::singleShot(kWaitBoxDelayMs + 200, &owner, [&] { thread->gate.release(); });
        watch.clock.start();
        EXPECT_TRUE(RunUnderWaitBox(&owner, field, thread, {QStringLiteral("正在加载，请稍候...")}));
        EXPECT_EQ(rec->value, 42);
        EXPECT_FALSE(boxUpInDelay) << "the box is not mapped before the delay is over";
        EXPECT_TRUE(ownerEnabledInDelay) << "nor is the owner greyed";
        ASSERT_TRUE(watch.shownAfterMs.has_value());
        EXPECT_GE(*watch.shownAfterMs, kWaitBoxDelayMs);
    }
}

// What the user clicks and types at the owner before any box shows is neither lost nor taken
// while the operation runs: it arrives once the caller has the answer, whether the answer came
// within the delay or the box came up after it. A double-click counts once, so that it cannot
// start the operation it started a second time.
TEST_F(WaitBoxTest, InputGivenBeforeTheBoxShowsArrivesAfterTheOperation)
{
    auto* layout = new QVBoxLayout(&owner);
    auto* button = new QPushButton(QStringLiteral("查看"), &owner);
    auto* nameField = new QLineEdit(&owner);
    layout->addWidget(button);
    layout->addWidget(nameField);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const auto click = [button] { QTest::mouseClick(button, Qt::LeftButton); };
    // The order a window system gives a double-click in.
    const auto doubleClick = [button] {
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
    };
    struct Case {
        const char* name;
        int answerAfterMs;
        std::function<void()> mouse;
        int clicks;
    };
    const Case cases[] = {
        {"answer within the delay", 60, click, 1},
        {"box up before the answer", kWaitBoxDelayMs + 200, click, 1},
        {"double-click", 60, doubleClick, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        nameField->clear();
        nameField->setFocus();
        auto rec = std::make_shared<OpRecord>();
        auto thread = std::make_shared<GateThread>(rec, false);
        std::optional<bool> boxUpAtInput;
        QTimer::singleShot(10, &owner, [&] {
            boxUpAtInput = field && field->isVisible();
            c.mouse();
            QTest::keyClicks(nameField, QStringLiteral("abc"));
        });
        QTimer::singleShot(c.answerAfterMs, &owner, [&] { thread->gate.release(); });
        EXPECT_TRUE(RunUnderWaitBox(&owner, field, thread, {QStringLiteral("正在加载，请稍候...")}));
        ASSERT_EQ(boxUpAtInput, std::optional<bool>(false));
        EXPECT_EQ(clicks, 0) << "nothing arrives while the operation runs";
        EXPECT_EQ(nameField->text(), QString());
        DrainEvents();
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(nameField->text(), QStringLiteral("abc"));
    }
}

// The caller may open a modal dialog on the answer (a detail, a failure box): a click held while
// the operation ran then stays from the window behind it, as any click given while the dialog
// is up; with no dialog, or to the dialog's own window, it arrives.
TEST_F(WaitBoxTest, HeldInputStaysFromAWindowBehindTheDialogOpenedOnTheAnswer)
{
    auto* button = new QPushButton(QStringLiteral("查看"), &owner);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    for (const bool dialogOnAnswer : {true, false}) {
        SCOPED_TRACE(dialogOnAnswer ? "a dialog on the answer" : "no dialog");
        clicks = 0;
        auto rec = std::make_shared<OpRecord>();
        auto thread = std::make_shared<GateThread>(rec, false);
        QTimer::singleShot(10, &owner, [&] { QTest::mouseClick(button, Qt::LeftButton); });
        QTimer::singleShot(60, &owner, [&] { thread->gate.release(); });
        ASSERT_TRUE(RunUnderWaitBox(&owner, field, thread, {QStringLiteral("正在加载，请稍候...")}));
        ASSERT_EQ(clicks, 0);
        if (dialogOnAnswer) {
            QDialog dialog(&owner);
            int clicksWhileUp = -1;
            QTimer::singleShot(0, &dialog, [&] {
                DrainEvents();
                clicksWhileUp = clicks;
                dialog.accept();
            });
            dialog.exec();
            EXPECT_EQ(clicksWhileUp, 0) << "the window behind the dialog took the click";
        }
        DrainEvents();
        EXPECT_EQ(clicks, dialogOnAnswer ? 0 : 1);
    }
}

// A dialog that comes up while the operation waits for its delay (a timer's, say) runs its own
// loop inside the operation's: it must take the user's click, or neither loop could ever end.
TEST_F(WaitBoxTest, ADialogOpenedDuringTheDelayTakesInput)
{
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    auto rec = std::make_shared<OpRecord>();
    auto thread = std::make_shared<GateThread>(rec, false);
    std::optional<int> dialogResult;
    bool closedByTest = false;
    QTimer::singleShot(10, &owner, [&] {
        QDialog dialog(&owner);
        auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(20, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        // Ends the test's wait should the click never arrive.
        QTimer::singleShot(5000, &dialog, [&] {
            closedByTest = true;
            dialog.reject();
        });
        dialogResult = dialog.exec();
        thread->gate.release();
    });
    EXPECT_TRUE(RunUnderWaitBox(&owner, field, thread, {QStringLiteral("正在加载，请稍候...")}));
    EXPECT_FALSE(closedByTest);
    EXPECT_EQ(dialogResult, std::optional<int>(QDialog::Accepted));
    EXPECT_EQ(rec->value, 42);
}

TEST_F(WaitBoxTest, SecondShowRestartsNothing)
{
    TfrmShowInfo::SetDefaultTimeoutMs(5000);
    auto thread = std::make_shared<GateThread>(std::make_shared<OpRecord>(), false);
    TfrmShowInfo box(&owner, WaitLimit::TimesOut);
    box.AttachThread(thread);
    box.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->runs == 1; }, 5000));
    EXPECT_TRUE(box.TimeoutRunning());
    // Hidden and shown again, with what each queued run in between: a second start of the
    // thread would count a second run once it has ended.
    box.hide();
    ASSERT_TRUE(testsupport::DrainQueued());
    box.show();
    ASSERT_TRUE(testsupport::DrainQueued());
    EXPECT_TRUE(box.TimeoutRunning());
    thread->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, 5000)) << "closed by the report";
    EXPECT_EQ(box.Reason(), TfrmShowInfo::CloseReason::Report);
    ASSERT_TRUE(testsupport::WorkersEnded());
    EXPECT_EQ(thread->runs, 1);
}

TEST_F(WaitBoxTest, SecondShowDoesNotRestartTheTimeout)
{
    // A minute never runs out during the test, however slow the machine: the check is on the
    // time left, which a restart would set back to the full minute.
    TfrmShowInfo::SetDefaultTimeoutMs(60000);
    TfrmShowInfo box(&owner, WaitLimit::TimesOut);
    const auto* timeout = box.findChild<QTimer*>(QStringLiteral("timeoutTimer"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(timeout, nullptr);
    box.show();
    ASSERT_TRUE(box.TimeoutRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeout->remainingTime() <= 59000; }, 30000));
    const int left = timeout->remainingTime();
    box.hide();
    box.show();
    EXPECT_TRUE(box.TimeoutRunning());
    EXPECT_LE(timeout->remainingTime(), left);
    EXPECT_EQ(box.Reason(), TfrmShowInfo::CloseReason::Open);
}

TEST_F(WaitBoxTest, ProgressNeverTimesOutEvenInABoxThatWouldTimeOut)
{
    TfrmShowInfo::SetDefaultTimeoutMs(20);
    TfrmShowInfo box(&owner, WaitLimit::TimesOut);
    QTimer::singleShot(200, &box, [&] {
        EXPECT_FALSE(box.BusyIndicatorVisible());
        EXPECT_TRUE(box.ProgressBar()->isVisible());
        box.CloseReported();
    });
    box.ShowProgress(QStringLiteral("正在下载，请稍候..."));
    EXPECT_EQ(box.Reason(), TfrmShowInfo::CloseReason::Report);
    EXPECT_EQ(box.Limit(), WaitLimit::WhileRunning);
}

// The operation wait box is the program's own frameless box, as the please-wait box is: no
// window-manager title or buttons, a 1-pixel edge, centred on its owner.
TEST_F(WaitBoxTest, TheBoxIsFramelessWithItsOwnEdgeAndCentredOnItsOwner)
{
    owner.setGeometry(60, 40, 700, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TfrmShowInfo box(&owner, WaitLimit::WhileRunning);
    QImage shot;
    QRect placed;
    QTimer::singleShot(100, &box, [&] {
        shot = box.grab().toImage();
        placed = box.frameGeometry();
        box.CloseReported();
    });
    box.ShowWait(QStringLiteral("正在提交，请稍候..."));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    ASSERT_FALSE(shot.isNull());
    for (const QPoint p : {QPoint(0, 0), QPoint(shot.width() - 1, shot.height() - 1), QPoint(shot.width() / 2, 0)})
        EXPECT_EQ(shot.pixelColor(p), QColor(13, 74, 119)) << p.x() << "," << p.y();
    EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(WaitBoxTest, BoxWithoutThreadClosesOnlyByTimeOutOrOwner)
{
    TfrmShowInfo::SetDefaultTimeoutMs(30);
    {
        TfrmShowInfo box(&owner, WaitLimit::TimesOut);
        box.ShowWait(QStringLiteral("x"));
        EXPECT_EQ(box.Reason(), TfrmShowInfo::CloseReason::Timeout);
    }
    {
        TfrmShowInfo box(&owner, WaitLimit::WhileRunning);
        QTimer::singleShot(150, &box, [&] {
            QTest::keyClick(&box, Qt::Key_Escape);
            EXPECT_TRUE(box.isVisible()) << "Escape does not close the box";
            box.close();
        });
        box.ShowWait(QStringLiteral("x"));
        EXPECT_EQ(box.Reason(), TfrmShowInfo::CloseReason::Other);
    }
}

// A box that would only give up at its time-out offers Cancel once it has been up a moment;
// Cancel, its click or Escape, closes it and asks the thread to stop. A box that waits for a
// real result offers none.
TEST_F(WaitBoxTest, ABoxThatTimesOutOffersCancelAfterAMoment)
{
    TfrmShowInfo::SetCancelOfferMs(100);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "click");
        auto rec = std::make_shared<OpRecord>();
        auto thread = std::make_shared<GateThread>(rec, false);
        bool offered = false;
        WaitBoxRun run{QStringLiteral("正在加载，请稍候..."), false, WaitLimit::TimesOut, [&](TfrmShowInfo& box) {
                           EXPECT_EQ(box.CancelButton(), nullptr) << "not offered at once";
                           auto* poll = new QTimer(&box);
                           QObject::connect(poll, &QTimer::timeout, &box, [&, b = &box] {
                               if (!b->CancelButton() || !b->CancelButton()->isVisible())
                                   return;
                               offered = true;
                               EXPECT_FALSE(b->ProgressBar()->isVisible());
                               if (byKey)
                                   QTest::keyClick(b, Qt::Key_Escape);
                               else
                                   QTest::mouseClick(b->CancelButton(), Qt::LeftButton);
                           });
                           poll->start(20);
                       }};
        EXPECT_FALSE(RunUnderWaitBox(&owner, field, thread, run));
        EXPECT_TRUE(offered);
        EXPECT_TRUE(thread->Terminated()) << "the thread is asked to stop, and with it its transfer";
        thread->gate.release();
        ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(5)));
    }
    TfrmShowInfo box(&owner, WaitLimit::WhileRunning);
    QTimer::singleShot(400, &box, [&] {
        EXPECT_EQ(box.CancelButton(), nullptr);
        box.CloseReported();
    });
    box.ShowWait(QStringLiteral("正在提交，请稍候..."));
    TfrmShowInfo::SetCancelOfferMs(3000);
}

TEST_F(WaitBoxTest, PostingThreadClosesItsBoxAndItsRecordShareIsFreed)
{
    auto rec = std::make_shared<OpRecord>();
    auto thread = std::make_shared<PostingGateThread>();
    thread->SetRecord(rec);
    thread->SetOp(3);
    EXPECT_TRUE(RunUnderWaitBox(&owner, field, thread, {QStringLiteral("x")}));
    EXPECT_EQ(rec->value, 7);
    thread.reset();
    DrainEvents();
    // The pool's job holds the thread, and with it its share, a moment after it has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rec.use_count() == 1; }, 5000)) << rec.use_count();
}

TEST_F(WaitBoxTest, ProgressSinkMovesTheBarFromAWorkerAndOutlivesTheBox)
{
    std::function<void(qint64, qint64)> sink;
    {
        TfrmShowInfo box(&owner, WaitLimit::WhileRunning);
        sink = box.ProgressSink();
        std::thread([&] {
            sink(10, 100);
            sink(50, 100);
        }).join();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.ProgressBar()->value() == 500; }, 5000));
        sink(200, 100);  // more than the total is shown as complete
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.ProgressBar()->value() == 1000; }, 5000));
    }
    std::thread([&] { sink(1, 2); }).join();
    DrainEvents();  // the box is gone: nothing to move, nothing to crash
}

TEST(WaitBoxPlease, CloseWaitRestoresTheOwnersFormerState)
{
    for (bool wasEnabled : {true, false}) {
        for (bool progress : {false, true}) {
            QWidget owner;
            owner.setEnabled(wasEnabled);
            QPointer<TfrmWait> box = new TfrmWait(&owner);
            if (progress) {
                box->ShowProgress(QStringLiteral("正在更新字体，请稍候..."));
                box->SetProgressMax(10);
                box->SetProgressPosition(4);
                EXPECT_TRUE(box->ProgressBar()->isVisible());
                EXPECT_EQ(box->ProgressBar()->value(), 4);
                EXPECT_EQ(box->height(), 120);
            } else {
                box->ShowText(QStringLiteral("正在提交，请稍候..."));
                EXPECT_FALSE(box->ProgressBar()->isVisible());
                EXPECT_EQ(box->height(), 104);
            }
            EXPECT_TRUE(box->isVisible());
            EXPECT_TRUE(box->isEnabled()) << "the box itself stays usable";
            EXPECT_FALSE(owner.isEnabled());
            box->CloseWait();
            EXPECT_EQ(owner.isEnabled(), wasEnabled) << "progress " << progress;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(box.isNull()) << "CloseWait frees the box";
        }
    }
}

// Notes every showing of a wait box and every change of the owner's Enabled state, however
// short.
// On the call's worker: waits until `ready` holds (at most 10 s, so a box that never shows
// fails the test instead of hanging it).
void WorkerWaitsUntil(const std::function<bool()>& ready)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

class WaitWatch : public QObject {
public:
    explicit WaitWatch(QWidget* owner) : owner_(owner) { qApp->installEventFilter(this); }
    ~WaitWatch() override { qApp->removeEventFilter(this); }
    std::atomic<bool> boxShown = false;
    bool ownerDisabled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TfrmWait*>(watched))
            boxShown = true;
        if (event->type() == QEvent::EnabledChange && watched == owner_ && !owner_->isEnabled())
            ownerDisabled = true;
        return false;
    }

private:
    QWidget* owner_;
};

// A quick call never shows the box nor greys its owner, not even for an instant; a slow one
// shows it while it runs; either way the call's end gives everything back, also when the
// call threw.
TEST(WaitBoxPlease, OnlyACallThatTakesAWhileShowsTheBox)
{
    const struct {
        const char* name;
        bool slow;
        bool throws;
    } cases[] = {
        {"quick", false, false},
        {"quick and throwing", false, true},
        {"slow", true, false},
        {"slow and throwing", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On a loaded machine a worker may wait long for its first turn: a quick call is given
        // all the time it needs to be quick, and a slow one lasts until its box has shown.
        SetQuietWaitMs(c.slow ? 40 : 10000);
        QWidget owner;
        owner.show();
        WaitWatch watch(&owner);
        int code = 0;
        const bool returned = RunBehindWait(
            &owner, QStringLiteral("正在提交，请稍候..."),
            [&c, &watch] {
                if (c.slow)
                    WorkerWaitsUntil([&watch] { return watch.boxShown.load(); });
                if (c.throws)
                    throw std::runtime_error("no answer");
            },
            &code);
        EXPECT_EQ(returned, !c.throws);
        EXPECT_EQ(code, c.throws ? kResultRequestFailed : 0);
        EXPECT_EQ(watch.boxShown, c.slow);
        EXPECT_EQ(watch.ownerDisabled, c.slow);
        EXPECT_TRUE(owner.isEnabled());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<TfrmWait*>(w) && w->isVisible()) << "the box is gone";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetQuietWaitMs(40);
}

// A slow call's box offers Cancel once it has been up a moment, by its click or by Escape; Cancel
// ends the call's transfers, and the box closes only once the call has returned, so no thread
// reads on for nobody.
TEST(WaitBoxPlease, ASlowCallsBoxOffersCancelWhichEndsTheCallsTransfers)
{
    TfrmShowInfo::SetCancelOfferMs(100);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "click");
        QWidget owner;
        owner.show();
        bool shownWithoutCancel = false;
        bool cancelled = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<TfrmWait*>(w);
                if (!box || !box->isVisible() || cancelled)
                    continue;
                if (!box->CancelButton()) {
                    shownWithoutCancel = true;
                    // Escape before the offer leaves the box waiting.
                    QTest::keyClick(box, Qt::Key_Escape);
                    continue;
                }
                cancelled = true;
                if (byKey)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            }
        });
        poll.start(20);
        std::atomic<bool> transferCancelled = false;
        int code = 0;
        const bool returned = RunBehindWait(
            &owner, QStringLiteral("正在加载，请稍候..."),
            [&transferCancelled] {
                // A transfer that would crawl on for a minute unless cancelled.
                const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (!TransferCancelRequested() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                transferCancelled = TransferCancelRequested();
            },
            &code);
        EXPECT_TRUE(shownWithoutCancel) << "not offered at once";
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(transferCancelled) << "the call's transfers end with the Cancel";
        EXPECT_TRUE(returned);
        EXPECT_TRUE(owner.isEnabled());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<TfrmWait*>(w) && w->isVisible()) << "the box is gone";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TfrmShowInfo::SetCancelOfferMs(3000);
}

// The box that shows for a slow call takes the activation and, by greying the owner, the focus:
// once the call is over the window the user was in is active again and the owner's field has
// the keyboard back.
TEST(WaitBoxPlease, TheActivationAndTheFocusGoBackWhenTheBoxCloses)
{
    for (const bool ownerActive : {true, false}) {
        SCOPED_TRACE(ownerActive ? "the owner's window was active" : "another window was active");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* owner = new QWidget(&window);
        auto* field = new QLineEdit(owner);
        (new QVBoxLayout(owner))->addWidget(field);
        layout->addWidget(owner);
        auto* other = new QLineEdit(&window);
        layout->addWidget(other);
        QLineEdit elsewhere;
        window.show();
        elsewhere.show();
        field->setFocus();
        QWidget* active = ownerActive ? &window : static_cast<QWidget*>(&elsewhere);
        active->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(active));

        std::atomic<bool> boxWasActive = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&boxWasActive] {
            if (qobject_cast<TfrmWait*>(QApplication::activeWindow()))
                boxWasActive = true;
        });
        watch.start(5);
        // The call lasts until its box has been active, however long the machine takes.
        RunBehindWait(owner, QStringLiteral("正在提交，请稍候..."),
                      [&boxWasActive] { WorkerWaitsUntil([&boxWasActive] { return boxWasActive.load(); }); });
        watch.stop();
        ASSERT_TRUE(boxWasActive) << "the slow call's box took the activation";

        ASSERT_TRUE(QTest::qWaitFor([active] { return active->isActiveWindow(); }, 5000));
        EXPECT_EQ(window.focusWidget(), field);
        if (ownerActive) {
            QTest::keyClicks(QApplication::focusWidget(), "ok");
            EXPECT_EQ(field->text(), QStringLiteral("ok"));
            EXPECT_EQ(other->text(), QString());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Calls behind the box run on threads kept from earlier calls: each runs off the main thread
// and reports the code its own server operations left, never one that an earlier call left on
// the same thread.
TEST(WaitBoxPlease, EachCallReportsItsOwnCodeFromAWorker)
{
    QWidget owner;
    const struct {
        const char* name;
        std::function<void()> call;
        int code;
    } cases[] = {
        {"expired", [] { SetMethodResult(-903); }, -903},
        {"no server operation", [] {}, 0},
        {"refused", [] { SetMethodResult(-2304); }, -2304},
        {"no server operation again", [] {}, 0},
        {"threw", [] { throw std::runtime_error("no answer"); }, kResultRequestFailed},
        {"no server operation after a throw", [] {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool onMain = true;
        int code = 1;
        RunBehindWait(
            &owner, QStringLiteral("正在提交，请稍候..."),
            [&] {
                onMain = IsMainThread();
                c.call();
            },
            &code);
        EXPECT_FALSE(onMain);
        EXPECT_EQ(code, c.code);
    }
    LastMethodResult = 0;
}

// Lets the process map only a little more than it has: small blocks still come, a thread's
// stack does not.
void LeaveNoRoomForAThread()
{
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 1024 * 1024;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}

// When no thread can be had, a call behind the wait box is told as not made, at once, instead of
// its box waiting for good for a call that never started.
TEST(WaitBoxPlease, ACallThatGetsNoThreadIsToldAsNotMade)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map their own memory as they go, which the cap here refuses";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh program, with no idle worker to take the call
    EXPECT_EXIT(
        {
            alarm(30);  // a wait for good ends here, which the test reports as a signal
            QWidget owner;
            LeaveNoRoomForAThread();
            bool ran = false;
            int code = 0;
            const bool made = RunBehindWait(
                &owner, QStringLiteral("..."), [&] { ran = true; }, &code);
            const bool submitted = RunSubmitBehindWait(&owner, QStringLiteral("..."), [&] { ran = true; });
            std::_Exit(!made && !submitted && !ran && code == kResultRequestFailed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WaitBoxPlease, SetHttpWaitFormConnectsTheTransfersProgressToTheBox)
{
    QWidget owner;
    QPointer<TfrmWait> box = new TfrmWait(&owner);
    box->ShowProgress(QStringLiteral("正在更新字体，请稍候..."));
    SetHttpWaitForm(box);
    HttpModuleWorkBegin(1000);
    HttpModuleWork(400);
    EXPECT_EQ(box->ProgressBar()->maximum(), 1000);
    EXPECT_EQ(box->ProgressBar()->value(), 400) << "a transfer on the main thread moves the bar at once";

    std::thread([] { HttpModuleWork(1000); }).join();
    EXPECT_EQ(box->ProgressBar()->value(), 400) << "a worker's progress waits for the box's thread";
    DrainEvents();
    EXPECT_EQ(box->ProgressBar()->value(), 1000);

    box->CloseWait();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(box.isNull());
    HttpModuleWorkBegin(5);  // a box that is gone hears nothing and nothing breaks
    HttpModuleWork(5);
    DrainEvents();
    SetHttpWaitForm(nullptr);
}

TEST(WaitBoxPlease, DiesWithItsOwner)
{
    auto owner = std::make_unique<QWidget>();
    QPointer<TfrmWait> box = new TfrmWait(owner.get());
    owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

}  // namespace
