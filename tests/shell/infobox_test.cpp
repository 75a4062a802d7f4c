/*
 * Checks the message box from its size to its result codes: layout against the text, captions and
 * places of the buttons, what a key or click returns, where the prompter puts it and how it looks
 * in each language. exec() blocks, so a test that needs a result first gives ModalDriver a
 * handler, which acts on the box while it is up. The look tests take a screenshot and measure
 * colours in it. The same geometry runs through all of them: the content lies inside a 1-pixel
 * border and below a 40-pixel title strip, with a button panel 38 high at its foot.
 */
#include "card/cardfonts.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/base/focusframebutton.h"
#include "shell/base/lastinput.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/prompter/qtprompter.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

// The content size the box must take for `message`: its text plus 60 each way and the
// button panel, never below 300 x 120.
QSize ExpectedContent(const TfrmDefInfoBox& box, const QString& message)
{
    // With flags 0 newlines break the text and nothing wraps, so the width is that of the longest
    // line. A text of 200 x 20 gives 260 x 118, which the minimum raises to 300 x 120.
    const QSize text = QFontMetrics(box.TextLabel()->font()).size(0, message);
    return {std::max(text.width() + 60, 300), std::max(text.height() + 60 + 38, 120)};
}

TEST(InfoBox, SizesItselfToItsText)
{
    // The substitutes go in before the probe is made, since the expected widths are measured with
    // its label's font.
    InstallCardFontSubstitutes();
    TfrmDefInfoBox probe;
    const QFontMetrics fm(probe.TextLabel()->font());
    // Grows by one wide character at a time and can end a little past 500, so the last check
    // measures the line again and does not count on 500.
    QString line500;
    while (fm.horizontalAdvance(line500) < 500)
        line500 += QStringLiteral("宽");
    const struct {
        const char* name;
        QString message;
    } cases[] = {
        {"one word", QStringLiteral("好")},
        {"a 500-pixel line", line500},
        {"five lines", QStringLiteral("第一行\n第二行\n第三行比较长一些\n第四行\n第五行")},
        {"markup stays text", QStringLiteral("<b>不是粗体</b> & <i>x</i>")},
    };
    for (const auto& c : cases) {
        TfrmDefInfoBox box;
        box.Setup(QStringLiteral("提示"), c.message, 0);
        box.show();
        const QSize content = ExpectedContent(box, c.message);
        EXPECT_EQ(box.ContentPanel()->size(), content) << c.name;
        EXPECT_EQ(box.size(), content + QSize(2, 42)) << c.name << ": the title strip and border";
        EXPECT_EQ(box.TextLabel()->text(), c.message) << c.name;
        // Plain text is set outright because a QLabel left to guess would take the tags of the
        // markup case for formatting.
        EXPECT_EQ(box.TextLabel()->textFormat(), Qt::PlainText);
        // The whole text fits the label: nothing is cut.
        EXPECT_GE(box.TextLabel()->contentsRect().width(), fm.size(0, c.message).width()) << c.name;
        EXPECT_GE(box.TextLabel()->contentsRect().height(), fm.size(0, c.message).height()) << c.name;
    }
    // Neither of these two boxes is shown, so size() lacks the 2 x 42 that border and title strip
    // add.
    TfrmDefInfoBox small;
    small.Setup(QString(), QStringLiteral("好"), 0);
    EXPECT_EQ(small.size(), QSize(300, 120)) << "before the strip is built the dialog is its content";
    TfrmDefInfoBox wide;
    wide.Setup(QString(), line500, 0);
    EXPECT_EQ(wide.size().width(), fm.horizontalAdvance(line500) + 60);
}

// An alert with a very long line or very many lines stays on the screen with its button, and
// its whole text can still be read.
TEST(InfoBox, ALongTextWrapsAndScrollsInsideABoundedBox)
{
    InstallCardFontSubstitutes();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    const struct {
        const char* name;
        QString message;
        // Whether the text is still too tall for the box after wrapping. The 120 words make 600
        // characters and must fit without a scroll bar.
        bool scrolls;
    } cases[] = {
        {"3000 letters without a break", QString(3000, QLatin1Char('a')), true},
        {"3000 characters of Chinese", QString(3000, QChar(0x5BBD)), true},
        {"words", QStringLiteral("word ").repeated(120), false},
        {"200 lines", lines.join(QLatin1Char('\n')), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmDefInfoBox box;
        box.Setup(QStringLiteral("提示"), c.message, 1);
        box.show();
        QCoreApplication::processEvents();
        // c refers into the array, so the subtraction gives its index and the pictures are
        // numbered 0 to 3.
        testsupport::Screenshot(box, QStringLiteral("infobox_long_%1").arg(&c - cases));
        EXPECT_LE(box.width(), 700);
        EXPECT_LE(box.height(), 600);
        // The button's geometry is relative to the button panel, so the panel's origin in the box
        // is added first. The second button stands to the right of the first and would be the
        // first to cross the right edge.
        EXPECT_TRUE(
            box.rect().contains(box.SecondButton()->geometry().translated(box.ButtonPanel()->mapTo(&box, QPoint()))))
            << "both buttons inside the box";
        // For these texts LongText() takes the place of the label, so just one of the two may be
        // visible.
        ASSERT_TRUE(box.LongText()->isVisible());
        EXPECT_FALSE(box.TextLabel()->isVisible());
        EXPECT_EQ(box.LongText()->toPlainText(), c.message) << "nothing cut";
        EXPECT_EQ(box.LongText()->horizontalScrollBar()->maximum(), 0) << "wrapped, never sideways";
        EXPECT_EQ(box.LongText()->verticalScrollBar()->maximum() > 0, c.scrolls);
    }
}

TEST(InfoBox, ButtonSetsCaptionsAndPlaces)
{
    // 0 gives a single button and 2 gives the yes and no pair; 7 and -1 get the same pair as 1.
    const struct {
        int buttons;
        QStringList captions;
    } cases[] = {
        {0, {"确定"}}, {1, {"确定", "取消"}}, {2, {"是", "否"}}, {7, {"确定", "取消"}}, {-1, {"确定", "取消"}},
    };
    for (const auto& c : cases) {
        TfrmDefInfoBox box;
        box.Setup(QStringLiteral("提示"), QStringLiteral("继续吗？"), c.buttons);
        box.show();
        // isVisible() is false until the box is shown, hence the show() above. A hidden button
        // adds no caption, so the comparison also checks how many buttons there are.
        QStringList shown;
        for (TButtonLabel* b : {box.FirstButton(), box.SecondButton()})
            if (b->isVisible())
                shown << b->Caption();
        EXPECT_EQ(shown, c.captions) << "buttons " << c.buttons;
        const int w = box.ContentPanel()->width();
        TButtonLabel* one = box.FirstButton();
        TButtonLabel* two = box.SecondButton();
        EXPECT_EQ(one->size(), QSize(68, 26));
        EXPECT_EQ(one->y(), 6);
        // A single button is centred by itself, at x 116 in a content 300 wide. A pair is centred
        // as one block of 68 + 36 + 68 = 172, which puts the buttons at 64 and 168.
        if (c.buttons == 0) {
            EXPECT_EQ(one->x(), (w - 68) / 2);
        } else {
            EXPECT_EQ(one->x(), (w - 68 - 68 - 36) / 2);
            EXPECT_EQ(two->x(), one->x() + 68 + 36);
            EXPECT_EQ(two->y(), 6);
        }
        EXPECT_EQ(box.ButtonPanel()->height(), 38);
        // QRect::bottom() is top + height - 1, so the panel's last row must be the content's last
        // row.
        EXPECT_EQ(box.ButtonPanel()->geometry().bottom(), box.ContentPanel()->height() - 1);
        EXPECT_EQ(box.TitleLabel()->text(), QStringLiteral("提示"));
    }
}

TEST(InfoBox, ResultsOfButtonsKeysAndTheTitleStrip)
{
    enum Action { First, Second, Enter, KeypadEnter, FocusedEnter, Escape, TitleClose, OtherKey };
    const struct {
        int buttons;
        Action action;
        // What exec() must return: 1 for the first button, 2 for the second and for Escape, 0 for
        // the close image of the title strip. Escape gives 2 even in set 0, which shows no second
        // button.
        int expected;
    } cases[] = {
        {0, First, 1},
        {0, Enter, 1},
        {0, KeypadEnter, 1},
        {0, Escape, 2},
        {0, TitleClose, 0},
        {1, First, 1},
        {1, Second, 2},
        {1, Escape, 2},
        {1, TitleClose, 0},
        {2, First, 1},
        {2, Second, 2},
        {2, Enter, 1},
        {2, Escape, 2},
        {2, OtherKey, 2},
        {1, FocusedEnter, 1},
        // A question whose OK loses something keeps it on Enter.
        {3, First, 1},
        {3, Second, 2},
        {3, Enter, 2},
        {3, KeypadEnter, 2},
        {3, FocusedEnter, 2},
        {3, Escape, 2},
    };
    for (const auto& c : cases) {
        TfrmDefInfoBox box;
        box.Setup(QStringLiteral("提示"), QStringLiteral("text"), c.buttons);
        ModalDriver driver;
        // Registered before exec(), which does not return until the handler's action has closed
        // the box.
        driver.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& b) {
            switch (c.action) {
            case First: QTest::mouseClick(b.FirstButton(), Qt::LeftButton); break;
            case Second: QTest::mouseClick(b.SecondButton(), Qt::LeftButton); break;
            case Enter: QTest::keyClick(&b, Qt::Key_Return); break;
            case KeypadEnter: QTest::keyClick(&b, Qt::Key_Enter, Qt::KeypadModifier); break;
            // A key sent to the focused child reaches the box by another path than one sent to the
            // box itself, and both must give the default answer. Without a focused child the key
            // goes to the box.
            case FocusedEnter: QTest::keyClick(b.focusWidget() ? b.focusWidget() : &b, Qt::Key_Return); break;
            case Escape: QTest::keyClick(&b, Qt::Key_Escape); break;
            case TitleClose: QTest::mouseClick(b.CloseImage(), Qt::LeftButton); break;
            case OtherKey:
                // Neither key may answer the question. The Escape that follows is there to end
                // exec(), which is why this case expects 2.
                QTest::keyClick(&b, Qt::Key_A);
                QTest::keyClick(&b, Qt::Key_Space);
                EXPECT_TRUE(b.isVisible()) << "other keys do nothing";
                QTest::keyClick(&b, Qt::Key_Escape);
                break;
            }
        });
        EXPECT_EQ(box.exec(), c.expected) << "buttons " << c.buttons << " action " << c.action;
        // A handler left over would mean that the box was never answered by it.
        EXPECT_EQ(driver.Pending(), 0);
    }
}

TEST(InfoBox, ThePrompterShowsItCentredOnTheOwner)
{
    TQtPrompter prompter;
    // ShowInfoBox() goes through the prompter set here. It is set back to null after the call
    // because this one is a local and dies with the test.
    SetPrompter(&prompter);
    QWidget owner;
    owner.setGeometry(200, 150, 900, 700);
    owner.show();
    ModalDriver driver;
    QRect placed;
    QString title, text;
    driver.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& b) {
        // Place and texts are copied while the box is up, since it no longer exists once
        // ShowInfoBox() returns.
        placed = b.frameGeometry();
        title = b.Caption();
        text = b.TextLabel()->text();
        EXPECT_EQ(b.parentWidget(), &owner);
        QTest::mouseClick(b.SecondButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ShowInfoBox(&owner, QStringLiteral("删除"), QStringLiteral("确定删除吗？"), 2), 2);
    SetPrompter(nullptr);
    EXPECT_EQ(title, QStringLiteral("删除"));
    EXPECT_EQ(text, QStringLiteral("确定删除吗？"));
    // Two pixels of slack cover the rounding when odd sizes are centred.
    EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 2)
        << "box " << placed.x() << "," << placed.y();
    EXPECT_TRUE(owner.findChildren<TfrmDefInfoBox*>().isEmpty()) << "the box is freed";
}

TEST(InfoBox, WithoutOwnerItCentresOnTheActiveWindow)
{
    TQtPrompter prompter;
    QWidget active;
    active.setGeometry(40, 60, 700, 500);
    active.show();
    active.activateWindow();
    // Without an owner the active window decides the place, so the test stops here if the window
    // never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    ModalDriver driver;
    QRect placed;
    driver.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& b) {
        placed = b.frameGeometry();
        EXPECT_EQ(b.parentWidget(), nullptr);
        QTest::keyClick(&b, Qt::Key_Return);
    });
    EXPECT_EQ(prompter.InfoBox(nullptr, QString(), QStringLiteral("x"), 0), 1);
    EXPECT_LE((placed.center() - active.frameGeometry().center()).manhattanLength(), 2)
        << "box " << placed.x() << "," << placed.y();
}

TEST(InfoBox, OwnerClosedWhileTheBoxIsUpEndsItWithoutHarm)
{
    TQtPrompter prompter;
    auto* owner = new QWidget;
    owner->show();
    ModalDriver driver;
    // The box is a child of its owner, so this destroys it in the middle of the prompter's call.
    // The call must still return, and not with 1, which would count as a yes.
    driver.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox&) { delete owner; });
    EXPECT_NE(prompter.InfoBox(owner, QStringLiteral("提示"), QStringLiteral("x"), 1), 1);
}

TEST(InfoBoxLook, RenderedInEachLanguage)
{
    InstallCardFontSubstitutes();
    // Opened from the keyboard, so the focus mark shows on the default button.
    QWidget keyTarget;
    // Shift types nothing; it is sent to a widget of its own just to make the keyboard the last
    // input.
    QTest::keyClick(&keyTarget, Qt::Key_Shift);
    for (const QString& language : testsupport::WindowLanguages()) {
        // Stays in force for the whole pass, because the texts are loaded and the box is drawn
        // under this language.
        testsupport::LanguageScope scope(language);
        TfrmDefInfoBox box;
        box.Setup(LoadResText(105), QStringLiteral("%1\n%2").arg(LoadResText(530), LoadResText(531)), 1);
        const QImage shot = testsupport::Screenshot(box, QStringLiteral("infobox_%1").arg(language));
        ASSERT_EQ(shot.size(), box.size());
        const int w = box.ContentPanel()->width();
        const int h = box.ContentPanel()->height();
        const QPoint content = box.ContentPanel()->mapTo(&box, QPoint(0, 0));
        EXPECT_EQ(content, QPoint(1, 41)) << language.toStdString();
        // The 1-pixel border of the window and the title strip.
        EXPECT_TRUE(testsupport::OutlineIs(shot, shot.rect(), QColor(13, 74, 119))) << language.toStdString();
        // The share stays below 1 because the title and the close image cover part of the strip.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, 1, shot.width() - 2, 40), QColor(13, 111, 184)), 0.6);
        // Button panel below a silver line; the text on white.
        const QRect buttons(content.x(), content.y() + h - 38, w, 38);
        EXPECT_GT(testsupport::ColourShare(shot, buttons, QColor(212, 215, 212)), 0.5) << language.toStdString();
        // This one must be exact: the line is a single row just above the panel, with nothing
        // drawn over it from edge to edge.
        EXPECT_EQ(testsupport::ColourShare(shot, QRect(content.x(), buttons.y() - 1, w, 1), QColor(192, 192, 192)), 1.0)
            << testsupport::PixelText(shot, {content.x() + 5, buttons.y() - 1}).toStdString();
        // Leaves out the 38 rows of the panel and the silver line above it.
        const QRect text(content.x(), content.y(), w, h - 39);
        EXPECT_GT(testsupport::ColourShare(shot, text, Qt::white), 0.7);
        // The rectangle around the dark pixels, which shows where the text really landed, whatever
        // the label's own geometry says.
        const QRect ink = testsupport::BoundsOf(shot, Qt::black, 120, text);
        EXPECT_FALSE(ink.isEmpty()) << "the message is drawn";
        EXPECT_GE(ink.left(), text.left() + 10);
        EXPECT_LE(ink.right(), text.right() - 10);
        // Two buttons with their grey border; the one with the focus (the default) shows the
        // focus mark inside it where the keyboard is in use; captions inside.
        for (TButtonLabel* b : {box.FirstButton(), box.SecondButton()}) {
            const QRect r(b->mapTo(&box, QPoint(0, 0)), b->size());
            EXPECT_TRUE(testsupport::OutlineIs(shot, r, QColor(181, 184, 186))) << language.toStdString();
            // The focus may be on the other button, and the ring belongs to keyboard use, so it is
            // looked for only when both hold. It lies one pixel inside the grey border.
            if (b->hasFocus() && LastInputWasKey()) {
                EXPECT_TRUE(testsupport::OutlineIs(shot, r.adjusted(1, 1, -1, -1), kFocusRingDark))
                    << language.toStdString();
            }
            EXPECT_TRUE(testsupport::BoundsOf(shot, Qt::black, 120, r.adjusted(1, 1, -1, -1)).isValid());
            // Keeps 2 pixels free on each side for the border and the focus ring: a button 68 wide
            // has 64 for its caption.
            EXPECT_LE(QFontMetrics(b->Label()->font()).horizontalAdvance(b->Caption()), r.width() - 4)
                << b->Caption().toStdString();
        }
    }
}

// The start's full-disk message with a long data folder: the text wraps inside the box in
// every language, clear of the border and of the buttons.
TEST(InfoBoxLook, TheFullDiskMessageFitsInEachLanguage)
{
    InstallCardFontSubstitutes();
    // The path has no spaces, which makes it hard to wrap.
    const QString folder = QStringLiteral("/home/somebody-with-a-long-name/.local/share/tesvariData/tesvariper/");
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmDefInfoBox box;
        // The message carries %s where the folder goes. The check below stops the test if a
        // language's text has no such place, since the picture would then prove nothing.
        const QString text = LoadResText(5090).replace(QLatin1String("%s"), folder);
        ASSERT_TRUE(text.contains(folder)) << language.toStdString();
        box.Setup(LoadResText(105), text, 0);
        const QImage shot = testsupport::Screenshot(box, QStringLiteral("infobox_diskfull_%1").arg(language));
        const int w = box.ContentPanel()->width();
        const int h = box.ContentPanel()->height();
        const QPoint content = box.ContentPanel()->mapTo(&box, QPoint(0, 0));
        const QRect textArea(content.x(), content.y(), w, h - 39);
        const QRect ink = testsupport::BoundsOf(shot, Qt::black, 120, textArea);
        ASSERT_FALSE(ink.isEmpty()) << language.toStdString();
        EXPECT_GE(ink.left(), textArea.left() + 10) << language.toStdString();
        EXPECT_LE(ink.right(), textArea.right() - 10) << language.toStdString();
        // Wrapped text grows downwards, so the lower edge is checked too: the ink must end above
        // the silver line.
        EXPECT_LE(ink.bottom(), textArea.bottom() - 2) << language.toStdString();
    }
}

}  // namespace
