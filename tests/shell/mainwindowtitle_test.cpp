/*
 * Checks the main window's title strip and what opens from it: buttons, dragging, account box and
 * panel, settings menu, app link, photo and font update. Tests build a real window, find its
 * children by object name, drive them with made-up mouse and key events, and read back geometry,
 * focus, colours or pixels. Modal dialogs get their answers prepared before the action that opens
 * them. Process-wide state such as server addresses, session standing, language and keyring is put
 * back by the test or fixture that changed it. Two cases need large fonts and a given screen, so a
 * plain test starts each in its own process.
 */
#include "card/cardfonts.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessionstanding.h"
#include "core/skin/skinresources.h"
#include "core/store/accountstore.h"
#include "core/text/fillliteral.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "service/account/serverconfig.h"
#include "service/font/fontmanager.h"
#include "shell/about/about.h"
#include "shell/account/fmuserinfo.h"
#include "shell/account/modifypwd.h"
#include "shell/account/settings.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/controls/linklabel.h"
#include "shell/login/reloginprompt.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/setphoto/setphoto.h"
#include "shell/waitbox/wait.h"
#include "tests/common/contrast.h"
#include "tests/common/languagescope.h"
#include "tests/common/largefonts.h"
#include "tests/common/modaldriver.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"
#include "tests/common/windowclasses.h"
#include "tests/shell/mainwindowfakes.h"
#include "tests/shell/shelltestutil.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace {

// Sends one mouse event straight to a widget. `buttons` is what is held after the event, so a
// release passes none, and a move names no button of its own, as Qt expects. The global position
// is worked out from where the widget is now, which matters in a drag: once the window has moved,
// the same local point lies elsewhere on the screen.
void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Sends the mouse entering or leaving a widget. Qt's enter event carries positions and has its own
// class, while a leave is a plain event, hence the two branches.
void SendCrossing(QWidget* w, QEvent::Type type)
{
    if (type == QEvent::Enter) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(type);
        QApplication::sendEvent(w, &e);
    }
}

class MainWindowTitleTest : public AreaFixture {};

TEST_F(MainWindowTitleTest, DoubleClickOnTheTitleMaximisesAndRestores)
{
    TfrmMainWindow w;
    w.show();
    auto* spacer = w.findChild<QFrame*>("TitleGap");
    auto* max = w.findChild<TImageButton*>("MaximiseButton");
    auto* restore = w.findChild<TImageButton*>("RestoreButton");
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(max->isVisible());
    EXPECT_FALSE(restore->isVisible());

    // The title strip is 100 pixels high, so y 50 lies in its middle. The gap between the tabs and
    // the account takes the first double click and the background picture the second, as both have
    // to work as the title bar.
    QTest::mouseDClick(spacer, Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(max->isVisible());
    EXPECT_TRUE(restore->isVisible());

    QTest::mouseDClick(w.findChild<QLabel*>("TitleBackground"), Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(max->isVisible());

    // The same change by the buttons. Only one of the two is shown at a time, so each click goes
    // to the one the current state offers.
    QTest::mouseClick(max, Qt::LeftButton);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
}

// Maximising and restoring by the keyboard: Enter on the title button leaves the focus on the
// button that takes its place, never on the close button beside it.
TEST_F(MainWindowTitleTest, MaximiseByTheKeyboardKeepsTheFocusOnItsButton)
{
    TfrmMainWindow w;
    w.show();
    w.activateWindow();
    // Without an active window QApplication::focusWidget() is null, so the focus checks below need
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* max = w.findChild<TImageButton*>("MaximiseButton");
    auto* restore = w.findChild<TImageButton*>("RestoreButton");
    max->setFocus(Qt::TabFocusReason);
    // Enter is tried on one button and Space on the other. Each button hides itself by its own
    // action, and a hidden widget loses the focus, so the window has to hand it on.
    QTest::keyClick(max, Qt::Key_Return);
    ASSERT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(QApplication::focusWidget(), restore);
    QTest::keyClick(restore, Qt::Key_Space);
    ASSERT_FALSE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(QApplication::focusWidget(), max);
}

// A screen that offers fewer logical pixels than the window's opening size (a small screen, or
// larger fonts that scale the desktop) gets a window inside its available area, laid out to
// fit, not one hanging over its edges.
TEST_F(MainWindowTitleTest, TheWindowOpensInsideTheScreensAvailableArea)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // One side too small is enough. On a screen with room for 1280 x 720 the window would fit
    // without any adjusting, and the case would prove nothing.
    ASSERT_TRUE(available.width() < 1280 || available.height() < 720)
        << "the test screen is smaller than the opening size";
    TfrmMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(available.contains(w.frameGeometry()))
        << w.frameGeometry().x() << ',' << w.frameGeometry().y() << ' ' << w.width() << 'x' << w.height();
    // The layout's own minimum has to fit as well, because a window cannot be kept smaller than
    // its layout allows.
    EXPECT_LE(w.minimumSizeHint().width(), available.width());
    EXPECT_LE(w.minimumSizeHint().height(), available.height());
}

// Run by the case after it, on a 1600 x 1000 screen with fonts at 144 dpi: Qt scales the screen
// by 1.5, to 1066.67 x 666.67 logical pixels, which it gives out as 1067 x 667.
TEST_F(MainWindowTitleTest, DISABLED_AtOneAndAHalfTheWindowFitsTheScreensPixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen->devicePixelRatio();
    ASSERT_EQ(ratio, 1.5) << "QT_FONT_DPI=144 scales the screen";
    TfrmMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Turns logical pixels into the screen's real ones. The rounded-up size is the trap: 1067 x
    // 1.5 is 1600.5, past the edge, while 1066 x 1.5 is 1599 and fits. In height 667 gives 1000.5
    // and 666 gives 999.
    const QRectF shown(QPointF(w.frameGeometry().topLeft()) * ratio, QSizeF(w.frameGeometry().size()) * ratio);
    EXPECT_GE(shown.left(), 0);
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.right(), 1600) << "the window ends " << shown.right() - 1600 << " pixels past the screen";
    EXPECT_LE(shown.bottom(), 1000) << "the window ends " << shown.bottom() - 1000 << " pixels below the screen";
    // The lower bound is 1597 real pixels. A width of 1065 gives 1597.5 and passes, 1064 gives
    // 1596 and fails, so the window may lose a pixel or two to rounding but not simply open small.
    EXPECT_GE(shown.width(), 1600 - 2 * ratio) << "the window takes what the screen offers";
    EXPECT_LE(w.minimumSizeHint().width(), w.width());
    EXPECT_LE(w.minimumSizeHint().height(), w.height());
}

TEST(MainWindowAtLargeFonts, TheWindowFitsTheScreensPixels)
{
    // The font setting has to be there when the application starts, so the case runs in a process
    // of its own. The name must match the disabled test exactly.
    const auto r = testsupport::RunAtLargeFonts(
        QStringLiteral("MainWindowTitleTest.DISABLED_AtOneAndAHalfTheWindowFitsTheScreensPixels"), 120000,
        QSize(1600, 1000));
    EXPECT_EQ(r.exitCode, 0) << r.out.right(4000).constData() << r.err.right(2000).constData();
    // A filter that matches no test can also end with exit code 0, so the output has to say that
    // one test really passed. On failure the ends of both outputs are shown.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(4000).constData();
}

TEST_F(MainWindowTitleTest, TheTitleStripDragsTheWindow)
{
    TfrmMainWindow w;
    w.show();
    // Starts away from the screen's corner and reads the place back, so the drag is measured from
    // where the window really is.
    w.move(100, 80);
    auto* spacer = w.findChild<QFrame*>("TitleGap");
    const QPoint start = w.pos();
    SendMouse(spacer, QEvent::MouseButtonPress, QPoint(20, 40), Qt::LeftButton);
    SendMouse(spacer, QEvent::MouseMove, QPoint(21, 40), Qt::LeftButton);
    EXPECT_EQ(w.pos(), start) << "a twitch is not a drag";
    // The drag counts from the press, not from the twitch: (80,70) minus (20,40) is (60,30). Had
    // the first small move been dropped from the sum, the window would end at 59 instead of 60.
    SendMouse(spacer, QEvent::MouseMove, QPoint(80, 70), Qt::LeftButton);
    SendMouse(spacer, QEvent::MouseButtonRelease, QPoint(80, 70), Qt::NoButton);
    EXPECT_EQ(w.pos(), start + QPoint(60, 30));
    // A move without a held button must leave the window where the release left it.
    SendMouse(spacer, QEvent::MouseMove, QPoint(200, 200), Qt::NoButton);
    EXPECT_EQ(w.pos(), start + QPoint(60, 30)) << "the drag ends with the button";
}

TEST_F(MainWindowTitleTest, TitleButtonsColourThemselvesAndAreNamed)
{
    TfrmMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWindow* window = w.windowHandle();
    // Off the buttons first, wherever an earlier test left the mouse: a move to where the mouse
    // is already changes nothing.
    QTest::mouseMove(window, QPoint(600, 400));
    // The second move to a different point makes sure that at least one of the two is a real
    // change of place.
    QTest::mouseMove(window, QPoint(610, 410));
    // Each row gives the colour under the mouse, the colour while pressed and the text id of the
    // button's accessible name. The close button has reds of its own, the others share their
    // blues.
    struct Case {
        const char* name;
        QColor enter, down;
        int text;
    } cases[] = {{"SettingsButton", {67, 145, 203}, {9, 89, 146}, 360},
                 {"MinimiseButton", {67, 145, 203}, {9, 89, 146}, 5071},
                 {"MaximiseButton", {67, 145, 203}, {9, 89, 146}, 5072},
                 {"CloseButton", {222, 3, 2}, {177, 1, 0}, 5070}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = w.findChild<TImageButton*>(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), LoadResText(c.text));
        // The events go to the window, not to the button, so Qt itself finds the button under the
        // point and sends it the enter and leave its colours depend on. Hence the place in window
        // coordinates.
        const QPoint on = button->mapTo(&w, QPoint(5, 5));
        QTest::mouseMove(window, on);
        EXPECT_EQ(button->ShownBackground(), c.enter);
        QTest::mousePress(window, Qt::LeftButton, {}, on);
        EXPECT_EQ(button->ShownBackground(), c.down);
        // Leaves the button before letting go, so the press does not end as a click on it, which
        // for the last row would be a click on the close button. The colour read afterwards is the
        // one at rest.
        QTest::mouseMove(window, QPoint(600, 400));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(600, 400));
        EXPECT_EQ(button->ShownBackground(), QColor(13, 111, 184));
    }
    // The window is not maximised, so this button is hidden and the mouse cannot try it; its name
    // can still be checked.
    EXPECT_EQ(w.findChild<TImageButton*>("RestoreButton")->accessibleName(), LoadResText(5073));

    // The account box lights up under the mouse as well.
    auto* box = w.findChild<TImageButton*>("AccountButton");
    QTest::mouseMove(window, box->mapTo(&w, QPoint(3, 3)));
    EXPECT_EQ(box->ShownBackground(), QColor(67, 145, 203));
    QTest::mouseMove(window, QPoint(600, 400));
    EXPECT_EQ(box->ShownBackground(), QColor(13, 111, 184));
}

TEST_F(MainWindowTitleTest, TheKeyboardReachesTabsTitleButtonsAndTheAccountBox)
{
    TfrmMainWindow w;
    int changes = 0;
    TMainWindowHooks hooks;
    hooks.onChangeAccount = [&] { ++changes; };
    w.SetHooks(hooks);
    w.SetUserName(QStringLiteral("demo"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* first = w.findChild<TImageButton*>("MessagesTab");
    first->setFocus(Qt::TabFocusReason);
    // The first name comes from the tab focused above, and nine presses of Tab add nine more,
    // which makes the ten names compared below.
    QStringList chain{w.focusWidget()->objectName()};
    for (int i = 0; i < 9; ++i) {
        // The focused widget is asked for again on each turn, as every key has to go to the widget
        // the one before it moved to.
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        chain << w.focusWidget()->objectName();
    }
    EXPECT_EQ(chain,
              (QStringList{"MessagesTab", "CardsTab", "GroupsTab", "MarketTab", "SettingsButton", "MinimiseButton",
                           "MaximiseButton", "CloseButton", "AppLink", "AccountButton"}))
        << "reading order: the tabs, the title buttons, then the account row";
    EXPECT_EQ(w.findChild<TImageButton*>("AccountButton")->accessibleName(), QStringLiteral("demo"));

    // A tab chosen with the keyboard shows its area.
    first->setFocus(Qt::TabFocusReason);
    // Moves from the messages tab to the cards tab, then presses it with Space. The focus alone
    // does not choose a tab.
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClick(w.focusWidget(), Qt::Key_Space);
    EXPECT_EQ(w.CurrentArea(), area::kCards);

    // Enter on the account box opens its drop-down on its first entry; Down reaches the next;
    // Enter changes the account.
    auto* box = w.findChild<TImageButton*>("AccountButton");
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Return);
    auto* panel = w.findChild<QFrame*>("UserPanel");
    ASSERT_TRUE(panel->isVisible());
    // The keys go to whatever has the focus in the whole application, since the open panel is a
    // window of its own.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "SettingsLink");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "ChangeAccountLink");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "SettingsLink") << "Down goes round";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "ChangeAccountLink");
    // With the two links going round, one step up from the first is the second, so Enter lands on
    // the change of account and the panel closes by itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(panel->isVisible());
}

// The account's drop-down closes as a menu does, and the keyboard is back on the account box.
TEST_F(MainWindowTitleTest, TheAccountDropDownClosesAsAMenuDoes)
{
    TfrmMainWindow w;
    w.SetUserName(QStringLiteral("demo"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* box = w.findChild<TImageButton*>("AccountButton");
    auto* panel = w.findChild<QFrame*>("UserPanel");
    auto* arrow = w.findChild<QLabel*>("DropDownArrow");
    // Opens the panel by the keyboard and waits for it. The arrow's picture must turn at the same
    // time, so each way of closing starts from a checked open state.
    auto open = [&] {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }));
        EXPECT_EQ(SkinNameOf(arrow), "IDP_PNG_MAINWND_PULLDOWN_TITLE_UP");
    };
    // Waits for the panel to go and the arrow to turn back. `how` is printed with a failure to
    // tell which way of closing did not work.
    auto closed = [&](const char* how) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); })) << how;
        EXPECT_EQ(SkinNameOf(arrow), "IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN") << how;
    };
    const QPoint elsewhere = w.rect().center();

    open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    closed("Escape");
    // Waited for on its own, because the focus may come back a moment after the panel is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; })) << "the focus is back";

    open();
    // The click is sent to the panel at a point outside it, in its own coordinates, the way Qt
    // hands an open popup the clicks made elsewhere.
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(w.mapToGlobal(elsewhere)));
    closed("a click elsewhere");

    // A click on the account box while it is open closes it and opens nothing.
    open();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(box->mapToGlobal(box->rect().center())));
    closed("a click on its own box");
    // Gives a late reopening the chance to happen. If the click that closed the panel also reached
    // the box, the panel would be back after this.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());

    // Another window coming up (a re-login prompt, the settings) takes its place.
    open();
    QDialog other(&w);
    other.setProperty(testsupport::WindowClassRecord::kStandIn, true);
    // Queued before exec(), which does not return while the dialog is up. The timer fires inside
    // the dialog's own event loop, checks the panel there and ends the dialog with done(0).
    QTimer::singleShot(0, &other, [&] {
        closed("another window");
        other.done(0);
    });
    other.exec();
    EXPECT_FALSE(panel->isVisible());

    // It opens under its box, from the box's left edge, unless the screen ends first.
    open();
    // The lower left corner of the box in screen coordinates, from which the panel's place is
    // reckoned.
    const QPoint corner = box->mapToGlobal(QPoint(0, box->height()));
    const QRect room = w.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(panel->frameGeometry()));
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1279 a panel
    // 200 wide may start at 1080 at most: a box at 900 puts it at 900, a box at 1100 puts it at
    // 1080.
    EXPECT_EQ(panel->frameGeometry().left(), std::min(corner.x(), room.right() + 1 - panel->width()));
    EXPECT_GT(panel->frameGeometry().top(), corner.y() - 1);
    // With the check above this allows a gap of 0 to 7 pixels between the box and the panel.
    EXPECT_LT(panel->frameGeometry().top(), corner.y() + 8);
    panel->close();
}

TEST_F(MainWindowTitleTest, MenuItemsAndAccountLinks)
{
    TfrmMainWindow w;
    std::vector<int> languages;
    int exits = 0;
    int changes = 0;
    TMainWindowHooks hooks;
    // An entry is a hexadecimal language id, an equals sign and the name to show. "bad line" has
    // no equals sign and "zz" is no number, so both are left out and the menu has two entries.
    hooks.languages = QStringList{"0804=简体中文", "bad line", "zz=Nothing", "0409=English"};
    hooks.onLanguage = [&](int id) { languages.push_back(id); };
    hooks.onExit = [&] { ++exits; };
    hooks.onChangeAccount = [&] { ++changes; };
    w.SetHooks(hooks);
    w.show();

    QMenu* menu = w.SettingsMenu();
    QStringList texts;
    // Hidden entries are left out and a separator is written as "-", so the list shows what a user
    // sees, in order.
    for (QAction* a : menu->actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts,
              QStringList({LoadResText(360), "修改密码", "更新字体", LoadResText(104), LoadResText(99), "-",
                           LoadResText(103)}));
    auto* language = menu->findChild<QMenu*>("LanguageMenu");
    ASSERT_EQ(language->actions().size(), 2);
    EXPECT_EQ(language->actions()[1]->text(), "English");
    // Each entry keeps its language id as its data. Only the one that matches the language in use
    // may be ticked, and the exclusive group holds it to a single tick.
    for (QAction* a : language->actions()) {
        EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
        EXPECT_EQ(a->isChecked(), a->data().toInt() == ResLanguageId()) << a->text().toStdString();
        ASSERT_NE(a->actionGroup(), nullptr);
        EXPECT_TRUE(a->actionGroup()->isExclusive());
    }
    // Triggered in reverse order, so the ids prove that each entry reports its own language and
    // not its place in the list.
    language->actions()[1]->trigger();
    language->actions()[0]->trigger();
    EXPECT_EQ(languages, std::vector<int>({0x0409, 0x0804}));
    menu->findChild<QAction*>("ExitItem")->trigger();
    EXPECT_EQ(exits, 1);

    testsupport::ModalDriver driver;
    QWidget* passwordOwner = nullptr;
    // The answer is set before the trigger, because the trigger runs the dialog and returns only
    // when it is closed. What the test needs is copied out inside the answer, as the dialog is
    // freed afterwards.
    driver.AnswerWith<TfrmModifyPwd>([&](TfrmModifyPwd& d) {
        passwordOwner = d.parentWidget();
        d.done(2);
    });
    menu->findChild<QAction*>("ChangePasswordItem")->trigger();
    // An answer still pending would mean that the dialog never came up, and then the values copied
    // in the answer would say nothing.
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(passwordOwner, &w);
    EXPECT_TRUE(w.findChildren<TfrmModifyPwd*>().isEmpty()) << "freed after its run";
    QRect aboutPlace;
    driver.AnswerWith<TfrmAbout>([&](TfrmAbout& d) {
        aboutPlace = d.frameGeometry();
        d.done(2);
    });
    menu->findChild<QAction*>("AboutItem")->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    // Halving odd sizes can put the centre one pixel off in each direction, and the two add up to
    // the 2 allowed.
    EXPECT_LE((aboutPlace.center() - w.frameGeometry().center()).manhattanLength(), 2) << "centred on the window";
    EXPECT_TRUE(w.findChildren<TfrmAbout*>().isEmpty());
    QWidget* settingsOwner = nullptr;
    driver.AnswerWith<TfrmSettings>([&](TfrmSettings& d) {
        settingsOwner = d.parentWidget();
        d.done(2);
    });
    menu->findChild<QAction*>("SettingsItem")->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(settingsOwner, &w);
    EXPECT_TRUE(w.findChildren<TfrmSettings*>().isEmpty());

    // Empty hooks take the language list away in a window that had one, so the menu must go as
    // well as come.
    w.SetHooks({});
    EXPECT_FALSE(language->menuAction()->isVisible()) << "no list, no language menu";

    // The account box opens the panel; its second link changes the account.
    w.SetHooks(hooks);
    auto* box = w.findChild<TImageButton*>("AccountButton");
    auto* panel = w.findChild<QFrame*>("UserPanel");
    auto* arrow = w.findChild<QLabel*>("DropDownArrow");
    EXPECT_FALSE(panel->isVisible());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(SkinNameOf(arrow), "IDP_PNG_MAINWND_PULLDOWN_TITLE_UP");
    QTest::mouseClick(w.findChild<TLinkLabel*>("ChangeAccountLink"), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(SkinNameOf(arrow), "IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN");
}

// A window manager taking the frameless settings into its frame may report the frame's own
// origin as their place while they show where they were put. A box opened from them must still
// open centred on them, not in the screen's corner.
TEST_F(MainWindowTitleTest, ABoxFromTheAccountSettingsOpensCentredOnThemAfterAnOriginReport)
{
    TfrmMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.findChild<TImageButton*>("AccountButton"), Qt::LeftButton);
    testsupport::ModalDriver driver;
    // Its own driver: the first one is busy in the settings' answer while the box is up.
    testsupport::ModalDriver inner;
    // Filled inside the nested answers and compared after both dialogs have closed, when the
    // dialogs themselves are gone.
    QRect settingsPlace;
    QPoint settingsAfterReport;
    QRect boxPlace;
    driver.AnswerWith<TfrmSettings>([&](TfrmSettings& d) {
        settingsPlace = d.frameGeometry();
        // Moves the native window under the dialog and not the dialog itself, so the dialog learns
        // of a new place it did not ask for, as it would from a window manager.
        d.windowHandle()->setPosition(0, 0);
        DrainEvents();
        settingsAfterReport = d.pos();
        // Prepared before the click on the photo link, since that click runs the box and comes
        // back only once the box is closed.
        inner.AnswerWith<TTfrmSetPhoto>([&](TTfrmSetPhoto& box) {
            boxPlace = box.frameGeometry();
            box.done(2);
        });
        QTest::mouseClick(d.UserInfoPage()->PhotoLink(), Qt::LeftButton);
        d.done(2);
    });
    QTest::mouseClick(w.findChild<TLinkLabel*>("SettingsLink"), Qt::LeftButton);
    ASSERT_EQ(driver.Pending(), 0);
    ASSERT_EQ(inner.Pending(), 0);
    // QPoint::isNull() is true for (0,0). Settings already in the corner would make the reported
    // place no change at all.
    ASSERT_FALSE(settingsPlace.topLeft().isNull()) << "the report must differ from the place";
    EXPECT_EQ(settingsAfterReport, settingsPlace.topLeft());
    // Compared with the place taken before the report, which is where the user still sees the
    // settings.
    EXPECT_LE((boxPlace.center() - settingsPlace.center()).manhattanLength(), 2)
        << "box at " << boxPlace.x() << "," << boxPlace.y();
}

TEST_F(MainWindowTitleTest, TheAccountBoxFitsTheName)
{
    TfrmMainWindow w;
    w.show();
    auto* name = w.findChild<QLabel*>("UserNameLabel");
    auto* box = w.findChild<QFrame*>("AccountStrip");
    for (const QString& text : {QStringLiteral("demo"), QStringLiteral("用户名字 with Latin")}) {
        w.SetUserName(text);
        DrainEvents();
        EXPECT_EQ(name->text(), text);
        // The box is the text's width plus a fixed 36 pixels: a name 50 pixels wide makes a box of
        // 86. The two names try Latin letters alone and mixed with Chinese ones, which may come
        // from different fonts.
        EXPECT_EQ(box->width(), name->fontMetrics().horizontalAdvance(text) + 36);
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(text)) << "not clipped";
    }
    // A name far longer than the strip's room is cut in its middle and shown whole in the tool
    // tip: it neither widens the window nor pushes the title buttons away.
    w.SetUserName(QStringLiteral("demo"));
    DrainEvents();
    // The window's least width with a short name, against which the long name is measured below.
    const int shortNameWidth = w.minimumSizeHint().width();
    // Five characters repeated 60 times make 300, far beyond the room, and the tail makes it
    // visible which end is kept.
    const QString longName = QStringLiteral("很长的名字").repeated(60) + QStringLiteral(" (not connected)");
    w.SetUserName(longName);
    DrainEvents();
    // The text gets 240 pixels at most, and with the 36 around it the box stops at 276.
    EXPECT_LE(box->width(), 240 + 36);
    // U+2026 is the ellipsis that marks the cut.
    EXPECT_TRUE(name->text().contains(QChar(0x2026))) << name->text().toStdString();
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("ed)"))) << "the end stays";
    EXPECT_TRUE(name->toolTip().contains(QStringLiteral("很长的名字很长的名字")));
    EXPECT_LE(w.minimumSizeHint().width(), shortNameWidth + 240);
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << "not clipped";
}

// A window as narrow as it goes (a small screen at large fonts) keeps its width when the account
// text grows, as it does when the service refuses the session and the account shows as not
// connected, and after it: the text gives way, cut with its end kept and the whole in the tool tip.
TEST_F(MainWindowTitleTest, ALongAccountTextNeverWidensTheWindow)
{
    TfrmMainWindow w;
    w.SetUserName(QStringLiteral("demo"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // At the layout's least width there is no slack left that could hide a growing text.
    w.resize(w.minimumSizeHint().width(), w.height());
    DrainEvents();
    const int narrow = w.width();
    auto* name = w.findChild<QLabel*>("UserNameLabel");
    const QString refused = QStringLiteral("demo@example.com (not connected)");
    // The second round shows that the first left nothing behind, neither a wider layout nor a
    // stale tool tip.
    for (int round = 0; round < 2; ++round) {
        w.SetUserName(refused);
        DrainEvents();
        EXPECT_EQ(w.width(), narrow);
        // Qt enlarges a window whose layout needs more than it has, so the minimum has to stay
        // within the present width too.
        EXPECT_LE(w.minimumSizeHint().width(), narrow);
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << "cut, not clipped";
        EXPECT_TRUE(name->toolTip().contains(QStringLiteral("(not connected)"))) << name->toolTip().toStdString();
        w.SetUserName(QStringLiteral("demo"));
        DrainEvents();
        EXPECT_EQ(w.width(), narrow) << "after the recovery";
    }
}

// The account's 退出 (log out) and the settings menu's 退出 (exit) share their caption in
// Chinese: each says which it is, in its tool tip, shown where the user points, and to a reader.
TEST_F(MainWindowTitleTest, LogOutAndExitAreToldApartInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // Made before the window, so that its captions are loaded in this language, and ended
        // after it, as locals are destroyed in reverse order.
        testsupport::LanguageScope scope(language);
        TfrmMainWindow w;
        w.SetUserName(QStringLiteral("demo"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto* logOut = w.findChild<TLinkLabel*>("ChangeAccountLink");
        QAction* exit = w.SettingsMenu()->findChild<QAction*>("ExitItem");
        EXPECT_EQ(logOut->text(), LoadResText(721));
        EXPECT_EQ(exit->text(), LoadResText(103));
        EXPECT_FALSE(logOut->toolTip().isEmpty());
        EXPECT_FALSE(exit->toolTip().isEmpty());
        EXPECT_NE(logOut->toolTip(), exit->toolTip());
        // The description is what a screen reader gets, so it has to carry the same words as the
        // tip.
        EXPECT_EQ(logOut->accessibleDescription(), logOut->toolTip());

        QTest::mouseClick(w.findChild<TImageButton*>("SettingsButton"), Qt::LeftButton);
        QMenu* menu = w.SettingsMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QPoint onExit = menu->actionGeometry(exit).center();
        // A tool tip request at the middle of the entry, as Qt sends it when the mouse rests
        // there. Sending it directly spares the test the waiting time.
        QHelpEvent hover(QEvent::ToolTip, onExit, menu->mapToGlobal(onExit));
        QApplication::sendEvent(menu, &hover);
        QWidget* tip = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Qt shows a tool tip in a top-level label of its own with this object name, so it is
            // looked for among the application's windows and not among the menu's children.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
                    tip = top;
            return tip != nullptr;
        })) << "the menu shows its item's tool tip";
        if (auto* label = qobject_cast<QLabel*>(tip)) {
            EXPECT_EQ(label->text(), exit->toolTip());
        }
        // The tip belongs to the whole application, so it is hidden before the next language looks
        // for its own.
        QToolTip::hideText();
        menu->close();
    }
}

// Run by the case after it, on a 1366 x 768 screen with fonts at 144 dpi, in English, where the
// title strip with the company's tab leaves the account little room: what is cut still says
// whose account it is and that it is not connected.
TEST_F(MainWindowTitleTest, DISABLED_ACutAccountTextKeepsItsStartAndItsState)
{
    testsupport::LanguageScope english(QStringLiteral("en"));
    TfrmMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The company's tab comes once the account's companies are read, the window shown.
    w.OnCompanyCount(1);
    // Read after the company tab has been asked for, so the rounds below measure what the account
    // text does to the width and not what the tab does.
    const int opened = w.width();
    const QString account = QStringLiteral("demo.account@example.com");
    const QString refused = FillLiteral(LoadResText(5012), {account});
    // Filling the same text with an empty account and trimming it leaves just the words for the
    // state, so the check below follows the wording of the resource and needs no copy of it.
    const QString state = FillLiteral(LoadResText(5012), {QString()}).trimmed();
    auto* name = w.findChild<QLabel*>("UserNameLabel");
    for (int round = 0; round < 2; ++round) {
        w.SetUserName(refused);
        DrainEvents();
        const QString shown = name->text();
        ASSERT_NE(shown, refused) << "the text is cut at this size, or the case proves nothing";
        EXPECT_TRUE(shown.endsWith(state)) << shown.toStdString();
        // The first four letters, "demo", must survive the cut, so the text is shortened somewhere
        // between the account's start and the state.
        EXPECT_TRUE(shown.startsWith(account.left(4))) << shown.toStdString();
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(shown)) << "cut, not clipped";
        EXPECT_TRUE(name->toolTip().contains(account) && name->toolTip().contains(state))
            << name->toolTip().toStdString();
        EXPECT_EQ(w.width(), opened);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(w.frameGeometry()));
        w.SetUserName(account);
        DrainEvents();
        EXPECT_EQ(w.width(), opened) << "after the recovery";
    }
}

TEST(MainWindowAtLargeFonts, ACutAccountTextKeepsItsStartAndItsState)
{
    // A process of its own again, this time on a screen of 1366 x 768, where the cut is bound to
    // happen.
    const auto r = testsupport::RunAtLargeFonts(
        QStringLiteral("MainWindowTitleTest.DISABLED_ACutAccountTextKeepsItsStartAndItsState"), 120000,
        QSize(1366, 768));
    EXPECT_EQ(r.exitCode, 0) << r.out.right(4000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(4000).constData();
}

// The white of the title strip's texts is theirs only: the tool tip of a cut account text (or a
// tab's caption) reads dark on the tool tip's own pale ground.
TEST_F(MainWindowTitleTest, TheTitleStripsToolTipsAreReadable)
{
    TfrmMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The narrowest window forces the account text to be cut, and a cut text is what brings the
    // tool tip.
    w.resize(w.minimumSizeHint().width(), w.height());
    w.SetUserName(QStringLiteral("demo@example.com (not connected)"));
    DrainEvents();
    auto* name = w.findChild<QLabel*>("UserNameLabel");
    ASSERT_FALSE(name->toolTip().isEmpty()) << "the account text is cut and has its tool tip";
    // Shown with the label as its widget, because a tool tip takes over the style of the widget it
    // belongs to, and that is how a white text colour could get into it.
    QToolTip::showText(name->mapToGlobal(QPoint(2, 2)), name->toolTip(), name);
    QWidget* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
                tip = top;
        return tip != nullptr;
    }));
    // The colours are judged from the pixels as drawn, since a palette would not show what a style
    // sheet does to them.
    const QImage shot = tip->grab().toImage();
    QMap<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    // The ground is the colour with the most pixels. The search starts at the first key and moves
    // on only to a strictly larger count, so in a tie the lower colour value stays.
    QRgb ground = counts.firstKey();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    // Smoothed letter edges blend text and ground, so the pixel that differs most stands for the
    // text's full colour. A tip in a single colour would stay at 1.0 and fail.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, testsupport::ContrastRatio(QColor(it.key()), QColor(ground)));
    QToolTip::hideText();
    EXPECT_GE(best, 4.5) << "the tool tip's text on its ground";
}

TEST_F(MainWindowTitleTest, TheAppLinkOpensTheServiceWebSiteAndShowsThePicture)
{
    testsupport::RecordingOpener opener;
    // The address belongs to the whole process, so the old one is kept and put back.
    const QString oldServer = ServerUrl();
    SetServerUrl(QStringLiteral("https://svc.example.com:8443/qo/"));
    SetServiceWebUrl(QString());  // a login earlier in this process may have set one
    TfrmMainWindow w;
    w.show();
    auto* link = w.findChild<TLinkLabel*>("AppLink");
    auto* picture = w.findChild<QFrame*>("AppCodePanel");

    // The picture is shown by the crossing alone, without a click, and must go when the mouse
    // leaves.
    SendCrossing(link, QEvent::Enter);
    EXPECT_TRUE(picture->isVisible());
    // The picture is the code of the site the link opens (an outside reader checks it).
    ASSERT_TRUE(testsupport::HaveTool("zbarimg")) << "zbarimg is missing: run scripts/install-deps";
    const QLabel* code = picture->findChild<QLabel*>("AppCodeImage");
    ASSERT_NE(code, nullptr);
    // Reads the drawn code back to text, so what is compared is what a phone would see.
    EXPECT_EQ(ZbarText(code->pixmap().toImage()), QStringLiteral("https://svc.example.com:8443/"));
    const QPoint corner = link->mapTo(&w, QPoint(link->width(), link->height()));
    // The picture's right edge ends 20 pixels left of the link's right edge, and its top touches
    // the link's lower edge. The + 1 turns the last pixel inside into the edge.
    EXPECT_EQ(picture->geometry().right() + 1, corner.x() - 20);
    EXPECT_EQ(picture->y(), corner.y());
    SendCrossing(link, QEvent::Leave);
    EXPECT_FALSE(picture->isVisible());

    QTest::mouseClick(link, Qt::LeftButton);
    // The web address is read at each click, so changing it between clicks is enough. This one is
    // plain http and has to open as https.
    SetServiceWebUrl(QStringLiteral("http://www.example.com/home"));
    QTest::mouseClick(link, Qt::LeftButton);
    SetServiceWebUrl(QStringLiteral("javascript:alert(1)"));
    QTest::mouseClick(link, Qt::LeftButton);
    // Both addresses are put back before the ASSERT, which would leave the test at once if it
    // failed.
    SetServiceWebUrl(QString());
    SetServerUrl(oldServer);
    ASSERT_EQ(opener.opened.size(), 3u);
    EXPECT_EQ(opener.opened[0].toString(), "https://svc.example.com:8443/");
    EXPECT_EQ(opener.opened[1].toString(), "https://www.example.com/home/") << "never downgraded from https";
    EXPECT_EQ(opener.opened[2].toString(), "https://svc.example.com:8443/") << "a script link is no web site";
}

// A signed-in user with a real store in a temporary home, for the tests that read the account's
// photo or write files. The members are declared with the home first, so it is destroyed last.
class MainWindowStoreTest : public AreaFixture {
protected:
    void SetUp() override
    {
        AreaFixture::SetUp();
        folder_ = home_.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder_);
        // Set before the store is opened, so that what the store asks of a keyring goes to the one
        // in memory and not to the desktop's.
        SetKeyring(&keyring_);
        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
        tagLoginParam user;
        user.userid = QStringLiteral("u1");
        // The account name the tests below save the photo under.
        user.aid = QStringLiteral("demo");
        g_UserInfo.Set(user);
    }
    void TearDown() override
    {
        // The store closes while its folder and the keyring still exist. The keyring is then
        // unset, because the pointer would otherwise outlive the fixture's member.
        store_.reset();
        g_UserInfo.Clear();
        SetKeyring(nullptr);
        AreaFixture::TearDown();
    }

    testsupport::TempHome home_;
    QString folder_;
    TMemoryKeyring keyring_;
    std::unique_ptr<TdmOtherStore> store_;
};

TEST_F(MainWindowStoreTest, TheOwnPhotoIsDrawnOverTheDefault)
{
    TfrmMainWindow w;
    w.show();
    auto* photo = w.findChild<QLabel*>("PhotoImage");
    ASSERT_FALSE(photo->pixmap().isNull()) << "drawn when the window shows";
    EXPECT_EQ(photo->pixmap().size(), QSize(48, 48));
    // No photo is stored yet, so this is the default picture. It is the measure for the last
    // check, where a broken photo has to give the very same image.
    const QImage before = photo->pixmap().toImage();
    auto* photoButton = qobject_cast<TImageButton*>(photo->parentWidget());
    ASSERT_NE(photoButton, nullptr) << "the photo is the face of a button";
    EXPECT_EQ(photoButton->toolTip(), "点击可设置头像");
    EXPECT_EQ(photoButton->accessibleName(), "点击可设置头像");

    ASSERT_EQ(DbUserSave(QStringLiteral("demo"), QString(), 0), 1);
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // The photo is stored as the base64 text of a picture file. The 10 x 10 square has to be
    // enlarged to the label's 48 x 48.
    ASSERT_EQ(DbUserSetPhoto(QStringLiteral("demo"), QString::fromLatin1(png.toBase64())), 1);
    w.DrawUserPhoto();
    const QImage after = photo->pixmap().toImage();
    EXPECT_EQ(after.pixelColor(24, 24), QColor(Qt::red));
    // Makes sure the default is not red at this point itself, or the check above would pass
    // without a photo.
    EXPECT_NE(before.pixelColor(24, 24), QColor(Qt::red));

    ASSERT_EQ(DbUserSetPhoto(QStringLiteral("demo"), QStringLiteral("not a picture")), 1);
    w.DrawUserPhoto();
    EXPECT_EQ(photo->pixmap().toImage(), before) << "a broken photo leaves the default";
}

// The stored photo in each form an account may hold: the four picture kinds replace the
// default, anything else (Qt could read a PPM, but an account photo is never one) leaves it.
TEST_F(MainWindowStoreTest, OwnPhotoTakesTheFourPictureKindsOnly)
{
    TfrmMainWindow w;
    w.show();
    auto* photo = w.findChild<QLabel*>("PhotoImage");
    const QImage fallback = photo->pixmap().toImage();
    ASSERT_EQ(DbUserSave(QStringLiteral("demo"), QString(), 0), 1);
    // Neither square nor 48 pixels on any side, so a picture that fills all corners must have been
    // stretched in both directions.
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    // Encodes the same red picture in the given format and returns it as base64, the form in which
    // photos are stored. A format that cannot be written fails here, under its name.
    auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(red.save(&buffer, format)) << format;
        return QString::fromLatin1(bytes.toBase64());
    };
    // Qt writes no GIF; ImageMagick makes one.
    const auto made = testsupport::Run(QStringLiteral("convert"), {"-size", "30x20", "xc:rgb(220,0,0)", "gif:-"});
    ASSERT_EQ(made.exitCode, 0);
    const QString gif = QString::fromLatin1(made.out.toBase64());
    const struct {
        const char* name;
        QString stored;
        bool drawn;
    } cases[] = {
        {"PNG", encoded("PNG"), true},
        {"JPEG", encoded("JPEG"), true},
        {"GIF", gif, true},
        {"BMP", encoded("BMP"), true},
        {"PPM", encoded("PPM"), false},
        {"garbage", QString::fromLatin1(QByteArray("\x89PNG but not really").toBase64()), false},
        {"not base64", QStringLiteral("%%%"), false},
        {"empty", QString(), false},
    };
    // One window goes through all rows. PPM comes right after a photo that was drawn, so the
    // default has to be put back there, not just left alone.
    for (const auto& c : cases) {
        ASSERT_EQ(DbUserSetPhoto(QStringLiteral("demo"), c.stored), 1) << c.name;
        w.DrawUserPhoto();
        const QImage shown = photo->pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(48, 48)) << c.name;
        if (c.drawn) {
            for (const QPoint at : {QPoint(0, 0), QPoint(24, 24), QPoint(47, 47)}) {
                const QColor px = shown.pixelColor(at);
                // The limits leave room around the 220 of the source, because JPEG does not keep
                // colours exactly. Both ends and the middle of the diagonal are checked.
                EXPECT_TRUE(px.red() > 200 && px.green() < 30 && px.blue() < 30)
                    << c.name
                    << " stretched over the whole square: " << testsupport::PixelText(shown, at).toStdString();
            }
        } else {
            EXPECT_EQ(shown, fallback) << c.name << " leaves the default photo";
        }
    }
}

// Runs the font update from the menu, recording the wait box's progress values.
// Runs 更新字体; `ticks` counts the main thread's timer turns while the box is up, `title` is
// the box's title.
QList<int> RunFontUpdate(TfrmMainWindow& w, bool* boxGone, int* ticks = nullptr, QString* title = nullptr)
{
    QList<int> progress;
    // Turns null by itself when the box is deleted, so it can be asked after the run without
    // touching a dead object.
    QPointer<TfrmWait> box;
    // Queued before the trigger further down, which does not return while the box is up. It runs
    // inside that wait, finds the box among the top-level windows and follows its progress bar
    // from there.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<TfrmWait*>(top)) {
                box = wait;
                if (title)
                    *title = wait->windowTitle();
                QObject::connect(wait->ProgressBar(), &QProgressBar::valueChanged, [&](int v) { progress << v; });
            }
    });
    QTimer turns;
    int counted = 0;
    // A turn counts as 1 only while the box is visible. If the downloads held up the window's
    // thread, these timeouts would not come and the count would stay near zero.
    QObject::connect(&turns, &QTimer::timeout, [&] { counted += box && box->isVisible(); });
    turns.start(20);
    // Runs the whole update and comes back when it is over; the lambdas above do their work during
    // this call, so the locals they hold by reference are alive.
    w.SettingsMenu()->findChild<QAction*>("UpdateFontsItem")->trigger();
    turns.stop();
    if (ticks)
        *ticks = counted;
    DrainEvents();
    // Draining events does not carry out deletions asked for with deleteLater() here, so they are
    // sent on their own. After that a deleted box shows as null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    *boxGone = box.isNull() || box->isHidden();
    EXPECT_TRUE(w.isEnabled()) << "the box gives the window back";
    return progress;
}

TEST_F(MainWindowStoreTest, UpdateFontsDownloadsTheMissingFonts)
{
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    const QString oldServer = ServerUrl();
    SetServerUrl(standin.BaseUrl());
    // Without a kept configuration the update has to ask the server for one, which is counted
    // further down.
    SetServerConfig(nullptr);
    // The table is shared by the whole process, so fonts from an earlier test would change the
    // number of steps.
    g_FontTable.clear();
    // A slow font list: the window must keep turning meanwhile.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getfontlist"}, {"delay", 0.6}}));
    TfrmMainWindow w;
    w.show();
    bool boxGone = false;
    int ticks = 0;
    QString title;
    const QList<int> progress = RunFontUpdate(w, &boxGone, &ticks, &title);
    // The font list alone takes 0.6 seconds, which is about 30 turns at 20 milliseconds. Asking
    // for 10 leaves room for a slow machine.
    EXPECT_GE(ticks, 10) << "the downloads run on a worker, not on the window's thread";
    EXPECT_EQ(title, LoadResText(105)) << "the box carries the program's name";
    // Read here, before the server address is put back, and compared below once the process-wide
    // settings are restored.
    const int asked = standin.Bodies("getconfigurl").size();
    EXPECT_EQ(ServiceWebAddress(), standin.BaseUrl() + "web/") << "the fetched configuration names the web site";
    SetServerConfig(nullptr);
    // With the configuration gone the address falls back to the server's own, its path taken off
    // and a single slash put in its place.
    EXPECT_EQ(ServiceWebAddress(), QUrl(standin.BaseUrl()).adjusted(QUrl::RemovePath).toString() + "/");
    SetServerUrl(oldServer);

    EXPECT_EQ(asked, 1) << "the configuration is asked for when none is kept";
    EXPECT_TRUE(boxGone);
    QStringList installed;
    // The expected steps are worked out from the same table the update used, after the run, when
    // the server's fonts are in it. The number of fonts thus depends on the machine and is not
    // written down here.
    EnumInstalledFonts(installed);
    QStringList missing;
    ListMissingFonts(installed, missing);
    ASSERT_TRUE(missing.contains("Standin Sans")) << "the server's fonts joined the table";
    QList<int> expected;
    // The bar runs to 1000 in whole numbers: three missing fonts give 333, 666 and 1000. The last
    // step is 1000 for any number of fonts.
    for (int i = 1; i <= missing.size(); ++i)
        expected << int(i * 1000 / missing.size());
    EXPECT_EQ(progress, expected) << "one step per missing font, in order";

    const QString folder = FontFolder();
    EXPECT_EQ(testsupport::ReadFile(FontFileName(folder, "Standin Sans", 2)), "standin font Standin Sans style 2\n");
    // A font name that climbs out of the folder must still end as a file inside it. FontFileName
    // gives the place, and the walk below checks that no font file landed elsewhere in the home.
    EXPECT_EQ(testsupport::ReadFile(FontFileName(folder, "../../escape", 1)), "standin font ../../escape style 1\n");
    QDirIterator all(home_.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        if (path.endsWith(".ttf")) {
            EXPECT_TRUE(path.startsWith(folder)) << path.toStdString();
        }
    }
}

TEST_F(MainWindowStoreTest, AFontFolderThatCannotBeMadeEndsTheRun)
{
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    // With a configuration at hand the update goes straight to the fonts, and its font address
    // leads to the test server, which can then tell whether anything was asked.
    auto config = std::make_shared<tagConfigParam>();
    config->fonturl = standin.BaseUrl();
    SetServerConfig(config);
    // A plain file under the folder's name makes it impossible to create the folder, whatever
    // rights the test runs with.
    ASSERT_TRUE(testsupport::WriteFile(DataFolder() + "font", "a file where the folder should be"));
    QDir().mkpath(LogFolder());
    // Turns the log on for this run, as the reason for stopping is read from the log file. It is
    // set back to 0 right after the run.
    g_PrintLog = 1;
    TfrmMainWindow w;
    w.show();
    bool boxGone = false;
    const QList<int> progress = RunFontUpdate(w, &boxGone);
    g_PrintLog = 0;
    SetServerConfig(nullptr);
    EXPECT_TRUE(boxGone);
    EXPECT_TRUE(progress.isEmpty()) << "the first font already fails";
    // The folder comes before the first download, so the server must not have been asked for a
    // font.
    EXPECT_TRUE(standin.Bodies("download").isEmpty());
    EXPECT_TRUE(QString::fromUtf8(testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt"))
                    .contains("font update stopped: Cannot create font directory."));
}

TEST_F(MainWindowStoreTest, UpdateFontsWithoutAConfigurationOnlyClosesItsBox)
{
    const QString oldServer = ServerUrl();
    // A port on this machine where no server is expected, so asking for the configuration fails
    // without leaving the machine.
    SetServerUrl(QStringLiteral("http://127.0.0.1:9/qo/"));
    SetServerConfig(nullptr);
    TfrmMainWindow w;
    w.show();
    bool boxGone = false;
    EXPECT_TRUE(RunFontUpdate(w, &boxGone).isEmpty());
    SetServerUrl(oldServer);
    EXPECT_TRUE(boxGone);
    // Nothing was downloaded, so not even the folder for the fonts may have been made.
    EXPECT_FALSE(QDir(FontFolder()).exists());
}

// While the service refuses the session the account panel offers "Log in again" under its two
// links, whole in every language; it asks for the login as the user's own request, and goes
// once the refusal ends.
TEST(MainWindowLook, TheAccountPanelOffersLoggingInAgainWhileRefused)
{
    TSessionStanding& standing = TSessionStanding::Instance();
    // The standing is one object for the whole process, so it is cleared of what an earlier test
    // may have left.
    standing.Reset();
    std::vector<ReloginRequest> asked;
    // The prompt only notes the request, so no login window opens. It holds `asked` by reference
    // and has to be unset before the test ends.
    SetReloginPrompt([&asked](const ReloginRequest& request) { asked.push_back(request); });
    for (const QString language : {"zh_CN", "zh_TW", "en"}) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfrmMainWindow w;
        w.resize(1280, 720);
        w.SetUserName(QStringLiteral("demo@example.com"));
        w.show();
        QTest::mouseClick(w.findChild<TImageButton*>("AccountButton"), Qt::LeftButton);
        ASSERT_TRUE(w.UserPanel()->isVisible());
        EXPECT_FALSE(w.ReloginLink()->isVisible());

        // The refusal comes while the panel is already open, so the link has to appear in a panel
        // the user is looking at.
        standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.ReloginLink()->isVisible());
        QWidget& panel = *w.UserPanel();
        const QImage shot =
            testsupport::Screenshot(panel, QStringLiteral("mainwindow_account_relogin_%1").arg(language));
        // The link's place inside the panel, which is also its place in the panel's picture, used
        // for both checks below.
        const QRect link(w.ReloginLink()->mapTo(&panel, QPoint(0, 0)), w.ReloginLink()->size());
        EXPECT_TRUE(panel.rect().contains(link));
        // The measured text must fit the label's width, as a longer translation would be cut off
        // without any other sign.
        EXPECT_LE(w.ReloginLink()->fontMetrics().horizontalAdvance(w.ReloginLink()->text()), w.ReloginLink()->width());
        // Looks for pixels near the link's blue within the link alone. An empty result would mean
        // that it is laid out but not painted.
        EXPECT_FALSE(testsupport::BoundsOf(shot, QColor(13, 111, 184), 40, link).isEmpty()) << "drawn";

        QTest::mouseClick(w.ReloginLink(), Qt::LeftButton);
        EXPECT_FALSE(w.UserPanel()->isVisible());
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(asked.back().userAsked);

        standing.UserLoggedIn();
        QCoreApplication::processEvents();
        // The panel was closed by the click, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the link would show if the panel did.
        EXPECT_FALSE(w.ReloginLink()->isVisibleTo(w.UserPanel()));
        standing.Reset();
    }
    // One request per language: the link asks once for each click and the refusal itself asks
    // nothing through this prompt.
    EXPECT_EQ(asked.size(), 3u);
    SetReloginPrompt(nullptr);
}

// While refused, the account shows as not connected, and Enter on it asks for the login as the
// user's own request, the drop-down left closed.
TEST_F(MainWindowTitleTest, TheKeyboardReachesLoggingInAgainWhileRefused)
{
    TSessionStanding& standing = TSessionStanding::Instance();
    standing.Reset();
    std::vector<ReloginRequest> asked;
    SetReloginPrompt([&asked](const ReloginRequest& request) { asked.push_back(request); });
    TfrmMainWindow w;
    w.SetUserName(QStringLiteral("demo"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Refused after the window is shown, so the account box has to change while it is in use.
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);

    auto* box = w.findChild<TImageButton*>("AccountButton");
    QCoreApplication::processEvents();
    // The expected text names the shortcut the way the platform writes it, built from the same key
    // constant the program uses.
    const QString relogin = FillLiteral(LoadResText(5018), {kReloginPromptKey.toString(QKeySequence::NativeText)});
    EXPECT_EQ(box->accessibleDescription(), relogin);
    EXPECT_EQ(box->toolTip(), relogin);
    box->setFocus(Qt::TabFocusReason);
    // Outside a refusal this key opens the panel. During one it goes straight to the login, so the
    // panel stays closed and exactly one request is noted.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(w.UserPanel()->isVisible());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked.front().userAsked);

    // Once the refusal is over, Up from the first entry goes round to the last of the two.
    standing.Reset();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.UserPanel()->isVisible(); }));
    // The hidden login link must be passed over: one step up from the first entry lands on the
    // change of account, not on a link nobody can see.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "ChangeAccountLink");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    SetReloginPrompt(nullptr);
}

// Draws the window in three languages and measures the picture: places of the strip, tabs and
// boxes, shares of the expected colours, and captions that fit. Shares and tolerances are used in
// place of stored pictures, since letters differ a little with fonts and smoothing.
TEST(MainWindowLook, RenderedInEachLanguage)
{
    InstallCardFontSubstitutes();
    // Each locale goes with its Windows language number, by which the skin pictures are chosen:
    // 2052 is 0x0804, 1028 is 0x0404 and 1033 is 0x0409.
    const std::pair<QString, int> languages[] = {{"zh_CN", 2052}, {"zh_TW", 1028}, {"en", 1033}};
    std::vector<QImage> titles;
    for (const auto& [language, id] : languages) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        // Chosen before the window is made, so that it loads its pictures in this language.
        SelectSkinLanguage(id);
        TfrmMainWindow w;
        // At its opening size, as a screen larger than the test's shows it.
        w.resize(1280, 720);
        w.SetUserName(QStringLiteral("demo@example.com"));
        w.ShowArea(area::kCards, 0);
        w.SetNewFlag(TfrmMainWindow::TabDot::Messages, false);
        const QImage shot = testsupport::Screenshot(w, QStringLiteral("mainwindow_%1").arg(language));
        ASSERT_EQ(shot.size(), QSize(1280, 720));
        EXPECT_TRUE(testsupport::OutlineIs(shot, shot.rect(), QColor(18, 69, 107)));
        // Title strip, the active cards tab and a normal tab; the company tab is not there.
        auto rectOf = [&](const char* name) {
            // Gives a child's rectangle in the window's coordinates. The picture shows the whole
            // window from its corner, so the same rectangle can be used on it. The name must
            // exist, as the result is not checked.
            QWidget* c = w.findChild<QWidget*>(name);
            return QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
        };
        const QRect strip = rectOf("TitleStrip");
        // The outline takes one pixel on each side, which leaves 1278 of the 1280 and starts the
        // strip at (1,1).
        EXPECT_EQ(strip, QRect(1, 1, 1278, 100));
        // The gap holds nothing but ground, so almost all of it must have the colour. The tabs
        // below carry a picture and a caption, hence their lower share of 0.6.
        EXPECT_GT(testsupport::ColourShare(shot, rectOf("TitleGap"), QColor(13, 111, 184)), 0.9);
        const QRect cards = rectOf("CardsTab");
        const QRect messages = rectOf("MessagesTab");
        EXPECT_EQ(cards.size(), QSize(82, 100));
        EXPECT_GT(testsupport::ColourShare(shot, cards, QColor(7, 71, 116)), 0.6);
        EXPECT_GT(testsupport::ColourShare(shot, messages, QColor(13, 111, 184)), 0.6);
        EXPECT_EQ(messages.left(), 221) << "the company tab takes no room";
        EXPECT_FALSE(w.findChild<QWidget*>("CompanyTab")->isVisible());
        // The tab captions are white and inside their tabs; the dot is red.
        for (const char* label : {"MessagesTabLabel", "CardsTabLabel", "GroupsTabLabel", "MarketTabLabel"}) {
            auto* l = w.findChild<QLabel*>(label);
            // A label cuts a text that is too wide without a warning, so the text is measured. The
            // search for white pixels then shows that it is painted too.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << label;
            EXPECT_FALSE(testsupport::BoundsOf(shot, Qt::white, 60, rectOf(label)).isEmpty()) << label;
        }
        EXPECT_FALSE(testsupport::BoundsOf(shot, QColor(222, 3, 2), 60, rectOf("MessagesDot")).isEmpty());
        // The placeholder page: white with the grey title in the middle.
        const QRect content = rectOf("ContentPanel");
        EXPECT_GT(testsupport::ColourShare(shot, content, Qt::white), 0.95);
        // The box around all pixels close to the title's grey. Its middle may be up to 19 pixels
        // off the page's middle, as the letters themselves are not symmetrical.
        const QRect ink = testsupport::BoundsOf(shot, QColor(148, 148, 148), 40, content);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_LT(std::abs(ink.center().x() - content.center().x()), 20);
        // The account box and the app link sit inside the strip, right of the tabs.
        const QRect box = rectOf("AccountStrip");
        EXPECT_TRUE(strip.contains(box));
        EXPECT_TRUE(strip.contains(rectOf("AppLink")));
        EXPECT_GT(rectOf("AppLink").left(), rectOf("MarketTab").right());
        // Kept from each round for the comparison at the end, cut from the picture taken before
        // the panel opened.
        titles.push_back(shot.copy(rectOf("TitleBackground")));

        // The account panel drops down under the box, its links unclipped.
        QTest::mouseClick(w.findChild<TImageButton*>("AccountButton"), Qt::LeftButton);
        auto* panel = w.findChild<QFrame*>("UserPanel");
        ASSERT_TRUE(panel->isVisible());
        const QImage open = testsupport::Screenshot(*panel, QStringLiteral("mainwindow_account_%1").arg(language));
        EXPECT_GT(testsupport::ColourShare(open, open.rect(), Qt::white), 0.5);
        auto* settings = w.findChild<TLinkLabel*>("SettingsLink");
        // The picture shows the panel alone, so the link's place is given in the panel's
        // coordinates and not in the window's.
        EXPECT_FALSE(testsupport::BoundsOf(open, QColor(13, 111, 184), 40,
                                           QRect(settings->mapTo(panel, QPoint(0, 0)), settings->size()))
                         .isEmpty());
        for (const char* name : {"SettingsLink", "ChangeAccountLink"}) {
            auto* l = w.findChild<TLinkLabel*>(name);
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << name;
        }
        panel->close();
    }
    // The choice of skin outlives the windows, so the Simplified Chinese one is set again for the
    // tests that follow.
    SelectSkinLanguage(2052);
    EXPECT_NE(titles[0], titles[1]) << "each language has its title picture";
    EXPECT_NE(titles[0], titles[2]);
}

}  // namespace
