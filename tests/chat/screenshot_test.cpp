// The screenshot window: selections dragged over a frozen picture, what is kept of them, and
// the screen grab itself compared with ImageMagick's under Xvfb.
#include "chat/pictures/fmscreenshot.h"
#include "chat/pictures/screencapture.h"
#include "core/data/tdm.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every pixel tells where it is.
QImage Pattern(int w, int h)
{
    // Red and green hold the low eight bits of x and y, blue the next four bits of both. Pixel
    // (300, 260) gets red 44, green 4 and blue 1 << 4 | 1 = 17. Colours stay unique up to 4096
    // pixels each way, so a region cut out one pixel off cannot pass as the right one.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255));
    return image;
}

// Compares red, green and blue and masks out the alpha byte, which may differ between pictures
// from different sources. The size check comes first because the loops read b at a's coordinates.
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

// Delivers the event straight to the widget and returns once it is handled, so no event loop has
// to run between two steps.
void Send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt's buttons() tells what is held after the event: nothing once the button is released. For
    // a move, button() is NoButton while buttons() still names the dragging one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void Drag(QWidget& w, QPoint from, QPoint to)
{
    Send(w, QEvent::MouseButtonPress, from);
    // A stop halfway makes the selection follow more than one move, as a real drag does.
    Send(w, QEvent::MouseMove, (from + to) / 2);
    Send(w, QEvent::MouseMove, to);
    Send(w, QEvent::MouseButtonRelease, to);
}

// A double-click as Qt delivers it: press, release, double-click, release.
void DoubleClick(QWidget& w, QPoint at)
{
    Send(w, QEvent::MouseButtonPress, at);
    Send(w, QEvent::MouseButtonRelease, at);
    Send(w, QEvent::MouseButtonDblClick, at);
    Send(w, QEvent::MouseButtonRelease, at);
}

// Points the data folder at a temporary one, so that the pictures land in its chatimg folder and
// Kept() can list them there. Before the first picture is kept that folder may not exist, and the
// list is then simply empty.
class ScreenShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldFolder_ = g_DataFolder;
        g_DataFolder = data_.path() + '/';
    }
    // The temporary folder is a member and outlives TearDown, so the global is put back before its
    // directory goes.
    void TearDown() override { g_DataFolder = oldFolder_; }
    QStringList Kept() const { return QDir(data_.path() + "/chatimg").entryList(QDir::Files); }

    QTemporaryDir data_;
    QString oldFolder_;
};

TEST_F(ScreenShot, DragsInEveryDirectionKeepTheSameRegion)
{
    const QImage frozen = Pattern(400, 300);
    // The drag's end point lies outside the kept region: from (30, 40) to (150, 110) keeps 120 x
    // 70 pixels, the last of them at (149, 109).
    const QRect region(30, 40, 120, 70);
    const struct {
        const char* name;
        QPoint from, to;
    } cases[] = {
        {"down right", region.topLeft(), region.topLeft() + QPoint(120, 70)},
        {"up left", region.topLeft() + QPoint(120, 70), region.topLeft()},
        {"down left", region.topLeft() + QPoint(120, 0), region.topLeft() + QPoint(0, 70)},
        {"up right", region.topLeft() + QPoint(0, 70), region.topLeft() + QPoint(120, 0)},
    };
    for (const auto& c : cases) {
        // Without this the picture of the case before, which is the same one, could satisfy the
        // clipboard check.
        QApplication::clipboard()->clear();
        TfmScreenShot w;
        w.SetFrozenImage(frozen);
        w.show();
        Drag(w, c.from, c.to);
        // The double-click lands outside the selection, and its own press and release must not
        // replace the dragged region.
        DoubleClick(w, QPoint(300, 250));
        EXPECT_EQ(w.result(), 1) << c.name;
        const QString path = w.ScreenshotPath();
        ASSERT_TRUE(path.endsWith(".bmp")) << c.name;
        EXPECT_TRUE(path.startsWith(data_.path() + "/chatimg/")) << c.name;
        const QImage saved(path, "BMP");
        // Image comparison takes the pixel format into account, so both sides are brought to RGB32
        // first.
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), frozen.copy(region)) << c.name;
        EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), frozen.copy(region))
            << c.name;
        EXPECT_FALSE(w.isVisible()) << c.name;
    }
    // Four windows in quick succession leave four files, so their names must not collide.
    EXPECT_EQ(Kept().size(), 4);
}

TEST_F(ScreenShot, NothingIsKeptWhenSmallOrCancelled)
{
    const struct {
        const char* name;
        std::function<void(TfmScreenShot&)> act;
    } cases[] = {
        {"3 px wide",
         [](TfmScreenShot& w) {
             // 10 to 13 is 3 pixels wide and 50 high: one short side is enough to keep nothing.
             // The 4 x 4 test below marks the other side of the limit.
             Drag(w, {10, 10}, {13, 60});
             DoubleClick(w, {200, 200});
         }},
        {"3 px high",
         [](TfmScreenShot& w) {
             Drag(w, {10, 60}, {90, 57});
             DoubleClick(w, {200, 200});
         }},
        {"double-click alone",
         [](TfmScreenShot& w) {
             DoubleClick(w, {200, 200});
         }},
        {"right click",
         [](TfmScreenShot& w) {
             Drag(w, {10, 10}, {90, 90});
             Send(w, QEvent::MouseButtonPress, {50, 50}, Qt::RightButton);
         }},
        {"escape",
         [](TfmScreenShot& w) {
             Drag(w, {10, 10}, {90, 90});
             QTest::keyClick(&w, Qt::Key_Escape);
         }},
    };
    for (const auto& c : cases) {
        TfmScreenShot w;
        w.SetFrozenImage(Pattern(320, 240));
        w.show();
        c.act(w);
        // A kept picture ends the window with result 1, these endings with 2.
        EXPECT_EQ(w.result(), 2) << c.name;
        EXPECT_FALSE(w.isVisible()) << c.name;
        EXPECT_TRUE(w.ScreenshotPath().isEmpty()) << c.name;
    }
    EXPECT_TRUE(Kept().isEmpty());
}

TEST_F(ScreenShot, ExactlyFourPixelsAreKept)
{
    TfmScreenShot w;
    w.SetFrozenImage(Pattern(100, 100));
    w.show();
    Drag(w, {10, 10}, {14, 14});
    DoubleClick(w, {80, 80});
    ASSERT_EQ(w.result(), 1);
    EXPECT_EQ(QImage(w.ScreenshotPath()).size(), QSize(4, 4));
}

TEST_F(ScreenShot, HighDensityScreensKeepDevicePixels)
{
    QImage frozen = Pattern(800, 600);
    frozen.setDevicePixelRatio(2.0);
    TfmScreenShot w;
    w.SetFrozenImage(frozen);
    EXPECT_EQ(w.size(), QSize(400, 300)) << "the window covers the screen in logical pixels";
    w.show();
    // In logical pixels the drag covers 50 x 25 from (10, 20); at a ratio of 2 that is 100 x 50
    // device pixels from (20, 40).
    Drag(w, {10, 20}, {60, 45});
    DoubleClick(w, {300, 200});
    ASSERT_EQ(w.result(), 1);
    QImage expected = frozen.copy(QRect(20, 40, 100, 50));
    // copy() carries the ratio of 2 over, while the expected picture is counted in plain pixels.
    expected.setDevicePixelRatio(1.0);
    EXPECT_EQ(QImage(w.ScreenshotPath()).convertToFormat(QImage::Format_RGB32), expected);
}

class ScreenShotLook : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenShotLook, FrameAndHintsWhileAndAfterDragging)
{
    // The language is set before the window is made, so that its hints come out in it.
    testsupport::LanguageScope language(GetParam());
    QImage frozen(640, 400, QImage::Format_RGB32);
    frozen.fill(QColor(230, 230, 230));
    TfmScreenShot w;
    w.SetFrozenImage(frozen);
    w.show();
    // Press, move and release are sent singly here, since Drag would leave no moment to take the
    // picture before the release.
    Send(w, QEvent::MouseButtonPress, {40, 50});
    Send(w, QEvent::MouseMove, {200, 150});
    const QImage dragging = testsupport::Screenshot(w, QStringLiteral("screenshot_drag_%1").arg(GetParam()));
    Send(w, QEvent::MouseButtonRelease, {200, 150});
    const QImage released = testsupport::Screenshot(w, QStringLiteral("screenshot_done_%1").arg(GetParam()));
    for (const QImage* shot : {&dragging, &released}) {
        EXPECT_TRUE(testsupport::OutlineIs(*shot, QRect(40, 50, 160, 100), QColor(6, 85, 144)));
        EXPECT_EQ(shot->pixelColor(120, 100), QColor(230, 230, 230)) << "the frame is not filled";
        // The search for the hint's blue starts at the drag's end point. The picture's last column
        // is 639, so a right edge below that leaves at least one free column.
        const QRect hint = testsupport::BoundsOf(*shot, QColor(0, 0, 255), 90, QRect(200, 150, 500, 100));
        EXPECT_FALSE(hint.isEmpty()) << "the hint stands at the end point";
        EXPECT_LT(hint.right(), 639) << "and is not cut off by the screen's edge";
    }
    EXPECT_NE(dragging.copy(200, 150, 440, 60), released.copy(200, 150, 440, 60)) << "the hint changes on release";
}

INSTANTIATE_TEST_SUITE_P(Chat, ScreenShotLook, ::testing::Values("zh_CN", "zh_TW", "en"),
                         [](const auto& info) { return testsupport::CaseName(info.param); });

// Runs under Xvfb (see below): a window with a known pattern, grabbed by us and by ImageMagick.
TEST(ScreenGrab, DISABLED_EqualsImageMagicksGrab)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QWidget pattern;
    pattern.setWindowFlags(Qt::FramelessWindowHint);
    pattern.setGeometry(50, 60, 256, 128);
    pattern.show();
    const QImage tile = Pattern(256, 128);
    class Painted : public QWidget {
    public:
        QImage tile;
        void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, tile); }
    } painted;
    painted.tile = tile;
    // painted is declared after pattern and so destroyed first, which takes it off its parent; the
    // other way round pattern would delete an object on the stack. setParent hides a widget, so
    // show() comes after it.
    painted.setParent(&pattern);
    painted.setGeometry(0, 0, 256, 128);
    painted.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    const QRect where(pattern.geometry().topLeft(), QSize(256, 128));
    // The screen shows the window once our grab of its place holds the pattern.
    QImage ours;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            ours = GrabPrimaryScreen();
            return !ours.isNull() && SamePixels(ours.copy(where), tile);
        },
        10000))
        << "the window's pattern itself";
    ASSERT_FALSE(ours.isNull());
    const auto theirs = testsupport::Run("import", {"-window", "root", "png:-"});
    ASSERT_EQ(theirs.exitCode, 0) << theirs.err.constData();
    const QImage root = QImage::fromData(theirs.out, "PNG").convertToFormat(QImage::Format_RGB32);
    // Pixels only: ImageMagick's PNG carries a colour space that Qt's grab has not.
    EXPECT_TRUE(SamePixels(ours.copy(where), root.copy(where)));
}

TEST(ScreenGrab, XvfbGrabEqualsImageMagick)
{
    for (const char* tool : {"Xvfb", "import"})
        TESV_NEED_TOOL(tool);
    // The grab test is disabled in an ordinary run and started here in a child process on its own
    // display. The pattern ends at (306, 188), well inside the 800 x 600 screen.
    const auto r = testsupport::RunOnOwnDisplay(
        QStringList{"QT_QPA_PLATFORM=xcb"} + testsupport::ThisProgramWith("ScreenGrab.DISABLED_EqualsImageMagicksGrab"),
        120000, {800, 600});
    EXPECT_EQ(r.exitCode, 0) << r.out.right(2000).constData() << r.err.right(2000).constData();
    // A filter that matches no test also exits with 0, so the count of passed tests is checked
    // too.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(2000).constData();
}

}  // namespace
