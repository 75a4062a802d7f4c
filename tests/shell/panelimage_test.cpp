/*
 * Checks a panel that shows a picture inside a coloured frame, the arithmetic that places a
 * picture, and a second panel that takes dropped files. SetEnabledEx decides which picture shows
 * and whether hovering, clicks and keys have an effect. Hover and drop events are sent straight to
 * the widgets, while mouse clicks go through a shown window so that Qt picks the widget under the
 * pointer. Colours are read from the widgets and, once, from the painted pixels.
 */
#include "shell/controls/controlcolours.h"
#include "shell/controls/panelex.h"
#include "shell/controls/panelimage.h"
#include "tests/shell/shelltestutil.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The default colours of the inner panel at rest and under the pointer. At rest the frame has
// kLeave too; under the pointer it turns white.
const QColor kLeave(198, 217, 241);
const QColor kEnter(117, 174, 237);

QPixmap Filled(QSize size, const QColor& colour)
{
    QPixmap p(size);
    p.fill(colour);
    return p;
}

// The event goes directly to the widget, so the real pointer's place does not matter. The tests
// aim it at the picture, whose hovering recolours the two panels around it.
void SendEnter(QWidget* w)
{
    QEnterEvent e(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(w, &e);
}

void SendLeave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

TEST(PanelImage, ShowsTheEnabledOrTheDisabledPicture)
{
    TPanelImage panel;
    const QPixmap on = Filled({20, 20}, Qt::red);
    const QPixmap off = Filled({20, 20}, Qt::gray);
    panel.SetPicture(on);
    panel.SetPicDisable(off);
    // Copies of a pixmap share their cache key, so this compares which picture is shown without
    // comparing pixels.
    EXPECT_EQ(panel.ShownPicture().cacheKey(), panel.Picture().cacheKey()) << "the disabled picture waits";
    panel.SetEnabledEx(false);
    EXPECT_FALSE(panel.EnabledEx());
    EXPECT_EQ(panel.ShownPicture().cacheKey(), panel.PictureDisable().cacheKey());
    panel.SetEnabledEx(true);
    EXPECT_TRUE(panel.EnabledEx());
    EXPECT_EQ(panel.ShownPicture().cacheKey(), panel.Picture().cacheKey());
    panel.SetEnabledEx(false);
    // Brings back the enabled picture although the panel was last set to disabled.
    panel.InitPanelPictrue();
    EXPECT_EQ(panel.ShownPicture().cacheKey(), panel.Picture().cacheKey());
}

TEST(PanelImage, FrameWidthIgnoresNegativeValues)
{
    TPanelImage panel;
    // Qt holds back the resize events of a hidden widget, and the layout checks below need them
    // delivered.
    panel.show();
    EXPECT_EQ(panel.size(), QSize(60, 60));
    // The default frame is 2 wide: 60 - 2 * 2 leaves 56. A frame of 5 leaves 50.
    EXPECT_EQ(panel.Inner()->geometry(), QRect(2, 2, 56, 56));
    panel.SetBorderEnterWidth(5);
    EXPECT_EQ(panel.Inner()->geometry(), QRect(5, 5, 50, 50));
    // A negative width changes neither the property nor the layout. Zero is a valid width and lets
    // the inner panel fill everything.
    panel.SetBorderEnterWidth(-1);
    EXPECT_EQ(panel.BorderEnterWidth(), 5);
    EXPECT_EQ(panel.Inner()->geometry(), QRect(5, 5, 50, 50));
    panel.SetBorderEnterWidth(0);
    EXPECT_EQ(panel.Inner()->geometry(), QRect(0, 0, 60, 60));
    panel.resize(40, 30);
    EXPECT_EQ(panel.Image()->geometry(), QRect(0, 0, 40, 30));
}

TEST(PanelImage, HoverColoursFollowThePicture)
{
    TPanelImage panel;
    panel.SetPicture(Filled({20, 20}, Qt::red));
    EXPECT_EQ(BackgroundColour(&panel), kLeave);
    EXPECT_EQ(BackgroundColour(panel.Inner()), kLeave);
    SendEnter(panel.Image());
    EXPECT_EQ(BackgroundColour(&panel), QColor(Qt::white));
    EXPECT_EQ(BackgroundColour(panel.Inner()), kEnter);

    // The painted frame and inner panel, and the picture centred on them.
    const QImage shot = panel.grab().toImage();
    // The frame covers pixels 0 and 1, so 3 is on the inner panel. The 20 pixel picture starts at
    // (60 - 20) / 2 = 20: column 19 is the last one beside it, and 30 lies within it.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(3, 3), kEnter);
    EXPECT_EQ(shot.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(19, 30), kEnter);

    SendLeave(panel.Image());
    EXPECT_EQ(BackgroundColour(&panel), kLeave);
    EXPECT_EQ(BackgroundColour(panel.Inner()), kLeave);

    panel.SetColorEnterBorder(Qt::green);
    SendEnter(panel.Image());
    EXPECT_EQ(BackgroundColour(&panel), QColor(Qt::green));
    SendLeave(panel.Image());

    // Comes after a leave, so the panel is at rest and any change of colour would be the disabled
    // panel's.
    panel.SetEnabledEx(false);
    SendEnter(panel.Image());
    EXPECT_EQ(BackgroundColour(&panel), kLeave) << "a disabled picture does not light up";
}

TEST(PanelImage, NewRestColourGoesInsideWhileTheFrameKeepsTheInnerOne)
{
    TPanelImage panel;
    panel.SetColorLeave(Qt::yellow);
    EXPECT_EQ(BackgroundColour(&panel), kLeave);
    EXPECT_EQ(BackgroundColour(panel.Inner()), QColor(Qt::yellow));
    // Setting the colour repaints the inner panel only. The frame takes the new colour when the
    // pointer leaves, so one enter and leave is needed.
    SendEnter(panel.Image());
    SendLeave(panel.Image());
    EXPECT_EQ(BackgroundColour(&panel), QColor(Qt::yellow));
}

TEST(PanelImage, ClickOnThePictureIsRaised)
{
    QWidget window;
    auto* panel = new TPanelImage(&window);
    panel->move(20, 20);
    window.resize(120, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(panel, &TPanelImage::OnClick);
    // Events sent to the window are hit-tested by Qt. Sent to a widget they would reach it
    // wherever they fell, and the click on the frame would prove nothing.
    QWindow* w = window.windowHandle();
    const QPoint centre = panel->mapTo(&window, QPoint(30, 30));
    QTest::mouseClick(w, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(w, Qt::LeftButton, {}, panel->mapTo(&window, QPoint(0, 0)));
    EXPECT_EQ(clicks.count(), 1) << "the frame is not the picture";
    QTest::mousePress(w, Qt::LeftButton, {}, centre);
    // The panel spans 20 to 80, so this point is outside it. A click needs both the press and the
    // release on the picture.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(110, 110));
    EXPECT_EQ(clicks.count(), 1) << "released away from the picture";
    QTest::mouseClick(w, Qt::RightButton, {}, centre);
    EXPECT_EQ(clicks.count(), 1);
    panel->SetEnabledEx(false);
    QTest::mouseClick(w, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(PanelImage, TabReachesThePictureAndSpaceOrEnterClicksIt)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* panel = new TPanelImage(&window);
    panel->move(20, 40);
    window.resize(120, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // hasFocus is true only in the active window, so the test waits for the activation before
    // using the Tab key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QSignalSpy clicks(panel, &TPanelImage::OnClick);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(panel->Image()->hasFocus());
    QTest::keyClick(panel->Image(), Qt::Key_Space);
    QTest::keyClick(panel->Image(), Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
    panel->SetEnabledEx(false);
    QTest::keyClick(panel->Image(), Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 2) << "disabled, the keys do nothing";
}

struct RectCase {
    QSize picture;
    QSize client;
    bool center, stretch, proportional;
    QRect expected;
};

TEST(PanelImage, PictureRectTable)
{
    // Expected rectangles are x, y, width, height. Proportional alone only shrinks: 120x60 is
    // halved to 60x30 and centred at (60 - 30) / 2 = 15. With stretch it enlarges too, so 20x10
    // also becomes 60x30. For 30x120 the left edge is (60 - 15) / 2 = 22.5, cut to 22. An empty
    // picture yields the whole client area.
    const RectCase cases[] = {
        {{20, 10}, {60, 60}, false, false, false, {0, 0, 20, 10}},
        {{20, 10}, {60, 60}, true, false, true, {20, 25, 20, 10}},    // small: its own size
        {{120, 60}, {60, 60}, true, false, true, {0, 15, 60, 30}},    // too wide: shrunk
        {{30, 120}, {60, 60}, true, false, true, {22, 0, 15, 60}},    // too tall
        {{120, 60}, {60, 60}, false, false, false, {0, 0, 120, 60}},  // cut off
        {{20, 10}, {60, 60}, false, true, false, {0, 0, 60, 60}},     // stretched
        {{20, 10}, {60, 60}, true, true, true, {0, 15, 60, 30}},      // stretched, kept aspect
        {{0, 0}, {60, 60}, true, true, true, {0, 0, 60, 60}},         // no picture
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(PictureRect(c.picture, c.client, c.center, c.stretch, c.proportional), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " c" << c.center << " s" << c.stretch << " p"
            << c.proportional;
    }
}

// Drops `urls` on the panel the way a desktop file manager does.
bool PanelImageDrop(TPanelEx& panel, const QList<QUrl>& urls)
{
    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&panel, &enter);
    // A desktop sends no drop after a refused enter, so the refusal is already the result.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&panel, &drop);
    return drop.isAccepted();
}

TEST(PanelEx, KeepsTheFirstOfThreeDroppedFilesWhole)
{
    TPanelEx panel;
    EXPECT_TRUE(panel.acceptDrops());
    EXPECT_EQ(panel.GetFilesName(), QString());
    QSignalSpy dropped(&panel, &TPanelEx::OnDropFiles);

    // Longer than the 255 characters of a Windows buffer, with CJK and blanks.
    QString longPath = QStringLiteral("/home/用户/名片 文件");
    // The start has 14 characters; forty times seven more make 294, and the file name brings the
    // path to 303.
    while (longPath.size() < 290)
        longPath += QStringLiteral("/folder");
    longPath += QStringLiteral("/card.qoc");
    ASSERT_GE(longPath.size(), 300);
    EXPECT_TRUE(PanelImageDrop(panel,
                               {QUrl::fromLocalFile(longPath), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")),
                                QUrl::fromLocalFile(QStringLiteral("/tmp/c.txt"))}));
    EXPECT_EQ(panel.GetFilesName(), longPath);
    EXPECT_EQ(dropped.count(), 1);

    // The web link comes first in the list and is passed over. The second drop replaces the name
    // kept from the first.
    EXPECT_TRUE(PanelImageDrop(
        panel, {QUrl(QStringLiteral("https://example.com/x.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/d.png"))}));
    EXPECT_EQ(panel.GetFilesName(), QStringLiteral("/tmp/d.png")) << "the first local file";
    EXPECT_EQ(dropped.count(), 2);
}

TEST(PanelEx, RefusesDropsWithoutALocalFile)
{
    TPanelEx panel;
    QSignalSpy dropped(&panel, &TPanelEx::OnDropFiles);
    // A list with only a web link and an empty list are both refused, and neither leaves a name or
    // raises the signal.
    EXPECT_FALSE(PanelImageDrop(panel, {QUrl(QStringLiteral("https://example.com/x.png"))}));
    EXPECT_FALSE(PanelImageDrop(panel, {}));
    EXPECT_EQ(panel.GetFilesName(), QString());
    EXPECT_EQ(dropped.count(), 0);
}

}  // namespace
