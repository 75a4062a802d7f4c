#include "core/text/restext.h"
#include "shell/base/baseform.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/setphoto/setphoto.h"
#include "tests/shell/shelltestutil.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A dialog as the dialogs of the program are written: controls placed on the form.
class SampleDialog : public TBaseForm {
public:
    SampleDialog()
    {
        setFixedSize(300, 200);
        setWindowTitle(QStringLiteral("分组"));
        first = new QLabel(QStringLiteral("a"), this);
        first->setGeometry(10, 10, 80, 20);
        second = new QPushButton(QStringLiteral("b"), this);
        second->setGeometry(10, 40, 80, 24);
        third = new QLineEdit(this);
        third->setGeometry(100, 40, 120, 24);
        third->hide();
        childWindow = new QDialog(this);
    }
    QLabel* first;
    QPushButton* second;
    QLineEdit* third;
    QDialog* childWindow;
    int threadDone = 0;

protected:
    void WMThreadDone(WinMsgEvent& m) override
    {
        ++threadDone;
        TBaseForm::WMThreadDone(m);
    }
};

QList<QWidget*> DirectWidgets(QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            out.append(w);
    return out;
}

TEST(BaseFormTitleBar, MovesControlsInOrderAndGrowsByTheStrip)
{
    SampleDialog d;
    EXPECT_FALSE(d.TitleBarBuilt());
    d.BuildTitleBar();
    d.BuildTitleBar();  // once only
    EXPECT_EQ(d.size(), QSize(302, 242));
    EXPECT_EQ(DirectWidgets(&d), QList<QWidget*>{d.ClientPanel()});
    EXPECT_EQ(DirectWidgets(d.ContentArea()), (QList<QWidget*>{d.first, d.second, d.third}));
    EXPECT_TRUE(d.ClientPanel()->isAncestorOf(d.third));
    EXPECT_EQ(d.second->geometry(), QRect(10, 40, 80, 24)) << "controls keep their place";
    EXPECT_EQ(d.childWindow->parentWidget(), &d) << "owned windows stay where they are";

    d.show();
    EXPECT_TRUE(d.first->isVisible());
    EXPECT_FALSE(d.third->isVisible()) << "a hidden control stays hidden";
    EXPECT_EQ(d.TitlePanel()->geometry(), QRect(1, 1, 300, 40));
    EXPECT_EQ(d.ContentArea()->geometry(), QRect(1, 41, 300, 200)) << "the designed client area";
    EXPECT_EQ(d.ClientPanel()->palette().color(QPalette::Window), QColor(13, 74, 119));
    EXPECT_EQ(d.TitlePanel()->palette().color(QPalette::Window), QColor(13, 111, 184));
    EXPECT_EQ(d.TitleLabel()->text(), QStringLiteral("分组"));
    EXPECT_EQ(SkinNameOf(d.LogoImage()), QStringLiteral("IDP_PNG_ICON_LOGO"));
    EXPECT_EQ(d.CloseImage()->ShownPicture(), QStringLiteral("IDB_PNG_FRMCLOSE"));
    EXPECT_EQ(d.CloseImage()->accessibleName(), LoadResText(5070));
    EXPECT_FALSE(d.MinimiseImage()->isVisible());
    EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
    d.SetTitle(QStringLiteral("移动"));
    EXPECT_EQ(d.TitleLabel()->text(), QStringLiteral("移动"));
}

TEST(BaseFormTitleBar, FirstShowBuildsTheStrip)
{
    SampleDialog d;
    d.show();
    EXPECT_TRUE(d.TitleBarBuilt());
    EXPECT_EQ(d.size(), QSize(302, 242));
}

TEST(BaseFormTitleBar, CloseButtonColoursAndClick)
{
    SampleDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    TImageButton* close = d.CloseImage();
    QWindow* w = d.windowHandle();
    const QPoint on = close->mapTo(&d, QPoint(5, 5));
    QTest::mouseMove(w, QPoint(20, 120));
    EXPECT_FALSE(close->ShownBackground().isValid()) << "the strip shows through";
    QTest::mouseMove(w, on);
    EXPECT_EQ(close->ShownBackground(), QColor(222, 3, 2));
    QTest::mousePress(w, Qt::LeftButton, {}, on);
    EXPECT_EQ(close->ShownBackground(), QColor(177, 1, 0));
    QTest::mouseMove(w, QPoint(20, 120));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 120));
    EXPECT_TRUE(d.isVisible()) << "released outside: no click";
    EXPECT_FALSE(close->ShownBackground().isValid()) << "the strip shows through";
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(d.isVisible());
}

TEST(BaseFormTitleBar, TheKeyboardReachesTheCloseButtonLast)
{
    SampleDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.second, Qt::Key_Tab);
    ASSERT_TRUE(d.CloseImage()->hasFocus()) << "the title strip is built after the dialog's own controls";
    QTest::keyClick(d.CloseImage(), Qt::Key_Space);
    EXPECT_FALSE(d.isVisible()) << "Space presses the close button it is on";
}

TEST(BaseFormTitleBar, DraggingTheStripMovesTheWindow)
{
    SampleDialog d;
    d.show();
    d.move(100, 100);
    const QPoint start = d.pos();
    QTest::mousePress(d.TitlePanel(), Qt::LeftButton, {}, QPoint(150, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 35), d.TitlePanel()->mapToGlobal(QPointF(180, 35)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(d.TitlePanel(), &move);
    QTest::mouseRelease(d.TitlePanel(), Qt::LeftButton, {}, QPoint(180, 35));
    EXPECT_EQ(d.pos(), start + QPoint(30, 15));
}

// A dialog is made while its owner is hidden or elsewhere (the start window before the window
// manager placed it); it must open centred on the owner as the owner is when the dialog shows.
TEST(BaseFormPlace, DialogsCentreOnTheirOwnerWhenFirstShown)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<TBaseForm>(QWidget*)> make;
    } dialogs[] = {
        {"info box",
         [](QWidget* owner) {
             auto box = std::make_unique<TfrmDefInfoBox>(owner);
             box->Setup(QStringLiteral("提示"), QStringLiteral("好"), 0);
             return std::unique_ptr<TBaseForm>(std::move(box));
         }},
        {"input box",
         [](QWidget* owner) {
             auto box = std::make_unique<TfrmInputBox>(owner);
             box->SetTexts(QStringLiteral("名称"), QString());
             return std::unique_ptr<TBaseForm>(std::move(box));
         }},
        {"set photo",
         [](QWidget* owner) { return std::unique_ptr<TBaseForm>(std::make_unique<TTfrmSetPhoto>(owner)); }},
        {"plain", [](QWidget* owner) { return std::make_unique<TBaseForm>(owner); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        QWidget owner;
        owner.setGeometry(0, 0, 300, 200);
        std::unique_ptr<TBaseForm> dialog = d.make(&owner);
        // Inside the test screen (800 x 600), which a dialog never leaves.
        owner.setGeometry(100, 80, 600, 450);
        owner.show();
        dialog->show();
        EXPECT_LE((dialog->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2)
            << "dialog at " << dialog->x() << "," << dialog->y();
    }
    // Without an owner on screen: the screen's centre.
    TBaseForm lone;
    lone.resize(200, 100);
    lone.show();
    const QRect screen = lone.screen()->availableGeometry();
    EXPECT_LE((lone.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

// A dialog placed on purpose keeps its place.
TEST(BaseFormPlace, AnExplicitPlaceIsKept)
{
    QWidget owner;
    owner.setGeometry(420, 260, 800, 600);
    owner.show();
    TBaseForm dialog(&owner);
    dialog.resize(200, 100);
    dialog.move(30, 40);
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(30, 40));
}

TEST(BaseFormMessages, ThreadDoneWithoutWaitBoxDoesNothing)
{
    SampleDialog d;
    EXPECT_TRUE(PostWinMessage(d.Id(), 1034));
    DrainEvents();
    EXPECT_EQ(d.threadDone, 1);
    EXPECT_EQ(d.WaitBox(), nullptr);
}

TEST(BaseFormMessages, ThreadDoneToTheDialogClosesItsWaitBox)
{
    ShellTestScope scope;
    SampleDialog d;
    auto rec = std::make_shared<OpRecord>();
    auto thread = std::make_shared<GateThread>(rec, false);
    QTimer::singleShot(100, &d, [&] {
        ASSERT_NE(d.WaitBox(), nullptr);
        thread->gate.release();
        // A report to the dialog (the completion callback's way) closes the box as well.
        PostWinMessage(d.Id(), 1034);
    });
    EXPECT_TRUE(d.RunOperation(thread, {QStringLiteral("正在加载，请稍候..."), false, WaitLimit::WhileRunning, {}}));
    EXPECT_EQ(d.threadDone, 1);
    EXPECT_EQ(rec->value, 42);
    EXPECT_EQ(d.WaitBox(), nullptr);
}

TEST(BaseFormMessages, OwnerDestroyedWhileTheBoxIsUp)
{
    ShellTestScope scope;
    auto* d = new SampleDialog;
    auto thread = std::make_shared<GateThread>(std::make_shared<OpRecord>(), false);
    QTimer::singleShot(50, [d] { delete d; });
    EXPECT_FALSE(d->RunOperation(thread, {QStringLiteral("x"), false, WaitLimit::WhileRunning, {}}));
    thread->gate.release();
    EXPECT_TRUE(thread->WaitFor(std::chrono::seconds(5)));
}

// A dialog as the program's are written, of `size` before its title strip: a field at the top
// and an OK button in the bottom right corner, both placed by geometry.
class TallDialog : public TBaseForm {
public:
    TallDialog(QWidget* owner, QSize size, bool fixed) : TBaseForm(owner)
    {
        fixed ? setFixedSize(size) : resize(size);
        setWindowTitle(QStringLiteral("选择成员"));
        field = new QLineEdit(this);
        field->setAccessibleName(QStringLiteral("Name"));
        field->setGeometry(10, 10, 120, 24);
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(size.width() - 90, size.height() - 34, 80, 24);
        connect(ok, &QPushButton::clicked, this, [this] { done(1); });
        SetDefaultButton(ok);
    }
    QLineEdit* field;
    QPushButton* ok;
};

// A dialog larger than the screen takes the screen's available area and scrolls its content,
// one way only where only one way is short; a dialog that fits is left as it was made.
TEST(BaseFormOnASmallScreen, ALargerDialogTakesTheScreenAndScrolls)
{
    // Sizes before the title strip (40) and the border (1 each side) are added.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const struct {
        const char* name;
        QSize size;
        bool fixed;
        bool scrolls;
    } cases[] = {
        {"fixed, too tall", {500, screen.height()}, true, true},
        {"resizable, too tall", {500, screen.height() + 300}, false, true},
        {"too wide", {screen.width(), 300}, true, true},
        {"too wide and too tall", screen + QSize(200, 200), false, true},
        {"fits", screen - QSize(2, 42), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        owner.setGeometry(100, 80, 600, 450);
        owner.show();
        TallDialog dialog(&owner, c.size, c.fixed);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QRect available = dialog.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(dialog.frameGeometry()))
            << dialog.x() << ',' << dialog.y() << ' ' << dialog.width() << 'x' << dialog.height();
        QScrollArea* scroll = dialog.ContentScroll();
        ASSERT_EQ(scroll != nullptr, c.scrolls);
        if (!scroll) {
            EXPECT_EQ(dialog.size(), c.size + QSize(2, 42)) << "a dialog that fits keeps its size";
            continue;
        }
        // The content keeps the size its controls were placed for, and the bars show only
        // where the window is short of it.
        EXPECT_EQ(dialog.ContentArea()->size(), c.size);
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.size.height() + 42 > available.height());
        EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), c.size.width() + 2 > available.width());
    }
}

// A dialog with a button strip along its foot, placed by geometry or by a layout of the panel
// that holds it.
class StripDialog : public TBaseForm {
public:
    StripDialog(QSize size, bool laidOut) : TBaseForm(nullptr)
    {
        setFixedSize(size);
        setWindowTitle(QStringLiteral("创建群"));
        auto* panel = new QWidget(this);
        panel->setGeometry(0, 0, size.width(), size.height());
        field = new QLineEdit(panel);
        field->setAccessibleName(QStringLiteral("Name"));
        strip = new QWidget(panel);
        QPalette ground = strip->palette();
        ground.setColor(QPalette::Window, QColor(208, 228, 237));
        strip->setPalette(ground);
        strip->setAutoFillBackground(true);
        ok = new QPushButton(QStringLiteral("OK"), strip);
        ok->setGeometry(20, 8, 80, 24);
        if (laidOut) {
            auto* column = new QVBoxLayout(panel);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(field);
            column->addStretch(1);
            column->addWidget(strip);
            strip->setFixedHeight(40);
        } else {
            field->setGeometry(10, 10, 120, 24);
            strip->setGeometry(0, size.height() - 40, size.width(), 40);
        }
        connect(ok, &QPushButton::clicked, this, [this] { done(1); });
        SetDefaultButton(ok);
        SetButtonStrip(strip);
    }
    QLineEdit* field;
    QWidget* strip;
    QPushButton* ok;
};

// On a screen too small for the dialog its named button strip stays in view below the content,
// which scrolls above it: OK shows whole as the dialog opens, and Enter from the first field takes
// it; a strip scrolled across with the content stays under it.
TEST(BaseFormOnASmallScreen, TheButtonStripStaysInViewWhileTheContentScrolls)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "in a layout" : "placed");
        StripDialog dialog(screen + QSize(200, 300), laidOut);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QScrollArea* scroll = dialog.ContentScroll();
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
        EXPECT_EQ(dialog.ok->visibleRegion().boundingRect(), dialog.ok->rect()) << "OK in view as it opens";
        const QRect onScreen(dialog.ok->mapToGlobal(QPoint(0, 0)), dialog.ok->size());
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(onScreen));
        EXPECT_FALSE(dialog.ContentArea()->isAncestorOf(dialog.strip)) << "the strip is out of the scrolled part";
        EXPECT_EQ(dialog.ContentArea()->height(), screen.height() + 300 - 40) << "nothing below the content scrolls";

        const int left = dialog.strip->mapTo(&dialog, QPoint(0, 0)).x();
        scroll->horizontalScrollBar()->setValue(150);
        EXPECT_EQ(dialog.strip->mapTo(&dialog, QPoint(0, 0)).x(), left - 150) << "across with the content";

        QTest::keyClick(dialog.field, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), 1);
    }
}

// Keys reach what lies below the screen's edge: Tab from the first field goes on to OK, which
// scrolls into view whole, and Enter there closes the dialog with OK.
TEST(BaseFormOnASmallScreen, TabBringsTheButtonBelowTheEdgeIntoView)
{
    QWidget owner;
    owner.setGeometry(100, 80, 600, 450);
    owner.show();
    TallDialog dialog(&owner, {500, QGuiApplication::primaryScreen()->availableGeometry().height() + 300}, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog.field) << "the dialog opens in its field";
    EXPECT_TRUE(dialog.ok->visibleRegion().isEmpty()) << "OK starts below the window's foot";
    QTest::keyClick(dialog.field, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.ok);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.ok->visibleRegion().boundingRect(), dialog.ok->rect()) << "OK is in view whole";
    const QRect onScreen(dialog.ok->mapToGlobal(QPoint(0, 0)), dialog.ok->size());
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(onScreen));
    QTest::keyClick(dialog.ok, Qt::Key_Space);
    EXPECT_EQ(dialog.result(), 1);
}

// A dialog placed on purpose that the screen cannot hold keeps its place as far as the screen
// allows.
TEST(BaseFormOnASmallScreen, AnExplicitPlaceMovesOnlyIntoTheScreen)
{
    QWidget owner;
    owner.setGeometry(100, 80, 600, 450);
    owner.show();
    TallDialog dialog(&owner, {300, QGuiApplication::primaryScreen()->availableGeometry().height() + 300}, true);
    dialog.move(30, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    EXPECT_EQ(dialog.x(), 30);
    EXPECT_EQ(dialog.frameGeometry().top(), available.top());
    EXPECT_EQ(dialog.height(), available.height());
}

}  // namespace
