// The notice that slides up in the screen's corner, and its desktop-notification form.
#include "chat/popup/desktopnotice.h"
#include "chat/popup/frmshowonemessage.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The position is the work area's size less the window's: 1920 - 275 = 1645 and 1040 - 133 = 907.
// The area's own origin does not enter, so the panel on the left gives 1860 - 275 = 1585, without
// the 60.
TEST(ShowOneMessage, PositionComesFromTheWorkAreasSize)
{
    const QSize window(275, 133);
    const struct {
        const char* name;
        QRect workArea;
        QPoint at;
    } cases[] = {
        {"panel at the bottom", {0, 0, 1920, 1040}, {1645, 907}},
        {"panel on the left", {60, 0, 1860, 1080}, {1585, 947}},
        {"panel at the top", {0, 40, 1920, 1040}, {1645, 907}},
        {"small screen", {0, 0, 800, 600}, {525, 467}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmShowOneMessage::NoticePosition(c.workArea, window), c.at) << c.name;
}

// Follows one window through three notices: the first slides in, the second replaces it while it
// shows, and the third appears after a click has hidden the window. OnClick must receive the kind
// given to the latest SetMessage.
TEST(ShowOneMessage, SlidesIntoTheCornerAndTheClickActsOnTheLatestNotice)
{
    TfrmShowOneMessage w;
    QList<int> clicked;
    w.OnClick = [&](int kind) { clicked << kind; };
    EXPECT_EQ(w.size(), QSize(275, 133));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.SetMessage(QStringLiteral("收到新消息"), 1);
    w.ShowPopup();
    ASSERT_TRUE(w.isVisible());
    const QPoint corner =
        TfrmShowOneMessage::NoticePosition(QGuiApplication::primaryScreen()->availableGeometry(), w.size());
    // y grows downwards, so a larger value is lower on the screen.
    EXPECT_GT(w.pos().y(), corner.y()) << "starts below its place";
    // The slide runs on wall time but moves only when the event loop gets a turn, so a loaded
    // machine can still be short of the corner after its length: wait for it to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.findChild<QPropertyAnimation*>() == nullptr; }, 10000));
    // The slide counts as over once its QPropertyAnimation is no longer a child of the window;
    // only then is the position final.
    EXPECT_EQ(w.pos(), corner);

    w.SetMessage(QStringLiteral("收到名片交换请求"), 2);
    w.ShowPopup();
    EXPECT_EQ(w.pos(), corner) << "a notice that shows already stays in place";
    EXPECT_EQ(w.MessageText()->text(), "收到名片交换请求");
    QTest::mouseClick(w.MessageLink(), Qt::LeftButton);
    // Just the 2: the first notice was replaced before anybody clicked it, so its kind 1 is never
    // reported.
    EXPECT_EQ(clicked, QList<int>{2});
    EXPECT_FALSE(w.isVisible());

    w.SetMessage(QStringLiteral("收到新消息"), 1);
    w.ShowPopup();
    // The click is sent to the link, at the spot where the text lies. It need not wait for the
    // slide, since QTest delivers it to the widget and not to a place on the screen.
    QTest::mouseClick(w.MessageLink(), Qt::LeftButton, {}, w.MessageText()->geometry().center());
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_EQ(clicked, (QList<int>{2, 1})) << "a click on the text itself";
}

TEST(ShowOneMessage, TheKeyboardReachesTheMessageAndOpensIt)
{
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        // A new window for each key, because opening the message hides it.
        TfrmShowOneMessage w;
        QList<int> clicked;
        w.OnClick = [&](int kind) { clicked << kind; };
        w.SetMessage(QStringLiteral("收到名片交换请求"), 2);
        w.ShowPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The notice takes no keyboard of itself: the user makes it the active window.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Starting from the close button, a single Tab has to land on the message, so this also
        // fixes the tab order.
        w.CloseButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.CloseButton(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.MessageLink()->hasFocus(); }, 2000));
        EXPECT_EQ(w.MessageLink()->accessibleName(), "收到名片交换请求") << "a screen reader reads the message";
        QTest::keyClick(w.MessageLink(), key);
        EXPECT_EQ(clicked, QList<int>{2});
        EXPECT_FALSE(w.isVisible());
    }
}

// Runs under Xvfb (see below): the offscreen platform makes every window it shows active.
TEST(ShowOneMessage, DISABLED_ANoticeLeavesTheKeyboardWithTheInputTheUserTypesIn)
{
    // On another platform the focus checks below would tell nothing, so the test stops here.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // The main window is out of view; the user writes in another window when messages arrive.
    QWidget writing;
    auto* input = new QTextEdit(&writing);
    writing.resize(400, 200);
    input->resize(400, 200);
    writing.show();
    writing.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&writing));
    // A QTextEdit takes mouse events through its viewport, so the click that gives it the focus
    // goes there.
    QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, input->viewport()->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), input);

    TfrmShowOneMessage notice;
    const QString typed = QStringLiteral("hello world");
    for (int i = 0; i < typed.size(); ++i) {
        // True for i = 2, 6 and 10 of the 11 characters. The expressions below then give texts
        // 491, 492, 491 with kinds 1, 2, 1, so notices come in the middle of the typing and just
        // before the last key.
        if (i % 4 == 2) {
            // A new message, or an exchange request on top of a notice that still shows.
            notice.SetMessage(LoadResText(491 + i / 4 % 2), 1 + i / 4 % 2);
            notice.ShowPopup();
            // Lets pending window events take effect before the next key, so that a focus change
            // caused by the notice would show.
            QCoreApplication::processEvents();
        }
        // Keys go to whichever widget has the focus, not straight to the input. Otherwise a notice
        // that took the focus would go unnoticed, as the text would still arrive whole.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "after key " << i;
        QTest::keyClick(focus, typed.at(i).toLatin1());
    }
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(input->toPlainText(), typed);
    EXPECT_EQ(QApplication::activeWindow(), &writing);
    EXPECT_EQ(QApplication::focusWidget(), input);
}

// Starts this same program again on a display of its own, with the xcb platform and only the
// disabled test above selected, then judges it by exit code and output.
TEST(ShowOneMessage, UnderXANoticeLeavesTheKeyboardWithTheInputTheUserTypesIn)
{
    TESV_NEED_TOOL("Xvfb");
    const auto r = testsupport::RunOnOwnDisplay(
        QStringList{"QT_QPA_PLATFORM=xcb"}
            + testsupport::ThisProgramWith(
                "ShowOneMessage.DISABLED_ANoticeLeavesTheKeyboardWithTheInputTheUserTypesIn"),
        120000, {800, 600});
    EXPECT_EQ(r.exitCode, 0) << r.out.right(2000).constData() << r.err.right(2000).constData();
    // gtest can also exit with 0 when its filter matches no test, so a renamed test would pass
    // unseen if the output were not searched as well.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(2000).constData();
}

TEST(ShowOneMessage, ClosePictureHidesWithoutActing)
{
    TfrmShowOneMessage w;
    int clicks = 0;
    w.OnClick = [&](int) { ++clicks; };
    w.SetMessage(QStringLiteral("收到新消息"), 1);
    w.ShowPopup();
    TImageButton* close = w.CloseButton();
    EXPECT_EQ(close->ShownPicture(), "IDB_PNG_FRMCLOSE");
    EXPECT_EQ(close->accessibleName(), LoadResText(5070)) << "a picture alone names nothing to a screen reader";
    EXPECT_FALSE(close->ShownBackground().isValid()) << "the title bar shows through";
    // setDown changes only the state and sends no click, so the pressed colour can be checked
    // while the notice stays open.
    close->setDown(true);
    EXPECT_EQ(close->ShownBackground(), QColor(177, 1, 0));
    close->setDown(false);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(clicks, 0);
}

// Takes the place of the desktop's notification service and keeps what it was given, including the
// action for a click, so the test can trigger that action whenever it likes.
class RecordingNoticeService final : public INoticeService {
public:
    struct Shown {
        QString title, text;
        std::function<void()> activated;
    };
    // The list belongs to the caller and must outlive the service. TDesktopNotice takes ownership
    // of the service itself, so the test reads the results through its own list.
    explicit RecordingNoticeService(std::vector<Shown>* shown) : shown_(shown) {}
    void Notify(const QString& title, const QString& text, std::function<void()> activated) override
    {
        shown_->push_back({title, text, std::move(activated)});
    }

private:
    std::vector<Shown>* shown_;
};

TEST(DesktopNotice, TheDesktopGetsTitleTextAndTheClicksAction)
{
    std::vector<RecordingNoticeService::Shown> shown;
    TDesktopNotice notice(std::make_unique<RecordingNoticeService>(&shown));
    QList<int> clicked;
    notice.OnClick = [&](int kind) { clicked << kind; };
    notice.SetMessage(LoadResText(491), 1);
    notice.ShowPopup();
    notice.SetMessage(LoadResText(492), 2);
    notice.ShowPopup();
    // Fatal on failure, because the entries are indexed right after.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, LoadResText(669));
    EXPECT_EQ(shown[0].text, "收到新消息");
    EXPECT_EQ(shown[1].text, "收到名片交换请求");
    // Activated in reverse order on purpose: each action has to carry the kind it was made with.
    // If the kind were read at the click, both would report 2, the latest.
    shown[1].activated();
    shown[0].activated();
    EXPECT_EQ(clicked, (QList<int>{2, 1})) << "each notice opens what it told of";
}

class ShowOneMessageLook : public ::testing::TestWithParam<const char*> {};

// Compares colours at fixed points of the picture, then checks with font metrics that the texts
// fit in each language.
TEST_P(ShowOneMessageLook, FrameTitleBarAndTextInEveryLanguage)
{
    testsupport::LanguageScope language(GetParam());
    TfrmShowOneMessage w;
    w.SetMessage(LoadResText(492), 2);
    const QImage shot = testsupport::Screenshot(w, QStringLiteral("showonemessage_%1").arg(GetParam()));
    ASSERT_EQ(shot.size(), QSize(275, 133));
    EXPECT_TRUE(testsupport::OutlineIs(shot, shot.rect(), QColor(56, 93, 138))) << "the thin blue frame";
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(13, 111, 184)) << "the title bar";
    EXPECT_EQ(shot.pixelColor(5, 45), QColor(232, 232, 232)) << "the body";
    // Covers rows 39 and 40, 240 pixels in all, of which more than 216 must be the title colour.
    // With the frame in row 0, the bar fills rows 1 to 40, and row 41 already belongs to the body.
    EXPECT_GT(testsupport::ColourShare(shot, QRect(20, 39, 120, 2), QColor(13, 111, 184)), 0.9) << "the bar is 40 high";
    EXPECT_EQ(shot.pixelColor(20, 41), QColor(232, 232, 232)) << "and no higher";
    // The label's rectangle is mapped to the window because the picture covers the whole window.
    // Letters fill little of their label, so just over one percent of green is enough.
    EXPECT_GT(testsupport::ColourShare(shot, QRect(w.MessageText()->mapTo(&w, QPoint()), w.MessageText()->size()),
                                       QColor(0, 128, 0), 60),
              0.01)
        << "green text";
    // The title and the text are whole or shortened with their full text in the tooltip.
    QLabel* title = w.TitleLabel();
    EXPECT_TRUE(title->fontMetrics().horizontalAdvance(title->text()) <= title->width() || !title->toolTip().isEmpty());
    EXPECT_EQ(title->text(), LoadResText(669)) << "the program's own title fits its bar whole";
    QLabel* text = w.MessageText();
    EXPECT_LE(text->heightForWidth(text->width()), text->height()) << "the notice text is not cut off";
    EXPECT_FALSE(title->geometry().intersects(w.ClosePanel()->geometry()))
        << "the title keeps clear of the close picture";
}

INSTANTIATE_TEST_SUITE_P(Chat, ShowOneMessageLook, ::testing::Values("zh_CN", "zh_TW", "en"),
                         [](const auto& info) { return testsupport::CaseName(info.param); });

}  // namespace
