// File links in chat views, address detection, and emoji typed into input boxes.
#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/emojiobjects.h"
#include "core/seams/clock.h"
#include "shell/controls/controlcolours.h"
#include "tests/chat/chattestview.h"
#include "tests/common/casename.h"

#include <QSignalSpy>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using chattest::ChatView;
using chattest::FormatAt;

// The middle of the glyph of the character at `position`, in viewport coordinates.
QPoint GlyphCentre(QTextEdit& edit, int position)
{
    // A caret rectangle sits at the left edge of the character at its position, so the carets
    // before and after a character enclose its glyph. With carets at x 10 and x 22 the middle is
    // 16. The position after the character must exist and lie on the same visual line, because the
    // height is taken from the first caret alone.
    QTextCursor c(edit.document());
    c.setPosition(position);
    const QRect before = edit.cursorRect(c);
    c.setPosition(position + 1);
    const QRect after = edit.cursorRect(c);
    return {(before.x() + after.x()) / 2, before.center().y()};
}

// Gives the same instant on every call, so the time line written into a view can be compared as
// the fixed text 09:05:07.
class FixedClock final : public IClock {
public:
    QDateTime Now() const override { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)); }
};

TEST(ChatLinks, AClickAnywhereOnAFileLinkReportsItsRecord)
{
    ChatView v(true);
    FileActionList links;
    AppendChatText(&v.edit, QStringLiteral("文件 "), 7, true);
    // Taken before the link is written, so it is the position the link's first character will get.
    // The record's Start and End can then be checked without counting the text in front.
    const int start = v.End();
    const QString text = QStringLiteral("打开 文件");
    AppendFileActionLink(&v.edit, text, QStringLiteral("报告.pdf"), QStringLiteral("/home/u/报告.pdf"), false, links,
                         true);
    AppendChatText(&v.edit, QStringLiteral(" "), 7, true);
    AppendFileDownloadLink(&v.edit, QStringLiteral("下载"), QStringLiteral("res-7"), QStringLiteral("b.zip"), links,
                           true);
    AppendChatText(&v.edit, QStringLiteral("\r\n"), 7, true);
    ASSERT_EQ(links.size(), 2);
    const FileActionRecord open = links[0];
    EXPECT_EQ(open->Start, start);
    // End is exclusive. The link text has five characters, the space in its middle included, so
    // the run covers start to start + 4 and End is start + 5.
    EXPECT_EQ(open->End, start + text.size());
    EXPECT_EQ(open->FileName, QStringLiteral("报告.pdf"));
    EXPECT_EQ(open->FilePath, QStringLiteral("/home/u/报告.pdf"));
    EXPECT_TRUE(open->ResId.isEmpty());
    EXPECT_EQ(links[1]->ResId, QStringLiteral("res-7"));
    // The single space written between the two links is the character at open->End, so the second
    // run begins one further on.
    EXPECT_EQ(links[1]->Start, open->End + 1);

    // A click reports the action with its anchor, never a text to open.
    QSignalSpy actions(&v.edit, &TRichEditURL::OnActionClick);
    // Stays connected to the end of the test, so the zero count there covers each click made
    // below, before and after the text moves.
    QSignalSpy urls(&v.edit, &TRichEditURL::OnURLClick);
    // Clears the spy first, so a click that reports nothing cannot pass with the signal of an
    // earlier one. No signal gives a null record; otherwise the first argument of the last signal
    // is the anchor, which is looked up in the list.
    const auto clicked = [&](int position) {
        actions.clear();
        QTest::mouseClick(v.edit.viewport(), Qt::LeftButton, {}, GlyphCentre(v.edit, position));
        return actions.isEmpty() ? FileActionRecord() : FileActionFor(links, actions.last()[0].toString());
    };
    // Clicks each character in turn, among them the space inside the link text, which must belong
    // to the link like its neighbours.
    for (int at = open->Start; at < open->End; ++at)
        EXPECT_EQ(clicked(at), open) << at;
    // The character just before the run is the space that ends the plain text, so the link must
    // not reach out to it.
    EXPECT_EQ(clicked(open->Start - 1), nullptr);
    // End is one past the run, so End - 1 is the last character of the second link.
    EXPECT_EQ(clicked(links[1]->End - 1), links[1]);

    const QTextCharFormat f = FormatAt(v.doc(), start);
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Tahoma")});
    EXPECT_EQ(f.fontPointSize(), 10);
    EXPECT_TRUE(f.fontUnderline());

    // Lines written above move the runs; a click on a link still finds its record.
    QTextCursor top(v.doc());
    // With the last argument false the text goes in at the caret, so the caret is moved to the top
    // first.
    v.edit.setTextCursor(top);
    AppendChatText(&v.edit, QStringLiteral("older\r\n"), 1, false);
    // The text above adds six characters: five letters and one line end, since "\r\n" becomes a
    // single block break. Adding 6 finds the link's first character again and the further 1 lands
    // on its second.
    EXPECT_EQ(clicked(start + 6 + 1), open);
    // The stored Start still holds the old position, which is why 6 is added here. The record is
    // found through the anchor in the text and not by comparing positions.
    EXPECT_EQ(clicked(links[1]->Start + 6), links[1]);
    EXPECT_EQ(urls.count(), 0);
    // An anchor that no record carries gives null, so a caller has to check the result before
    // using it.
    EXPECT_EQ(FileActionFor(links, QStringLiteral("#action999")), nullptr);
}

TEST(ChatLinks, ReceivedAndOfferedFileLines)
{
    FixedClock clock;
    // The clock is handed over as a plain pointer to a local object, so it must be taken back
    // before this test returns.
    SetClock(&clock);
    ChatView v;
    FileActionList links;
    AppendFileReceivedLines(&v.edit, QStringLiteral("a.txt"), QStringLiteral("/d/a.txt"), 1, links, true);
    AppendFileReceivedLines(&v.edit, QStringLiteral("b.txt"), QString(), 0, links, true);
    AppendFileOfferLines(&v.edit, QStringLiteral("c.zip"), QStringLiteral("1.2MB"), QStringLiteral("r9"), links, true);
    // The lines are already written at this point, and the checks below read text that no longer
    // depends on the clock.
    SetClock(nullptr);
    // The time stands once at the top although three calls wrote lines. U+2068 and U+2069 isolate
    // the direction of each name or path, so a right-to-left file name cannot reorder the words
    // around it.
    EXPECT_EQ(v.doc()->toPlainText(),
              QStringLiteral("09:05:07\n"
                             "文件： \u2068a.txt\u2069, 下载完成\n"
                             "保存目录： \"\u2068/d/a.txt\u2069\"\n"
                             "打开文件 打开所在文件夹\n"
                             "文件： \u2068b.txt\u2069, 下载失败\n"
                             "文件： \u2068c.zip\u2069  1.2MB   下载 \n"));
    // The finished file gives two links, for the file and for its folder; the failed one gives
    // none and the offer gives one. That is why index 2 is c.zip.
    ASSERT_EQ(links.size(), 3);
    // Each line end counts as one character both in the plain text and in document positions, so
    // Start and End can index the string directly.
    EXPECT_EQ(v.doc()->toPlainText().mid(links[0]->Start, links[0]->End - links[0]->Start), QStringLiteral("打开文件"));
    EXPECT_EQ(links[1]->FilePath, QStringLiteral("/d/a.txt"));
    EXPECT_EQ(links[2]->ResId, QStringLiteral("r9"));
    EXPECT_EQ(links[2]->FileName, QStringLiteral("c.zip"));
    // The name occurs once in the text, so its index is a document position inside the failed
    // line, where the alert colour is expected.
    const int failed = int(v.doc()->toPlainText().indexOf(QStringLiteral("b.txt")));
    EXPECT_EQ(FormatAt(v.doc(), failed).foreground().color(), kAlertTextColour);
}

TEST(ChatLinks, OnlyWebAddressesAreDetected)
{
    ChatView v;
    // Five candidates with plain words between them. The https and www ones must become links,
    // while the file, javascript and mailto ones must stay ordinary text.
    const QString text = QStringLiteral(
        "a https://a.example/x b www.b.example c file:///etc/passwd d javascript:alert(1) e mailto:x@y f");
    AppendChatMessageText(&v.edit, text, true, true);
    QStringList linked;
    // A fragment is a run of characters with one format, so a link with uniform formatting comes
    // out whole, and neighbouring plain words would show up in the list if they were linked too.
    for (QTextBlock b = v.doc()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                linked << it.fragment().text();
        }
    }
    // The linked text is what was typed: the www address gets no scheme added to the characters
    // shown.
    EXPECT_EQ(linked, (QStringList{QStringLiteral("https://a.example/x"), QStringLiteral("www.b.example")}));
}

// One input box session: texts typed, emoji chosen and line breaks, in order.
struct TypedCase {
    std::string name;
    // A step of "shift\n" is understood too and presses Shift+Enter. Steps are matched as a whole,
    // apart from the "emoji:" prefix, so a line break inside a longer text would not be treated as
    // a key press.
    QStringList steps;  // "emoji:<key>", "\n", or text
    // The expected text, with "\r\n" for each line break and the emoji as characters instead of
    // picture objects.
    QString sent;
};

class EmojiRoundTrip : public ::testing::TestWithParam<TypedCase> {};

TEST_P(EmojiRoundTrip, TheSentTextIsWhatWasTyped)
{
    chattest::LoadEmoji();
    QTextEdit box;
    for (const QString& step : GetParam().steps) {
        // The prefix is six characters long, so mid(6) turns "emoji:1f600" into the key "1f600".
        if (step.startsWith(QStringLiteral("emoji:")))
            ASSERT_TRUE(InsertEmoji(&box, step.mid(6), true));
        else if (step == QStringLiteral("\n"))
            QTest::keyClick(&box, Qt::Key_Return);
        else if (step == QStringLiteral("shift\n"))
            QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::keyClicks(&box, step);
    }
    EXPECT_EQ(ReplaceEmojiObjects(&box), GetParam().sent);
    // The object list and the plain text give the same, with "\n" between lines.
    QString plain = RestoreEmojiText(box.toPlainText(), TakeEmojiObjects(&box));
    // Changes every "\n" to "\r\n" in place, so both ways of reading the box can be held against
    // one expected string. Shift+Enter puts a line separator into the document, which toPlainText
    // also returns as "\n".
    EXPECT_EQ(plain.replace(u'\n', QStringLiteral("\r\n")), GetParam().sent);
}

const QString kGrin = QString::fromUcs4(U"\U0001F600");
const QString kCat = QString::fromUcs4(U"\U0001F431");
// One picture stands for two code points here, which are four UTF-16 units in the string. Its key
// joins the two code points with an underscore.
const QString kFlag = QString::fromUcs4(U"\U0001F1E8\U0001F1F3");

// Two equal pictures side by side may share one format and so form one text fragment; the
// SideBySideAlike case checks that both still come back. The Nothing case has no steps, so the
// loop is skipped and both readings must give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Chat, EmojiRoundTrip,
    ::testing::Values(
        TypedCase{"AtTheStart", {"emoji:1f600", "hi"}, kGrin + "hi"},
        TypedCase{"AtTheEnd", {"hi", "emoji:1f600"}, "hi" + kGrin},
        TypedCase{"SideBySideAlike", {"a", "emoji:1f600", "emoji:1f600", "b"}, "a" + kGrin + kGrin + "b"},
        TypedCase{"SideBySideUnlike", {"emoji:1f431", "emoji:1f600", "emoji:1f1e8_1f1f3"}, kCat + kGrin + kFlag},
        TypedCase{"AroundLineBreaks",
                  {"emoji:1f600", "\n", "emoji:1f431", "x", "\n", "\n", "y", "emoji:1f600"},
                  kGrin + "\r\n" + kCat + "x\r\n\r\ny" + kGrin},
        TypedCase{"ShiftEnterLineBreak", {"a", "shift\n", "emoji:1f600"}, "a\r\n" + kGrin},
        TypedCase{"OnlyEmoji", {"emoji:1f600", "emoji:1f431"}, kGrin + kCat},
        TypedCase{"NoEmoji", {"plain text"}, "plain text"}, TypedCase{"Nothing", {}, ""}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return testsupport::CaseName(info.param.name); });

TEST(ChatMessageText, EmojiOnlyGivesThePicturesAndOneLineEnd)
{
    ChatView v;
    AppendChatMessageText(&v.edit, kGrin + kCat, false, true);
    // Each picture is one object character, U+FFFC, and the final "\n" shows that a single line
    // end follows both.
    EXPECT_EQ(v.doc()->toPlainText(), QStringLiteral("\uFFFC\uFFFC\n"));
    // The last block is the empty one after the line end, so this is the format left behind for
    // whatever is written next.
    const QTextCharFormat end = v.doc()->lastBlock().charFormat();
    EXPECT_EQ(end.foreground().color(), QColor(0, 112, 0));
    EXPECT_EQ(end.background().color(), QColor(230, 230, 230));

    // A snapshot to prove that the two calls below add nothing at all, not even a line end.
    const QString before = v.doc()->toPlainText();
    AppendChatMessageText(&v.edit, QString(), true, true);
    // The null character is joined in as a QChar to put it in the middle. The whole text is
    // dropped, not cut at the null, so the "a" does not appear either.
    AppendChatMessageText(&v.edit, QStringLiteral("a") + QChar(0) + QStringLiteral("b"), true, true);
    EXPECT_EQ(v.doc()->toPlainText(), before);

    AppendChatMessageText(&v.edit, QStringLiteral("你好") + kGrin + QStringLiteral("!"), true, true);
    EXPECT_EQ(v.doc()->toPlainText(), before + QStringLiteral("你好\uFFFC!\n"));
    // Two pictures and a line end occupy positions 0 to 2, so 3 is the first character of the new
    // message. Passing true as the third argument gives this background; the message above passed
    // false and got the grey one.
    EXPECT_EQ(FormatAt(v.doc(), 3).background().color(), QColor(206, 232, 249));
}

}  // namespace
