// The program's windows as main() wires them, driven in-process against a stand-in service
// (HTTP and the message server): the real start window, login window, main window and
// message connection; only the tray is a fake, so that its blinking can be seen.
#include "app/start/programwindows.h"

#include "card/cardfonts.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "chat/boxes/chatbox.h"
#include "chat/conversations/fmmessage.h"
#include "chat/richtext/chatrichtext.h"
#include "company/companykinds.h"
#include "company/companyrows.h"
#include "company/fmcompany.h"
#include "company/fmdefgrouppanel.h"
#include "company/fmdeptcardview.h"
#include "company/fmfixgrouppanel.h"
#include "company/fmfixgrpcardview.h"
#include "company/fmorganization.h"
#include "company/resources/fmnotice.h"
#include "core/base/globals.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/seams/prompter.h"
#include "core/skin/skinresources.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "groups/join/groupjoindeal.h"
#include "groups/join/grouprequestdeal.h"
#include "groups/page/fmgroup.h"
#include "service/account/serverconfig.h"
#include "service/base/sessionlogin.h"
#include "shell/account/accounttab.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/linklabel.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "shell/prompter/qtprompter.h"
#include "shell/richtext/richediturl.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/app/demoprogram.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/contrast.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"
#include "work/operationrunner.h"
#include "work/workers/downloadpool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

constexpr int kPersonChat = 21001;
constexpr int kSystemToUser = 21004;
constexpr int kCompanyShareType = 26;
constexpr int kKickedText = 942;

// Keeps the last icon and tooltip it was given so that tests can read them back. It reports itself
// available, which the tests rely on: the start window is expected to hide behind a tray once the
// main window opens.
class FakeTray final : public ITrayIcon {
public:
    QIcon icon;
    QString tip;
    bool IsAvailable() const override { return true; }
    void SetVisible(bool) override {}
    void SetIcon(const QIcon& i) override { icon = i; }
    void SetToolTip(const QString& t) override { tip = t; }
    void SetMenu(QMenu*) override {}
    // Covers both ways of showing nothing: no picture at all, or a picture whose pixels are all
    // fully transparent. The null test comes first and spares the pixel count.
    bool Blank() const { return icon.pixmap(16, 16).toImage().isNull() || Opaque() == 0; }
    // Counts the pixels of the 16 by 16 rendering that have any alpha, so a faint pixel with alpha
    // 1 counts as much as a solid one. A null image has no rows or columns and gives 0.
    int Opaque() const
    {
        // One known format with an alpha channel makes the qAlpha test below mean the same
        // whatever format the icon was painted in.
        const QImage img = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qAlpha(img.pixel(x, y)) != 0;
        return n;
    }
};

// A logged-in program whose tray is the fake above, with helpers for the steps the tests share.
// The tests start logged out; each calls LogInFromTheLink or drives the login itself.
class ProgramEndToEnd : public LoggedInProgram {
protected:
    ProgramEndToEnd() : LoggedInProgram(Options{.ownBoxes = true, .tray = std::make_unique<FakeTray>()})
    {
        // The cast holds because the options passed one line up put a FakeTray there. The
        // pointer's own initialiser runs before this body, so it does not undo the assignment.
        fakeTray_ = static_cast<FakeTray*>(tray_.get());
    }

    // Only queues the answer. It has to be called before the action that opens the login window,
    // because that action does not return until the window has been dealt with.
    void AnswerLogin() { demoprogram::AnswerLoginAsDemo(driver_); }

    // Waits (with the event loop running) until the message server saw the n-th accepted first
    // login; returns the user it was for.
    QString WaitForMessageLogin(int n)
    {
        // Overwritten at each accepted login, so it ends as the user of the latest one. With n = 2
        // after a change of account that is the second session's user, not the first's.
        QString user;
        const bool seen = QTest::qWaitFor(
            [&] {
                // Starts from zero at each poll because the event list holds the logins of the
                // whole test. That is also why the second session is awaited with n = 2 and not
                // with 1.
                int count = 0;
                for (const QJsonValue& e : standin_.TcpControl({{"op", "events"}})["events"].toArray()) {
                    if (e["type"].toString() == "login1" && e["ok"].toBool()) {
                        ++count;
                        user = e["user"].toString();
                    }
                }
                return count >= n;
            },
            20000);
        // On a timeout the result is empty even if some logins were seen, so comparing it with the
        // expected id also catches a login that never came.
        return seen ? user : QString();
    }

    // The cards area is the program's collection page; its first load and the first card's
    // details run behind wait boxes.
    void WaitForCardsFirstLoad()
    {
        // The ASSERT macros need a function that returns void, and a failing one leaves only this
        // helper, not the test that called it.
        auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
        ASSERT_NE(cards, nullptr) << "the program's own cards area";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The list must have reached its by-time order and no modal box may be up; a wait
                // box still open would block the clicks that follow.
                if (cards->ListOrder() != CardListOrder::ByTime || QApplication::activeModalWidget())
                    return false;
                // An empty collection has no details to wait for and counts as loaded. Otherwise
                // the card tab must show the id of row 0, which proves that the first card's
                // details have arrived as well as the list.
                return cards->Model()->Count() == 0
                    || cards->CardTab()->CardId() == cards->Model()->Row(0).entry->cardid;
            },
            20000));
    }

    // The click runs the whole login before it returns, so the result is checked at once, without
    // waiting. Pending() at 0 shows that the queued answer was used, meaning a login window really
    // opened.
    void LogInFromTheLink()
    {
        AnswerLogin();
        QTest::mouseClick(Start().LoginLink(), Qt::LeftButton);
        ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
        ASSERT_TRUE(Start().LoggedIn());
    }

    // Borrowed: tray_ owns the object, and this is the same pointer with the fake's type.
    FakeTray* fakeTray_ = nullptr;
};

// Calls `onPaint` at each paint event of one widget.
class PaintSpy final : public QObject {
public:
    PaintSpy(QWidget* widget, std::function<void()> onPaint) : onPaint_(std::move(onPaint))
    {
        // A filter sees the event before the widget does, so onPaint_ runs just ahead of the
        // painting and reads the state as it was at that moment.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            onPaint_();
        // False hands the event on, so the widget still paints itself.
        return false;
    }

private:
    // Called for as long as the spy is installed, so whatever it captures must outlive the spy. A
    // test declares its captured variables first, since locals are destroyed in reverse order.
    std::function<void()> onPaint_;
};

// Records at each paint of the start window whether the main window existed yet. The first entry
// must be false, which puts the making after the first paint; later entries may be either.
TEST_F(ProgramEndToEnd, TheMainWindowIsMadeAfterTheStartWindowHasPainted)
{
    // Whether an earlier test of this process loaded the image format plug-ins; ctest runs
    // each test in a process of its own, where only the program's windows can have.
    const bool pluginsBefore = ::testing::UnitTest::GetInstance()->test_to_run_count() > 1
        && testsupport::ReadFile("/proc/self/maps").contains("/imageformats/");
    std::vector<bool> madeAtPaint;
    // Must be installed before the event loop runs for the first time below, or the first paint
    // could pass unseen.
    PaintSpy spy(&Start(), [&] { madeAtPaint.push_back(program_->MainWindowMade()); });
    EXPECT_FALSE(program_->MainWindowMade());
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_->MainWindowMade(); }, 5000));
    ASSERT_FALSE(madeAtPaint.empty()) << "the start window painted before the main window was made";
    EXPECT_FALSE(madeAtPaint.front());
    EXPECT_FALSE(Main().isVisible());
    // Made ready for its first show, which then has only its own area to make and paint.
    EXPECT_TRUE(Main().testAttribute(Qt::WA_WState_Created)) << "its native window is made";
    // Looked up by object name, so renaming the widget breaks this test and the others that look
    // for "CardsTab".
    auto* tab = Main().findChild<QWidget*>("CardsTab");
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->testAttribute(Qt::WA_WState_Polished)) << "its controls are styled";
    EXPECT_FALSE(tab->geometry().isEmpty()) << "and laid out";
    ASSERT_NE(Main().backingStore(), nullptr);
    EXPECT_EQ(Main().backingStore()->size(), Main().size()) << "its first frame is drawn where it will show";
    // Both windows read the program's pictures as PNG: no image format plug-in (nor the SVG and
    // JPEG libraries behind them) is loaded for them.
    if (!pluginsBefore) {
        EXPECT_FALSE(testsupport::ReadFile("/proc/self/maps").contains("/imageformats/"));
    }
}

// The start window's paints, and how long it had gone without one when the main window was
// made.
class QuietAtMaking final : public QObject {
public:
    QuietAtMaking(QWidget* start, std::function<bool()> made) : start_(start), made_(std::move(made))
    {
        // Installed on the application and not on the start window, so that it sees the events of
        // other objects too. The making of the main window is no event of the start window and
        // would otherwise go unnoticed until the next one there.
        QCoreApplication::instance()->installEventFilter(this);
    }
    int Paints() const { return paints_; }
    // Milliseconds; -1 while the main window is not made.
    qint64 QuietMs() const { return quietMs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Each paint of the start window restarts the clock, so sincePaint_ measures from the
        // latest paint, not from the first.
        if (watched == start_ && e->type() == QEvent::Paint) {
            sincePaint_.start();
            ++paints_;
        }
        // Takes the reading once, at the first event seen after the making; from then on quietMs_
        // is no longer negative and later paints cannot change it. The test on paints_ keeps an
        // unstarted timer from being read.
        if (quietMs_ < 0 && paints_ > 0 && made_())
            quietMs_ = sincePaint_.elapsed();
        return false;
    }

private:
    QWidget* start_;
    std::function<bool()> made_;
    QElapsedTimer sincePaint_;
    int paints_ = 0;
    qint64 quietMs_ = -1;
};

// A start window that keeps painting (a busy machine catching up, a window being uncovered)
// is not idle: the main window's making waits until it has gone quiet.
TEST_F(ProgramEndToEnd, TheMainWindowWaitsWhileTheStartWindowKeepsPainting)
{
    const QuietAtMaking watch(&Start(), [this] { return program_->MainWindowMade(); });
    // The start window must have painted once before the loop, since the clock starts only with a
    // paint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Paints() > 0; }, 5000));
    // Each paint asks for the next, for longer than the quiet the making waits for.
    QElapsedTimer busy;
    // Runs for 2.5 seconds, well past the one second of quiet. Waiting for the paint count to rise
    // after each update() keeps the requests from merging into a single paint.
    busy.start();
    while (busy.elapsed() < 2500) {
        const int paints = watch.Paints();
        Start().update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Paints() > paints; }, 5000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_->MainWindowMade(); }, 5000));
    // Made only after a second without a paint, however slow the machine (a coarse timer may
    // fire up to 5% early).
    EXPECT_GE(watch.QuietMs(), 950);
}

// One continuous story in which each stage builds on the last: login, a pushed message, opening an
// area, then a change of account. The second half needs the first session's frame and login to
// compare with.
TEST_F(ProgramEndToEnd, LogInPushAreaAndChangeAccount)
{
    LogInFromTheLink();
    EXPECT_TRUE(Start().UserNameLabel()->text().contains("demo")) << Start().UserNameLabel()->text().toStdString();
    EXPECT_TRUE(Start().LoggedInStrip()->isVisible());
    EXPECT_TRUE(fakeTray_->tip.contains("demo")) << fakeTray_->tip.toStdString();
    const QString user = WaitForMessageLogin(1);
    ASSERT_EQ(user, "10001") << "the connection logged in for the account";

    // A chat message pushed by the server lights the messages mark and blinks the tray.
    EXPECT_FALSE(Start().MessagesMark()->isVisible());
    // The push is addressed by the user id that the message server reported, so the mark can light
    // only if the message travels over the program's own connection.
    standin_.TcpControl({{"op", "push"},
                         {"user", user},
                         {"command", kPersonChat},
                         {"msg", QJsonObject{{"sender", "10002"}, {"text", "hello"}, {"chattype", 0}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Start().MessagesMark()->isVisible(); }, 20000));
    EXPECT_TRUE(Start().BlinkTimer().isActive());
    std::vector<bool> phases;
    for (int i = 0; i < 2; ++i) {
        // Ticks by hand instead of waiting for the timer. No event loop runs between the two
        // calls, so the timer cannot add a tick, and whichever phase comes first, one reading must
        // be blank and the other not.
        Start().BlinkTick();
        phases.push_back(fakeTray_->Blank());
    }
    EXPECT_NE(phases[0], phases[1]) << "the icon alternates with nothing";
    const QImage startShot = testsupport::Screenshot(Start(), "endtoend_start_notice");
    // geometry() is relative to the mark's parent, while the screenshot is indexed from the start
    // window's corner; the translation by the parent's offset joins the two.
    const QRect mark = Start().MessagesMark()->geometry().translated(
        Start().MessagesMark()->parentWidget()->mapTo(&Start(), QPoint(0, 0)));
    int red = 0;
    for (int y = mark.top(); y <= mark.bottom(); ++y)
        for (int x = mark.left(); x <= mark.right(); ++x) {
            // Counts clearly red pixels only: (200, 60, 60) passes, while (200, 150, 60) fails on
            // green.
            const QColor c = startShot.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 110 && c.blue() < 110;
        }
    // More than a quarter of the rectangle must be red; a mark of 12 by 12 pixels, for example,
    // needs at least 37 of its 144.
    EXPECT_GT(red, mark.width() * mark.height() / 4) << "the red mark is drawn";

    // An area button opens the main window on that area; the mark and the blinking end.
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    EXPECT_EQ(Main().CurrentArea(), area::kCards);
    WaitForCardsFirstLoad();
    EXPECT_FALSE(Start().isVisible()) << "with a tray the start window hides";
    EXPECT_FALSE(Start().MessagesMark()->isVisible());
    EXPECT_FALSE(Start().BlinkTimer().isActive());
    const QImage mainShot = testsupport::Screenshot(Main(), "endtoend_main_cards");
    QWidget* cardsTab = Main().findChild<QWidget*>("CardsTab");
    ASSERT_NE(cardsTab, nullptr);
    EXPECT_GT(testsupport::ColourShare(mainShot, QRect(cardsTab->mapTo(&Main(), QPoint(0, 0)), cardsTab->size()),
                                       QColor(7, 71, 116)),
              0.6)
        << "the cards tab is the current one";

    // Change of account from the menu: the session ends and the new login starts a new one.
    QPointer<TfmBaseP> oldFrame = Main().AreaFrame(area::kCards);
    // Queued before the menu item is triggered, as the new login runs inside trigger(). The
    // QPointer above becomes null by itself when the old frame is deleted, so it can be tested
    // safely later.
    AnswerLogin();
    Start().ChangeAccountItem()->trigger();
    EXPECT_EQ(driver_.Pending(), 0);
    EXPECT_TRUE(Start().LoggedIn());
    EXPECT_FALSE(Main().isVisible());
    // 0 stands for no area: the main window keeps no page of the ended session selected.
    EXPECT_EQ(Main().CurrentArea(), 0);
    EXPECT_EQ(WaitForMessageLogin(2), user) << "the message connection logged in again";
    // Objects released with deleteLater() go only when their deferred delete event is delivered.
    // Sending those events here makes the check below independent of when the event loop would get
    // to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldFrame.isNull()) << "the old session's frame is gone";
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    EXPECT_NE(Main().AreaFrame(area::kCards), nullptr) << "a new frame for the new session";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

// A keyring that stores nothing, as the desktop's when no secret service runs.
class KeyringThatRefuses final : public IKeyring {
public:
    // Returning false is what brings up the notice the test below waits for. Reading finds no
    // password, and deleting succeeds, as there is nothing to remove.
    bool WritePassword(const QString&, const QString&) override { return false; }
    std::optional<QString> ReadPassword(const QString&) override { return std::nullopt; }
    bool DeletePassword(const QString&) override { return true; }
};

// The first login by the keyboard alone, the keyring refusing the remembered password: once its
// notice is answered, the start window is active with the focus, marked, on its first control
// below the title strip, the first area button (the login link the focus came back to has gone
// with its strip).
TEST_F(ProgramEndToEnd, AfterTheFirstLoginAndTheKeyringNoticeTheFocusIsOnTheStartWindowsFirstControl)
{
    // Static: the program's windows outlive the test's body.
    static KeyringThatRefuses refusing;
    // The keyring is handed over as a plain pointer. Static storage also keeps it valid if a
    // failing ASSERT leaves the test before the last line puts the fixture's keyring back.
    SetKeyring(&refusing);
    Start().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Start()));
    // Tabs from whatever has the focus, or from the window itself when nothing has. Eight presses
    // bound the search, so an unreachable link fails the ASSERT below instead of looping for ever.
    for (int press = 0; press < 8 && QApplication::focusWidget() != Start().LoginLink(); ++press)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Start(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Start().LoginLink());
    // Queues the login's answer first and the notice's second, in the order the windows appear.
    // Keys go to whatever holds the focus, so the login window must itself put it on the user
    // name, and one Tab must lead to the password.
    driver_.AnswerWith<TfrmLogin>([](TfrmLogin& d) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13800000000"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("demo123"));
        // Nothing in the test ticks this box. It has to be checked from the start, because only a
        // password to be remembered reaches the keyring.
        EXPECT_TRUE(d.LoginFrame()->RememberPasswordBox()->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QString notice;
    driver_.AnswerWith<TfrmDefInfoBox>([&notice](TfrmDefInfoBox& box) {
        notice = box.TextLabel()->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(Start().LoginLink(), Qt::Key_Return);
    ASSERT_EQ(driver_.Pending(), 0) << "the login and its notice came up";
    ASSERT_TRUE(Start().LoggedIn());
    EXPECT_EQ(notice, LoadResText(5084));

    // Names the focused widget for the failure message. It is called only when the expectation
    // fails, so it tells where the focus ended up after the wait.
    const auto where = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? QString::fromLatin1(w->metaObject()->className()) + u' ' + w->accessibleName()
                 : QStringLiteral("nothing");
    };
    // Polled, because activation and focus come back through window system events after the notice
    // has closed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::activeWindow() == &Start() && QApplication::focusWidget() == Start().AreaImage(1); },
        5000))
        << "focus on " << where().toStdString();
    // Two pixels wider on each side, so that a focus mark drawn just outside the button is still
    // compared.
    const QRect around =
        QRect(Start().AreaImage(1)->mapTo(&Start(), QPoint(0, 0)), Start().AreaImage(1)->size()).adjusted(-2, -2, 2, 2);
    QCoreApplication::processEvents();
    // The first of two pictures that should differ only by the focus: this one with it, the next
    // after clearFocus(). Events are processed before each so that pending changes are taken in.
    const QImage marked = Start().grab().toImage().convertToFormat(QImage::Format_RGB32);
    Start().AreaImage(1)->clearFocus();
    QCoreApplication::processEvents();
    const QImage rest = Start().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(testsupport::FocusMarkFault(rest, marked, around).toStdString(), "");
    // Back to the fixture's keyring, so that nothing later in this process uses the refusing one.
    SetKeyring(&keyring_);
}

TEST_F(ProgramEndToEnd, TheGroupsAreaShowsTheGroupsPageAndItsPendingRequests)
{
    LogInFromTheLink();
    // The stand-in holds one application and one invitation for the demo account: the
    // applications come first, and the invitations wait while they are left unanswered.
    QList<TJoinRequestMode> modes;
    // Queued before the click, as the box may open while the area is being shown. The mode is
    // noted before reject() closes the box, and rejecting leaves the application unanswered.
    driver_.AnswerWith<TfrmGroupjoindeal>([&modes](TfrmGroupjoindeal& d) {
        modes << d.Frame()->Mode();
        d.reject();
    });
    QTest::mouseClick(Start().AreaImage(area::kGroups), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    auto* groups = dynamic_cast<TfmGroup*>(Main().AreaFrame(area::kGroups));
    ASSERT_NE(groups, nullptr) << "the program's own groups page";
    // Both conditions are needed: the queue is already empty once the box has been answered, while
    // a modal box could still be on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver_.Pending() == 0 && !QApplication::activeModalWidget(); }, 20000));
    EXPECT_EQ(modes, (QList<TJoinRequestMode>{TJoinRequestMode::Application}));
    ASSERT_NE(groups->ManagedRoot(), nullptr);
    EXPECT_GE(groups->ManagedRoot()->childCount(), 1);
    testsupport::Screenshot(Main(), "endtoend_main_groups");
}

TEST_F(ProgramEndToEnd, AChatAskedForOpensItsBoxWhichSendsOverTheConnection)
{
    LogInFromTheLink();
    ASSERT_EQ(WaitForMessageLogin(1), "10001");
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    WaitForCardsFirstLoad();

    // What the collection's "send message" raises for a card's owner.
    tagOneSendMsgParam chat;
    // The two fields are traced separately: the id must come out in the sent message's "recvers",
    // the name in the chat box's label.
    chat.peerId = QStringLiteral("10002");
    chat.displayName = QStringLiteral("李四");
    ASSERT_TRUE(Main().AreaFrame(area::kCards)->RaiseRequest(MainRequest::OpenChat, nullptr, chat));
    auto* messages = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
    ASSERT_NE(messages, nullptr) << "the messages area hosts the chat boxes";
    auto* box = qobject_cast<TChatBox*>(messages->ShownBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->NameLabel()->text(), QStringLiteral("李四"));

    box->InputEdit()->setPlainText(QStringLiteral("你好"));
    QTest::mouseClick(box->SendButton(), Qt::LeftButton);
    // Waits only until no send is outstanding. Whether it succeeded is judged below, by the
    // absence of a failure icon and by what the server received.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->WaitingSends() == 0; }, 20000));
    QJsonObject sent;
    // Keeps the last chat event. If there was none, the object stays empty, its command reads as 0
    // and the comparison with 31001 fails.
    for (const QJsonValue& e : standin_.TcpControl({{"op", "events"}})["events"].toArray())
        if (e["type"].toString() == "chat")
            sent = e.toObject();
    for (const RedtPicRecord& icon : ListRichObjects(box->HistoryView()))
        EXPECT_NE(icon->Kind, 2) << "no failure icon";
    EXPECT_EQ(sent["command"].toInt(), 31001);
    // The receivers travel as a string holding a JSON array, not as an array, and the line break
    // at its end is part of the expected text.
    EXPECT_EQ(sent["recvers"].toString(), QStringLiteral("[\"10002\"]\n"));
    EXPECT_TRUE(sent["content"].toString().contains(QStringLiteral("你好")));
    EXPECT_FALSE(box->HistoryView()->toPlainText().isEmpty());
    testsupport::Screenshot(Main(), "endtoend_main_chat");
}

// Three windows come up in turn: the question box, the log-off notice and the login window. Their
// answers are queued in that order, and the first one causes the log-off instead of closing its
// box.
TEST_F(ProgramEndToEnd, ForcedLogOffWhileABoxIsOpenEndsTheBoxAndLogsOff)
{
    LogInFromTheLink();
    const QString user = WaitForMessageLogin(1);
    ASSERT_FALSE(user.isEmpty());
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    WaitForCardsFirstLoad();
    QPointer<TfmBaseP> cardsFrame = Main().AreaFrame(area::kCards);
    // While a box of the main window is open, the account logs in elsewhere.
    driver_.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& box) {
        // The fallback closes with 1, while the log-off must close with 0, so the result checked
        // below tells the two apart. With the box as context, the timer is dropped if the box is
        // destroyed first.
        QTimer::singleShot(20000, &box, [&box] { box.done(1); });  // a box left open fails, not hangs
        standin_.TcpControl({{"op", "kick"}, {"user", user}});
    });
    QString notice;
    // Both flags are sampled while the notice is open, because the order matters here: the main
    // window must be gone and the start window back before the user reads it.
    bool startShownUnderNotice = false;
    bool mainHiddenUnderNotice = false;
    driver_.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& box) {
        notice = box.TextLabel()->text();
        startShownUnderNotice = Start().isVisible();
        mainHiddenUnderNotice = !Main().isVisible();
        box.done(1);
    });
    bool loginCameUp = false;
    // Closes the login window without logging in, so that the checks below see the logged-out
    // state and not a new session.
    driver_.AnswerWith<TfrmLogin>([&](TfrmLogin& d) {
        loginCameUp = true;
        d.done(0);
    });
    // Asked from the event loop, as after a click.
    int result = -1;
    // A zero timer starts the question box from inside this loop. The loop ends only after
    // ShowInfoBox has returned, so result is set by the time exec() comes back.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        result = ShowInfoBox(&Main(), QString(), QStringLiteral("Delete the card?"), 1);
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(driver_.Pending(), 0);
    EXPECT_EQ(result, 0) << "the box of the ended session was closed";
    EXPECT_EQ(notice, LoadResText(kKickedText));
    EXPECT_TRUE(startShownUnderNotice);
    EXPECT_TRUE(mainHiddenUnderNotice);
    EXPECT_TRUE(loginCameUp);
    EXPECT_FALSE(Start().LoggedIn());
    EXPECT_TRUE(Start().LoggedOutStrip()->isVisible());
    // The session's shared state must be empty as well as the windows: the global user, the stored
    // login and the start window's card cache.
    EXPECT_TRUE(g_UserInfo.UserId().isEmpty());
    EXPECT_FALSE(SessionLogin().has_value());
    EXPECT_EQ(Start().CardCache(), nullptr);
    EXPECT_EQ(Main().AreaFrame(area::kCards), nullptr) << "the session's frames are freed";
    // The area lets go of its frame at once, but the object itself is deleted later from the event
    // loop, hence the wait on the QPointer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardsFrame.isNull(); }, 5000))
        << "and deleted once the boxes have returned";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

}  // namespace

// Names from the unnamed namespace, closed just above, stay visible to the rest of the file, so
// the fixture and the command constants can be used here.
TEST_F(ProgramEndToEnd, APushedCompanyShareMarksThatCompanysSharesRow)
{
    LogInFromTheLink();
    const QString user = WaitForMessageLogin(1);
    ASSERT_EQ(user, "10001");
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    QWidget* companyTab = Main().findChild<QWidget*>("CompanyTab");
    // The tab shows only once the user's companies are known, which happens after the main window
    // is already visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return companyTab->isVisible(); }, 5000)) << "the user has companies";
    QTest::mouseClick(companyTab, Qt::LeftButton);
    ASSERT_EQ(Main().CurrentArea(), area::kCompany);
    auto* page = dynamic_cast<TfmCompany*>(Main().AreaFrame(area::kCompany));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Model()->Count() == 14; }, 20000));

    // "id1" names the company and "msgtype" the kind of news; together they decide which row is
    // marked.
    standin_.TcpControl({{"op", "push"},
                         {"user", user},
                         {"command", kSystemToUser},
                         {"msg", QJsonObject{{"id1", "CO2"}, {"msgtype", kCompanyShareType}}}});
    // Counted from 0, so this is the thirteenth of the 14 rows. The wait for all 14 above comes
    // first, because the index means this row only in the complete list.
    constexpr int kSecondShares = 12;
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Model()->Row(kSecondShares)->mark == 11; }, 20000));
    // Checks the rows both ways: this one has a mark and the others have none, so a share of CO2
    // that also marked CO1 would fail.
    for (int row = 0; row < page->Model()->Count(); ++row)
        EXPECT_EQ(page->Model()->Row(row)->mark != 0, row == kSecondShares) << row;
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

TEST_F(ProgramEndToEnd, TheCompanyDirectoryAndADiscussionGroupShowTheirFrames)
{
    LogInFromTheLink();
    ASSERT_EQ(WaitForMessageLogin(1), "10001");
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    QWidget* companyTab = Main().findChild<QWidget*>("CompanyTab");
    ASSERT_TRUE(QTest::qWaitFor([&] { return companyTab->isVisible(); }, 5000)) << "the user has companies";
    QTest::mouseClick(companyTab, Qt::LeftButton);
    auto* page = dynamic_cast<TfmCompany*>(Main().AreaFrame(area::kCompany));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Model()->Count() == 14; }, 20000));

    const auto open = [&](int kind) -> TfmBaseP* {
        // A missing row gives a negative number. An ASSERT cannot be used in a lambda that returns
        // a value, so the failure is only recorded here, and the null test on Row() below keeps
        // the lambda from reading through a missing row.
        const int row = page->Model()->Find(kind, QStringLiteral("CO1"));
        EXPECT_GE(row, 0) << kind;
        page->CompanyList()->setCurrentIndex(page->Model()->index(row));
        page->ListClick(QPoint());
        return page->Model()->Row(row) ? page->Model()->Row(row)->frame.data() : nullptr;
    };
    // The cast gives null both for no frame and for a frame of another type, so the ASSERT after
    // it covers either case.
    auto* tree = dynamic_cast<TfmOrganization*>(open(rowkind::kDirectory));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->OrgTree()->topLevelItemCount() == 3; }, 20000));
    EXPECT_TRUE(tree->isVisible());

    // The discussion groups are not listed until their header has been clicked; the wait below is
    // for their rows to arrive.
    page->CompanyList()->setCurrentIndex(page->Model()->index(page->Model()->Find(rowkind::kDiscussionHeader, "CO1")));
    page->ListClick(QPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Model()->Find(rowkind::kDiscussionGroup, "CO1") >= 0; }, 20000));
    auto* panel = dynamic_cast<TfmDefGroupPanel*>(open(rowkind::kDiscussionGroup));
    ASSERT_NE(panel, nullptr);
    TfmDeptCardView* members = panel->MemberView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return members->Model()->Count() == 30; }, 20000));
    EXPECT_TRUE(members->isVisible());
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

TEST_F(ProgramEndToEnd, AFixedGroupRowShowsItsMembersAndNotices)
{
    LogInFromTheLink();
    ASSERT_EQ(WaitForMessageLogin(1), "10001");
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    QWidget* companyTab = Main().findChild<QWidget*>("CompanyTab");
    ASSERT_TRUE(QTest::qWaitFor([&] { return companyTab->isVisible(); }, 5000)) << "the user has companies";
    QTest::mouseClick(companyTab, Qt::LeftButton);
    auto* page = dynamic_cast<TfmCompany*>(Main().AreaFrame(area::kCompany));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Model()->Count() == 14; }, 20000));

    page->CompanyList()->setCurrentIndex(page->Model()->index(page->Model()->Find(rowkind::kDiscussionHeader, "CO1")));
    page->ListClick(QPoint());
    // Looked up only after the header click, since opening a header can insert rows and move the
    // ones below it.
    const int row = page->Model()->Find(FixGroupRowKind(113), QStringLiteral("CO1"));
    ASSERT_GE(row, 0);
    page->CompanyList()->setCurrentIndex(page->Model()->index(row));
    // Read without a ListClick: making the row current is expected to have created its frame
    // already.
    auto* panel = dynamic_cast<TfmFixGroupPanel*>(page->Model()->Row(row)->frame.data());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->MemberView()->Model()->Count() == 2; }, 20000));
    EXPECT_TRUE(panel->MemberView()->isVisible());
    ASSERT_EQ(panel->TabStrip()->TabCount(), 2) << "the user heads this department";
    // Tabs count from 0, so 1 is the second, the notices. The wait below asks for the loaded state
    // as well, because the tab can be current before its notices have arrived.
    panel->TabStrip()->SelectTabByIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->CurrentTab() == 1 && panel->NoticeView()->Loaded(); }, 20000));
    EXPECT_TRUE(panel->NoticeView()->isVisible());
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}
