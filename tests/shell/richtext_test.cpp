/*
 * Drives the rich text views with real clicks and key presses and checks what ends up in the
 * document, the signals and the focus. Most checks address text by character position, counted in
 * UTF-16 units with each paragraph break as one, so the expected numbers follow from the lengths
 * of the strings. Link tests go through a shown view, turning a position into a point for the
 * mouse; format tests read the character format back through a cursor. Texts are mostly built by
 * appending runs at the end, so each position depends on the runs before it.
 */
#include "shell/richtext/guardedtext.h"
#include "shell/richtext/linkruns.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "tests/shell/shelltestutil.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A shown view, so that positions have glyph rectangles.
struct View {
    TRichEditURL edit;
    View()
    {
        edit.resize(420, 240);
        edit.show();
        // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }
    // The middle of the glyph of the character at `position`, in viewport coordinates.
    QPoint GlyphCentre(int position)
    {
        // Takes the caret rectangles on both sides of the character and aims halfway between:
        // carets at x 40 and 48 give 44. Across a line break the two would lie on different lines
        // and the middle would mean nothing, hence the check on their tops.
        QTextCursor c(edit.document());
        c.setPosition(position);
        const QRect before = edit.cursorRect(c);
        c.setPosition(position + 1);
        const QRect after = edit.cursorRect(c);
        EXPECT_EQ(before.top(), after.top()) << "the character must not end a line";
        return {(before.x() + after.x()) / 2, before.center().y()};
    }
    void Click(int position, Qt::MouseButton button = Qt::LeftButton)
    {
        // The click goes to the viewport, because that is the widget that receives mouse events in
        // a scroll area and the one whose coordinates cursorRect uses.
        QTest::mouseClick(edit.viewport(), button, {}, GlyphCentre(position));
    }
    QTextCharFormat FormatAt(int position) const
    {
        QTextCursor c(edit.document());
        // A cursor reports the format of the character before it, so the character at `position`
        // is read from one place further on.
        c.setPosition(position + 1);
        return c.charFormat();
    }
};

TEST(RichEditURL, ClickOnADetectedAddressSelectsAndReportsIt)
{
    View v;
    const QString text = QStringLiteral("见 https://example.com/a?b=1&c=(2) 和 www.test.cn，谢谢");
    v.edit.setPlainText(text);
    QSignalSpy urls(&v.edit, &TRichEditURL::OnURLClick);

    // Each Chinese character is one unit, so the address starts at 2. It is 31 units long, which
    // puts the end of the selection at 33, with the closing bracket included.
    const int first = int(text.indexOf(u'h'));
    const QString url = QStringLiteral("https://example.com/a?b=1&c=(2)");
    v.Click(first + 9);
    ASSERT_EQ(urls.count(), 1);
    // takeFirst also empties the spy, so the count of 2 further down covers the two later clicks
    // alone.
    EXPECT_EQ(urls.takeFirst().at(0).toString(), url);
    EXPECT_EQ(v.edit.textCursor().selectedText(), url);
    EXPECT_EQ(v.edit.textCursor().selectionStart(), first);
    EXPECT_EQ(v.edit.textCursor().selectionEnd(), first + url.size());

    const int www = int(text.indexOf(QStringLiteral("www")));
    v.Click(www);
    v.Click(www + 10);  // the last character, before the CJK comma
    ASSERT_EQ(urls.count(), 2);
    EXPECT_EQ(urls.at(0).at(0).toString(), QStringLiteral("www.test.cn"));
    EXPECT_EQ(urls.at(1).at(0).toString(), QStringLiteral("www.test.cn"));
}

TEST(RichEditURL, RightClicksAndPlainTextReportNothing)
{
    View v;
    v.edit.setPlainText(QStringLiteral("plain words http://example.com more"));
    QSignalSpy urls(&v.edit, &TRichEditURL::OnURLClick);
    // The address covers positions 12 to 29. Position 15 is inside it, so here only the mouse
    // button keeps the click from being reported, while 2 and 32 are in plain words.
    v.Click(15, Qt::RightButton);
    v.Click(2);
    v.Click(32);  // "more"
    EXPECT_EQ(urls.count(), 0);
    EXPECT_FALSE(v.FormatAt(2).isAnchor());
    EXPECT_TRUE(v.FormatAt(15).isAnchor());
    EXPECT_TRUE(v.FormatAt(15).fontUnderline());
}

TEST(RichEditURL, ClickOnALinkRunReportsExactlyItsText)
{
    View v;
    SetRichText(&v.edit, QStringLiteral("文件：报告.pdf"));
    // characterCount includes the closing paragraph separator, so one less is the end of the text:
    // 9 here, where the first link run will begin.
    const int start = int(v.edit.document()->characterCount()) - 1;
    // Holds an ordinary blank and a no-break space. Both have to come back unchanged in the
    // reported text, and neither may split the run.
    const QString link = QStringLiteral("打开 所在\u00a0文件夹");
    AppendRichLink(&v.edit, link, QStringLiteral("Tahoma"), 10);
    AppendRichTextStyled(&v.edit, QStringLiteral(" "), QStringLiteral("Tahoma"), 10, Qt::black, false);
    const QString second = QStringLiteral("下载 http://x.cn");
    AppendRichLink(&v.edit, second, QStringLiteral("Tahoma"), 10);
    // No plain text separates the two runs, so a view that joined neighbouring link characters by
    // their look alone would report both texts as one.
    AppendRichLink(&v.edit, QStringLiteral("open"), QStringLiteral("Tahoma"), 10);  // touching the previous run
    AppendRichTextStyled(&v.edit, QStringLiteral(" after"), QStringLiteral("Tahoma"), 10, Qt::black, false);
    QSignalSpy urls(&v.edit, &TRichEditURL::OnURLClick);

    v.Click(start + 2);  // the blank inside the run
    v.Click(start);
    v.Click(start + int(link.size()) - 1);
    // With start at 9 and a link of 9 units, the blank is at 18 and the second run starts at 19.
    // That run is 14 units long, so "open" starts at 33 and " after" at 37.
    const int secondStart = start + int(link.size()) + 1;
    v.Click(secondStart + 6);  // inside the address: the run wins
    v.Click(secondStart + int(second.size()) + 1);
    v.Click(secondStart + int(second.size()) + 6);  // " after" is no link
    // Six clicks, five reports: the last click falls on plain text.
    ASSERT_EQ(urls.count(), 5);
    EXPECT_EQ(urls.at(0).at(0).toString(), link);
    EXPECT_EQ(urls.at(1).at(0).toString(), link);
    EXPECT_EQ(urls.at(2).at(0).toString(), link);
    EXPECT_EQ(urls.at(3).at(0).toString(), second);
    EXPECT_EQ(urls.at(4).at(0).toString(), QStringLiteral("open"));
    EXPECT_EQ(v.FormatAt(start).foreground().color(), QColor(13, 111, 184));
}

TEST(RichEditURL, LongLinkRunsAreNotCut)
{
    View v;
    QString link;
    // Each round adds two characters of three UTF-8 bytes. At 50 rounds the size is exactly 300
    // and the loop goes on, so it ends with 306 bytes in 102 characters.
    while (link.toUtf8().size() <= 300)
        link += QStringLiteral("名片");
    // Without wrapping the whole run stays on one line, whatever the width of the view.
    v.edit.setLineWrapMode(QTextEdit::NoWrap);
    AppendRichLink(&v.edit, link, QStringLiteral("Tahoma"), 10);
    QSignalSpy urls(&v.edit, &TRichEditURL::OnURLClick);
    v.Click(1);
    ASSERT_EQ(urls.count(), 1);
    EXPECT_EQ(urls.at(0).at(0).toString(), link);
}

TEST(RichEditURL, AnEditThatBreaksAnAddressTakesTheLinkBack)
{
    View v;
    v.edit.setReadOnly(false);
    v.edit.setPlainText(QStringLiteral("go http://example.com/page now"));
    ASSERT_TRUE(v.FormatAt(10).isAnchor());
    EXPECT_EQ(v.FormatAt(10).anchorHref(), QStringLiteral("http://example.com/page"));

    // A blank inside the address: only "http://example" is left of it.
    QTextCursor c(v.edit.document());
    c.setPosition(17);
    c.insertText(QStringLiteral(" "));
    EXPECT_EQ(v.FormatAt(10).anchorHref(), QStringLiteral("http://example"));
    EXPECT_FALSE(v.FormatAt(19).isAnchor());
    EXPECT_FALSE(v.FormatAt(19).fontUnderline());
    // The colour property has to be gone altogether; a leftover brush would count as a failure
    // even if it were black.
    EXPECT_FALSE(v.FormatAt(19).hasProperty(QTextFormat::ForegroundBrush));

    // Typed straight after an address, a blank and a word are no part of it.
    v.edit.setPlainText(QStringLiteral("go http://example.com"));
    c = QTextCursor(v.edit.document());
    c.movePosition(QTextCursor::End);
    // Text inserted at the end takes over the format of the character before it, here the link
    // look. The address ends at 20, so the blank at 21 and the "x" at 22 have to lose that look
    // again.
    c.insertText(QStringLiteral(" x"));
    EXPECT_TRUE(v.FormatAt(20).isAnchor());
    EXPECT_FALSE(v.FormatAt(21).isAnchor());
    EXPECT_FALSE(v.FormatAt(22).isAnchor());

    // The colour a text had comes back when it stops being an address.
    v.edit.clear();
    AppendRichTextStyled(&v.edit, QStringLiteral("www.a.cn"), QStringLiteral("Tahoma"), 10, Qt::darkGreen, false);
    ASSERT_TRUE(v.FormatAt(0).isAnchor());
    QTextCursor d(v.edit.document());
    // Deletes the third "w", leaving "ww.a.cn", which is no address. The dark green then has to
    // return, so the link colour must not have wiped out the colour given on appending.
    d.setPosition(3);
    d.deletePreviousChar();
    EXPECT_FALSE(v.FormatAt(0).isAnchor());
    EXPECT_EQ(v.FormatAt(0).foreground().color(), QColor(Qt::darkGreen));
}

// A text and the addresses expected in it, in order of appearance; an empty list means that
// nothing may be found.
struct AddressCase {
    const char* text;
    std::vector<const char*> found;
};

TEST(RichEditURL, AddressDetectionTable)
{
    const AddressCase cases[] = {
        {"http://a.com", {"http://a.com"}},
        {"see HTTPS://A.com/x. Next", {"HTTPS://A.com/x"}},
        {"(www.a.com/x_(y))", {"www.a.com/x_(y)"}},
        {"(http://a.com)", {"http://a.com"}},
        {"看http://a.cn/路径", {"http://a.cn/"}},
        {"\"http://a.com/?q=1\",", {"http://a.com/?q=1"}},
        {"http://a.com,www.b.com", {"http://a.com,www.b.com"}},
        {"http:// a", {}},
        {"www.", {}},
        {"awww.a.com", {}},
        {"ftp://a.com mailto:x@y.z", {}},
        {"1 http://a.b 2 https://c.d", {"http://a.b", "https://c.d"}},
    };
    for (const AddressCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QStringList found;
        for (const TTextRun& r : FindWebAddresses(text))
            found << text.mid(r.start, r.end - r.start);
        QStringList expected;
        for (const char* e : c.found)
            expected << QString::fromUtf8(e);
        EXPECT_EQ(found, expected) << c.text;
    }
}

TEST(RichText, SetRichTextReplacesTheTextWithTheBodyLook)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("old"));
    // The carriage return and line feed together make one paragraph break, so the end is 3 + 1 + 3
    // = 7. The old text must not add to it.
    const int end = SetRichText(&edit, QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(end, 7);
    EXPECT_EQ(edit.textCursor().position(), 7);
    EXPECT_EQ(edit.document()->blockCount(), 2);
    // Walks through all the paragraphs, because the one that was already in the edit and the one
    // made by the line break both need the body margins.
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), 10);
        EXPECT_NEAR(b.blockFormat().topMargin(), 100.0 / 15, 1e-9);
        EXPECT_NEAR(b.blockFormat().bottomMargin(), 100.0 / 15, 1e-9);
    }
    QTextCursor c(edit.document());
    // Reads the character at 4, the first of the second line, which shows that the look carries on
    // past the paragraph break.
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("微软雅黑")});
    EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 12);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::black));
}

TEST(RichText, AppendedRunsKeepTheirOwnFormat)
{
    QTextEdit edit;
    SetRichText(&edit, QStringLiteral("Title"));
    edit.moveCursor(QTextCursor::Start);  // runs go to the end wherever the caret is
    // Each append returns the new end of the text: "Title" is 5 long and " bold" adds 5, giving
    // 10. "\nnote" brings it to 15, the link to 19 and "tail" to 23. The caret is expected to
    // follow to the end.
    const int styled =
        AppendRichTextStyled(&edit, QStringLiteral(" bold"), QStringLiteral("Tahoma"), 9, QColor(255, 0, 0), true);
    EXPECT_EQ(styled, 10);
    EXPECT_EQ(edit.textCursor().position(), 10);
    const int spaced = AppendRichTextSpaced(&edit, QStringLiteral("\nnote"), QStringLiteral("Tahoma"), 10, Qt::blue);
    EXPECT_EQ(spaced, 15);
    AppendRichLink(&edit, QStringLiteral("link"), QStringLiteral("Tahoma"), 10);
    EXPECT_EQ(edit.textCursor().position(), 19);
    const int plain =
        AppendRichTextStyled(&edit, QStringLiteral("tail"), QStringLiteral("Tahoma"), 10, Qt::black, false);
    EXPECT_EQ(plain, 23);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Title bold\nnotelinktail"));

    // Reads the character at `position` by placing the cursor after it. The break is at 10, "note"
    // covers 11 to 14, "link" 15 to 18 and "tail" 19 to 22.
    auto at = [&](int position) {
        QTextCursor c(edit.document());
        c.setPosition(position + 1);
        return c.charFormat();
    };
    EXPECT_EQ(at(0).fontWeight(), QFont::Normal);
    EXPECT_EQ(at(6).fontWeight(), QFont::Bold);
    EXPECT_EQ(at(6).foreground().color(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(at(6).fontPointSize(), 9);
    // The run before it was bold and red; neither may leak into the next one.
    EXPECT_EQ(at(12).fontWeight(), QFont::Normal);
    EXPECT_EQ(at(12).foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(at(16).isAnchor());
    EXPECT_TRUE(at(16).fontUnderline());
    EXPECT_EQ(at(16).foreground().color(), QColor(13, 111, 184));
    EXPECT_FALSE(at(20).isAnchor()) << "text after a link run is no part of it";
    EXPECT_FALSE(at(20).fontUnderline());

    // Position 12 lies in the second paragraph, which came from an append and not from
    // SetRichText, yet needs the same margins.
    const QTextBlock note = edit.document()->findBlock(12);
    EXPECT_NEAR(note.blockFormat().topMargin(), 100.0 / 15, 1e-9);
    EXPECT_DOUBLE_EQ(note.blockFormat().leftMargin(), 10);
}

// A paragraph that wraps keeps its lines under one another (the SMS instruction's first line
// was once indented against the rest).
TEST(RichText, WrappedLinesStartWhereTheFirstLineStarts)
{
    QTextEdit edit;
    // The width is kept small and the sentence repeated three times, so that the paragraph has to
    // wrap.
    edit.resize(200, 300);
    edit.show();
    AppendRichTextStyled(&edit, QStringLiteral("您正在使用手机号注册，需用手机发送认证码到短信网关。").repeated(3),
                         QStringLiteral("微软雅黑"), 10, Qt::black, false);
    QCoreApplication::processEvents();
    const QTextBlock block = edit.document()->begin();
    const QTextLayout* layout = block.layout();
    // Fatal, because the comparison below reads a second line that has to exist.
    ASSERT_GT(layout->lineCount(), 1);
    EXPECT_DOUBLE_EQ(layout->lineAt(0).x(), layout->lineAt(1).x());
}

TEST(RichText, AppendsScrollToTheTopAndLinksLeaveTheViewWhereItWas)
{
    QTextEdit edit;
    edit.resize(200, 80);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QString lines;
    // Sixty lines are far more than a view 80 pixels high can show, so there is a range to scroll
    // through.
    for (int i = 0; i < 60; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    SetRichText(&edit, lines);
    // Pending events are run first, so that scrolling left to the event loop has happened before
    // the bar is read.
    DrainEvents();
    QScrollBar* bar = edit.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    // The middle is a telling start: a jump to either end would change the value.
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();
    AppendRichLink(&edit, QStringLiteral("link"), QStringLiteral("Tahoma"), 10);
    DrainEvents();
    EXPECT_EQ(bar->value(), middle);

    // Starts from the same middle position as the link did, so the difference comes from the kind
    // of append.
    AppendRichTextStyled(&edit, QStringLiteral("more"), QStringLiteral("Tahoma"), 10, Qt::black, false);
    DrainEvents();
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace

namespace {

// Rich text fields (notices, resources, group descriptions) take Tab as a move to the next
// control and type no tab character; Shift+Tab moves back.
TEST(RichTextFields, TabMovesTheFocusOn)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* text = new TGuardedTextEdit(&window);
    // The order of creation matters here: Qt's default Tab order follows it, giving before, text,
    // after.
    auto* after = new QLineEdit(&window);
    column->addWidget(before);
    column->addWidget(text);
    column->addWidget(after);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget reports a widget only while the application has an active window,
    // so the focus checks would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    text->setFocus(Qt::TabFocusReason);
    // Known content in the field makes a stray tab character show up in the comparison below.
    QTest::keyClicks(text, QStringLiteral("notice"));
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("notice"));
    QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), text);
    QTest::keyClick(text, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);

    // Ctrl+Tab, which a text field would take as a tab character, moves on as Tab does.
    struct CtrlTab {
        // The modifiers held with Tab, and the line edit that has to have the focus afterwards.
        Qt::KeyboardModifiers modifiers;
        QLineEdit* lands;
    };
    for (const CtrlTab& c :
         {CtrlTab{Qt::ControlModifier, after}, CtrlTab{Qt::ControlModifier | Qt::ShiftModifier, before}}) {
        // Each round moves the focus away, so it is put back on the text field before the next
        // key.
        text->setFocus(Qt::TabFocusReason);
        QTest::keyClick(text, Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.lands) << int(c.modifiers);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("notice")) << "no tab character typed";
    }
}

}  // namespace
