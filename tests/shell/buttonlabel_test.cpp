/*
 * Tests the caption button: its colours, its clicks, its disabled state and how its width follows
 * the caption. ButtonHost puts a button into a shown window, and RunSteps plays a list of mouse
 * actions through that window, checking label colour, label position and click count after each
 * one. The sizing tests need no window or mouse; they work on a bare button and measure captions
 * in its own font, so they do not depend on the fonts installed.
 */
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "tests/shell/shelltestutil.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kBorder(181, 184, 186);
const QColor kFace(254, 254, 254);
// Also the face colour of a disabled button, so this colour alone does not tell hovered from
// disabled.
const QColor kHover(237, 240, 247);

// A button at (10, 10) in a window; events go through the window as a user's would.
struct ButtonHost {
    // Declared before the button, whose initialiser takes its address. The window is the button's
    // Qt parent and deletes it.
    QWidget window;
    TButtonLabel* button = new TButtonLabel(&window);
    ButtonHost()
    {
        window.resize(200, 100);
        button->move(10, 10);
        button->SetCaption(QStringLiteral("确定"));
        window.show();
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Start with the mouse on the window away from the button, so that the first move onto
        // the button enters it whatever an earlier test left behind.
        QTest::mouseMove(window.windowHandle(), QPoint(150, 60));
        DrainEvents();
    }
    // Mouse events are sent to the window, so button coordinates are shifted by the button's
    // place: (30, 12) becomes (40, 22).
    QPoint At(int x, int y) const { return button->mapTo(&window, QPoint(x, y)); }
};

enum class Act { Move, Press, Release };

// One mouse action together with the state expected once it has been handled.
struct Step {
    Act act;
    QPoint at;  // in the button's coordinates
    QColor label;
    QPoint labelPos;
    int clicks;  // clicks so far
};

void RunSteps(ButtonHost& host, const std::vector<Step>& steps)
{
    // A new spy for each call, so the counts in a step list start at zero whatever was clicked
    // before.
    QSignalSpy clicks(host.button, &TButtonLabel::OnClick);
    QWindow* w = host.window.windowHandle();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const QPoint at = host.At(s.at.x(), s.at.y());
        switch (s.act) {
        case Act::Move: QTest::mouseMove(w, at); break;
        case Act::Press: QTest::mousePress(w, Qt::LeftButton, {}, at); break;
        case Act::Release: QTest::mouseRelease(w, Qt::LeftButton, {}, at); break;
        }
        // Colours and position are read only after pending events have run.
        DrainEvents();
        SCOPED_TRACE(::testing::Message() << "step " << i);
        EXPECT_EQ(BackgroundColour(host.button->Label()), s.label);
        EXPECT_EQ(host.button->Label()->pos(), s.labelPos);
        EXPECT_EQ(clicks.count(), s.clicks);
    }
}

TEST(ButtonLabel, LooksOfACreatedButton)
{
    TButtonLabel b;
    EXPECT_EQ(b.size(), QSize(68, 26));
    EXPECT_EQ(BackgroundColour(&b), kBorder);
    EXPECT_EQ(BackgroundColour(b.Face()), kFace);
    EXPECT_EQ(TextColour(b.Label()), QColor(Qt::black));
    // The 68 by 26 button leaves a border one pixel wide around the face: 66 by 24 at (1, 1).
    EXPECT_EQ(b.Face()->geometry(), QRect(1, 1, 66, 24));
    EXPECT_EQ(b.Label()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    // TLEnabled is a state apart from Qt's isEnabled: a new button is enabled for Qt while
    // TLEnabled is still false. SetEnabledEx(true) turns it on.
    EXPECT_FALSE(b.TLEnabled());
    EXPECT_TRUE(b.isEnabled());
}

TEST(ButtonLabel, ClickIsRaisedOnlyWhenReleasedInside)
{
    ButtonHost host;
    // Inside means x from 0 to 67 and y from 0 to 25, so (68, 12) and (30, 26) are the first
    // pixels outside. While the button is held, the hover colour and the shifted caption stay even
    // with the mouse outside; the release there restores both and leaves the count at 2.
    RunSteps(host,
             {
                 {Act::Move, {30, 12}, kHover, {0, 0}, 0},
                 {Act::Press, {30, 12}, kHover, {2, 2}, 0},  // pressed: caption 2 px right and down
                 {Act::Release, {30, 12}, kHover, {0, 0}, 1},
                 {Act::Press, {0, 0}, kHover, {2, 2}, 1},
                 {Act::Release, {67, 25}, kHover, {0, 0}, 2},  // last pixel inside
                 {Act::Press, {30, 12}, kHover, {2, 2}, 2},
                 {Act::Move, {68, 12}, kHover, {2, 2}, 2},  // off the right edge, still held
                 {Act::Release, {68, 12}, kFace, {0, 0}, 2},
                 {Act::Move, {30, 12}, kHover, {0, 0}, 2},
                 {Act::Press, {30, 12}, kHover, {2, 2}, 2},
                 {Act::Move, {30, 26}, kHover, {2, 2}, 2},  // just below
                 {Act::Release, {30, 26}, kFace, {0, 0}, 2},
                 {Act::Move, {150, 60}, kFace, {0, 0}, 2},
             });
}

TEST(ButtonLabel, DisabledLooksGreyAndIgnoresTheMouse)
{
    ButtonHost host;
    host.button->SetEnabledEx(false);
    EXPECT_FALSE(host.button->TLEnabled());
    EXPECT_EQ(BackgroundColour(host.button), QColor(209, 212, 214));
    EXPECT_EQ(BackgroundColour(host.button->Face()), kHover);
    EXPECT_EQ(TextColour(host.button->Label()), QColor(214, 212, 209));
    // The label keeps the disabled colour even with the mouse far away, the caption does not shift
    // and no click is counted.
    RunSteps(host,
             {
                 {Act::Move, {30, 12}, kHover, {0, 0}, 0},
                 {Act::Press, {30, 12}, kHover, {0, 0}, 0},
                 {Act::Release, {30, 12}, kHover, {0, 0}, 0},
                 {Act::Move, {150, 60}, kHover, {0, 0}, 0},
             });

    host.button->SetEnabledEx(true);
    EXPECT_TRUE(host.button->TLEnabled());
    EXPECT_EQ(BackgroundColour(host.button), kBorder);
    EXPECT_EQ(BackgroundColour(host.button->Face()), kFace);
    EXPECT_EQ(TextColour(host.button->Label()), QColor(Qt::black));
    RunSteps(host,
             {
                 {Act::Move, {30, 12}, kHover, {0, 0}, 0},
                 {Act::Press, {30, 12}, kHover, {2, 2}, 0},
                 {Act::Release, {30, 12}, kHover, {0, 0}, 1},
             });
}

TEST(ButtonLabel, DisabledColoursArePainted)
{
    ButtonHost host;
    host.button->SetEnabledEx(false);
    // The checks above read the colours that are set; a grabbed picture shows what is drawn. (0,
    // 0) lies on the border and (3, 3) on the face, clear of the centred caption.
    const QImage shot = host.button->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(209, 212, 214));
    EXPECT_EQ(shot.pixelColor(3, 3), kHover);
    host.button->SetEnabledEx(true);
    const QImage again = host.button->grab().toImage();
    EXPECT_EQ(again.pixelColor(0, 0), kBorder);
    EXPECT_EQ(again.pixelColor(3, 3), kFace);
}

// Width of `text` in the button's caption font.
int CaptionWidth(const TButtonLabel& b, const QString& text)
{
    return QFontMetrics(b.Label()->font()).horizontalAdvance(text);
}

TEST(ButtonLabel, AutoSizeFollowsTheCaption)
{
    TButtonLabel b;
    b.SetCaption(QStringLiteral("OK"));
    EXPECT_EQ(b.width(), 68) << "no automatic size until AutoSizeEx";

    const QString wide = QStringLiteral("Save the business card to the folder");
    const int w = CaptionWidth(b, wide);
    // With automatic size the width is the caption plus 20, but at least 68, so only a caption
    // wider than 48 makes the button grow.
    ASSERT_GT(w, 48);
    b.SetCaption(wide);
    EXPECT_EQ(b.width(), 68);
    b.SetAutoSizeEx(true);
    EXPECT_EQ(b.width(), w + 20) << "switching AutoSizeEx on applies the caption again";

    b.SetCaption(QStringLiteral("OK"));
    // "OK" plus 20 stays under 68, so the minimum decides.
    ASSERT_LT(CaptionWidth(b, QStringLiteral("OK")), 48);
    EXPECT_EQ(b.width(), 68);

    // The rule's edge: a caption exactly MinWidth - 20 wide takes its own width + 20.
    b.SetCaption(wide);
    // With a caption of 200, a minimum of 220 equals caption plus 20, and 221 is the first value
    // at which the minimum wins. A new minimum applies at once, without setting the caption again.
    b.SetMinWidth(w + 20);
    EXPECT_EQ(b.width(), w + 20);
    b.SetMinWidth(w + 21);
    EXPECT_EQ(b.width(), w + 21);
    b.SetMinWidth(300);
    // Which of the two is larger depends on the font, hence the maximum.
    EXPECT_EQ(b.width(), std::max(300, w + 20));
}

TEST(ButtonLabel, MinWidthWithoutAutoSizeChangesNothing)
{
    TButtonLabel b;
    b.SetMinWidth(120);
    EXPECT_EQ(b.width(), 68);
}

TEST(ButtonLabel, ALongCaptionOnAFixedButtonIsElidedWithTheWholeTextInItsTooltip)
{
    TButtonLabel b;
    b.show();
    const QString wide = QStringLiteral("Save the business card to the folder");
    b.SetCaption(wide);
    EXPECT_NE(b.Label()->text(), wide);
    EXPECT_LE(CaptionWidth(b, b.Label()->text()), b.Face()->width());
    EXPECT_EQ(b.toolTip(), wide);
    // Once there is room, the whole text returns and the tooltip goes, since it would only repeat
    // the caption.
    b.resize(CaptionWidth(b, wide) + 20, 26);
    EXPECT_EQ(b.Label()->text(), wide);
    EXPECT_TRUE(b.toolTip().isEmpty());
    EXPECT_EQ(b.Caption(), wide);
}

}  // namespace
