// The remark page and the card tab.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/remark.h"
#include "cards/collection/remarkhtml.h"
#include "core/base/timeutil.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/richtext/textslices.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/cards/collectionfixture.h"
#include "tests/common/accessibletree.h"
#include "tests/common/drainqueue.h"
#include "tests/common/languagescope.h"
#include "tests/common/outsidetextcheck.h"
#include "tests/common/screenshot.h"
#include "work/facades/company.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The page as Python's html.parser sees it: one line per start tag ("<tag"), end tag ("</tag")
// and text ("T" + the text), and the style sheet as "S" + its text.
QStringList ParseHtml(const QString& html)
{
    // With convert_charrefs on, the parser decodes entities before handing text over, so an
    // escaped "&lt;b&gt;" comes out as one "T<b>" entry, while markup that really got into the
    // page comes out as its own "<b" entry. Newlines inside a text are written as a backslash and
    // an n, since each event must stay on one line for the split below.
    static const char* script = R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = []
        self.style = False
    def handle_starttag(self, tag, attrs):
        self.out.append("<" + tag)
        self.style = tag == "style"
    def handle_endtag(self, tag):
        self.out.append("</" + tag)
        self.style = False
    def handle_data(self, data):
        self.out.append(("S" if self.style else "T") + data.replace("\n", "\\n"))
p = P()
p.feed(sys.stdin.buffer.read().decode("utf-8"))
sys.stdout.buffer.write("\n".join(p.out).encode("utf-8"))
)";
    // The page goes in over stdin and the events come back over stdout as UTF-8 bytes, so Chinese
    // texts do not depend on the console encoding Python would pick.
    const auto r =
        testsupport::Run(testsupport::Python3(), {QStringLiteral("-c"), QString::fromLatin1(script)}, html.toUtf8());
    // An ASSERT cannot stand here, as it returns void from a function that must return a list.
    // After a failed run the test goes on with whatever was printed.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).split(QLatin1Char('\n'));
}

// Fills the three fields these tests look at and leaves the others at their defaults. The writer's
// name goes in record101, and the default time, in milliseconds since the epoch, is 2023-11-14
// 22:13:20 UTC.
tagViewCardRemarknewParam Remark(const QString& text, const QString& writer, std::int64_t time = 1700000000000)
{
    tagViewCardRemarknewParam r;
    r.remark = text;
    r.record101 = writer;
    r.recordtime = time;
    return r;
}

// Texts typed by users must reach the page as text, with their line breaks kept, under an
// unchanged style sheet. The page is judged through a real HTML parser, so the check does not hang
// on which escapes are used.
TEST(RemarkHtml, StyleSheetAndEscapedTexts)
{
    // The first remark has markup in both the text and the writer's name. The second has the three
    // kinds of line break one after another and a null writer.
    const QList<tagViewCardRemarknewParam> remarks{
        Remark(QStringLiteral("<script>alert(1)</script> & <b>bold</b>"), QStringLiteral("<b>Eve</b>")),
        Remark(QStringLiteral("一\r\n二\n三\r四"), QString()),
    };
    const QString html = BuildRemarkHtml(&remarks);
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    const QStringList parsed = ParseHtml(html);

    EXPECT_FALSE(parsed.contains(QStringLiteral("<script")));
    EXPECT_FALSE(parsed.contains(QStringLiteral("<b")));
    EXPECT_TRUE(parsed.contains(QStringLiteral("T<script>alert(1)</script> & <b>bold</b>")));
    EXPECT_TRUE(parsed.contains(QStringLiteral("T<b>Eve</b>")));
    EXPECT_EQ(parsed.count(QStringLiteral("<br")), 3) << "CR LF, LF and CR each one break";
    EXPECT_EQ(parsed.count(QStringLiteral("<hr")), 2);
    EXPECT_EQ(parsed.count(QStringLiteral("<span")), 1) << "no writer, no name span";

    // The leading S is the mark ParseHtml gives to style text. QStringList::contains compares
    // whole entries, so a change of a single character in the style sheet fails the test.
    const QString css = QStringLiteral(
        "Sbody{margin:0;padding:0;font-size:12px;background-color:#FFFFFF;}"
        "#div1{margin:10px;margin-left:22px;margin-bottom:5px;height:20px;line-height:20px;color:#595959;}"
        "#div2{margin:10px;margin-top:0px;border:0px solid #7F7F7F;background-color:white;padding-left:12px;"
        "line-height:20px;color:black;font-family:微软雅黑;}"
        "#span1{padding-left:12px;color:#3e3a39;font-family:微软雅黑;}");
    EXPECT_TRUE(parsed.contains(css));
    // The expected time is computed with UnixMsToDateTime rather than written out, so the test
    // does not name a time zone.
    const QString time = UnixMsToDateTime(1700000000000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Two no-break spaces part the time from the name that follows. As entries are compared whole,
    // this one and the bare time below are different entries: the first remark gives one and the
    // second the other.
    EXPECT_TRUE(parsed.contains(QStringLiteral("T") + time + QStringLiteral("\u00a0\u00a0")));
    EXPECT_TRUE(parsed.contains(QStringLiteral("T") + time)) << "no writer: the time alone";
}

// A null list is allowed and gives a complete page with an empty body, so callers need not make an
// empty list first.
TEST(RemarkHtml, NullListHasNoRemarks)
{
    const QStringList parsed = ParseHtml(BuildRemarkHtml(nullptr));
    EXPECT_FALSE(parsed.contains(QStringLiteral("<div")));
    EXPECT_TRUE(parsed.contains(QStringLiteral("<body")));
}

// The limit counts UTF-16 units, as QString::size does. It must hold both when the whole text is
// set and when text is inserted at the cursor.
TEST(Remark, MemoTakes200CharactersWithoutSplittingAPair)
{
    TfmRemark frame;
    frame.Memo()->setPlainText(QString(250, QLatin1Char('a')));
    EXPECT_EQ(frame.Memo()->toPlainText().size(), 200);
    // Each emoji is a surrogate pair of two units, so the text is 199 + 4 = 203 units. A plain cut
    // at 200 would leave half of the first pair, so the memo stops at 199 instead.
    frame.Memo()->setPlainText(QString(199, QLatin1Char('a')) + QStringLiteral("\U0001F600\U0001F600"));
    EXPECT_EQ(frame.Memo()->toPlainText(), QString(199, QLatin1Char('a')));
    frame.Memo()->clear();
    frame.Memo()->insertPlainText(QString(198, QLatin1Char('b')));
    // 198 + 3 is 201, one too many: the part that still fits, "xy", goes in and only the "z" is
    // lost.
    frame.Memo()->insertPlainText(QStringLiteral("xyz"));
    EXPECT_EQ(frame.Memo()->toPlainText(), QString(198, QLatin1Char('b')) + QStringLiteral("xy"));
}

// Tab in the remark goes on to its send button and types nothing: the keyboard is not trapped.
TEST(Remark, TabLeavesTheMemoForTheSendButton)
{
    TfmRemark frame;
    frame.show();
    frame.activateWindow();
    // QApplication::focusWidget gives a widget only while its window is active, so the focus
    // checks below mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.Memo()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(frame.Memo(), QStringLiteral("ok"));
    QTest::keyClick(frame.Memo(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), frame.AddButton());
    EXPECT_EQ(frame.Memo()->toPlainText(), QStringLiteral("ok"));
    QTest::keyClick(frame.AddButton(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame.Memo());
}

// What a screen reader finds on the remark page, in each language: the remarks shown and the
// field for a new one are named apart.
TEST(Remark, EveryControlHasANameInEachLanguage)
{
    // The scope is declared before the frame, so the frame is both built and destroyed under the
    // language being tested.
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfmRemark frame;
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // The unnamed controls are joined into one string and compared with an empty one, so that
        // a failure prints which controls they are.
        EXPECT_EQ(testsupport::UnnamedControls(&frame).join(u'\n').toStdString(), "") << language.toStdString();
        EXPECT_NE(frame.Browser()->accessibleName(), frame.Memo()->accessibleName());
    }
}

// Remarks are texts from other people, so showing one must not open a file, and a click on a link
// in one must not lead anywhere.
TEST(Remark, BrowserFetchesNothingAndFollowsNothing)
{
    TfmRemark frame;
    EXPECT_FALSE(frame.Browser()->openLinks());
    EXPECT_FALSE(frame.Browser()->openExternalLinks());
    EXPECT_EQ(frame.Browser()->contextMenuPolicy(), Qt::NoContextMenu);
    testsupport::OpenWatch watch;
    // The watched path is given both as a bare path and as a file URL, as the two can be resolved
    // in different ways.
    frame.Browser()->setHtml(QStringLiteral("<img src='%1'><img src='file://%1'>").arg(watch.Path()));
    // Painting the page makes the browser ask for its images, which setHtml alone need not do.
    // Without it the watch could pass simply because nothing was drawn.
    frame.Browser()->grab();
    EXPECT_FALSE(watch.Opened());
}

class RemarkAdding : public CollectionFixture {};

// Walks one frame through three clicks in order: a blank memo sends nothing, a refused add changes
// nothing, and the same text sent again succeeds and brings the list anew.
TEST_F(RemarkAdding, EmptyFailedAndSuccessfulAdds)
{
    TfmRemark frame;
    // The list is shared between the test, as host, and the frame. What the frame reads back must
    // land in this same object, which is checked at the end by comparing the pointers.
    auto host = std::make_shared<QList<tagViewCardRemarknewParam>>();
    host->append(Remark(QStringLiteral("旧的"), QStringLiteral("某人")));
    frame.ShowRemarks(host, QStringLiteral("S0007"), QString(), QString());

    // Spaces alone count as empty: the user is asked for content and no request leaves.
    frame.Memo()->setPlainText(QStringLiteral("   "));
    frame.AddButton()->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, QStringLiteral("请输入内容"));
    EXPECT_TRUE(Bodies("addcardremarknew").isEmpty());

    // The scripted refusal is used up by one call. The second click sets no script and gets the
    // service's ordinary answer.
    standin.Admin("script",
                  QJsonDocument(QJsonObject{{"path", "addcardremarknew"}, {"reply", QJsonObject{{"returnCode", -1}}}}));
    frame.Memo()->setPlainText(QStringLiteral("第一行\n第二行"));
    frame.AddButton()->click();
    EXPECT_EQ(frame.Memo()->toPlainText(), QStringLiteral("第一行\n第二行")) << "a failed add keeps the memo";
    ASSERT_EQ(host->size(), 1);

    frame.AddButton()->click();
    // Two bodies are expected, as the refused add was sent too; the checks below look at the
    // second.
    const QList<QJsonObject> sent = Bodies("addcardremarknew");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1]["pcardid"].toString(), QStringLiteral("S0007"));
    // The memo parts lines with LF, while the service is sent CR LF. The remark read back further
    // down has CR LF as well.
    EXPECT_EQ(sent[1]["remark"].toString(), QStringLiteral("第一行\r\n第二行"));
    EXPECT_TRUE(sent[1].contains("departid"));
    EXPECT_TRUE(frame.Memo()->toPlainText().isEmpty());
    EXPECT_EQ(prompter.asked.back().text, QStringLiteral("操作成功"));
    // The size is 1 before and after, so it alone proves little. The old remark was only ever in
    // the host's list, and its place being taken by the new text shows that the list was replaced
    // rather than added to.
    ASSERT_EQ(host->size(), 1) << "the host list holds the service's list now";
    EXPECT_EQ(host->first().remark, QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(frame.Remarks(), host);
    EXPECT_TRUE(frame.Browser()->toPlainText().contains(QStringLiteral("第二行")));
    const QList<QJsonObject> reload = Bodies("viewcardremarknew");
    // One read for two adds: the refused add does not read the remarks again.
    ASSERT_EQ(reload.size(), 1);
    EXPECT_FALSE(reload[0].contains("companyid"));
}

// An answer that came but cannot be read is told as such, not as a network that failed, and
// the remark typed stays for another try.
TEST_F(RemarkAdding, AnAnswerThatCannotBeReadIsToldAsUnreadable)
{
    const std::vector<std::pair<const char*, QJsonObject>> answers{
        {"not JSON", {{"raw", "<html>busy</html>"}}},
    };
    for (const auto& [name, script] : answers) {
        SCOPED_TRACE(name);
        TfmRemark frame;
        auto host = std::make_shared<QList<tagViewCardRemarknewParam>>();
        frame.ShowRemarks(host, QStringLiteral("S0007"), QString(), QString());
        QJsonObject once = script;
        once["path"] = "addcardremarknew";
        standin.Admin("script", QJsonDocument(once));
        frame.Memo()->setPlainText(QStringLiteral("下周回访"));
        // Cleared just before the click, so the single prompt expected below is the one this click
        // caused.
        prompter.asked.clear();

        QTest::mouseClick(frame.AddButton(), Qt::LeftButton);

        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(kResultUnreadableAnswer));
        EXPECT_EQ(frame.Memo()->toPlainText(), QStringLiteral("下周回访"));
        EXPECT_TRUE(host->isEmpty());
    }
}

// The service adds the remark, and its answer is cut or names no remark: the memo empties, so
// a second click adds nothing twice; the card's remarks are read again and show it once, and
// the user hears the outcome.
TEST_F(RemarkAdding, ARemarkOfUnknownOutcomeIsAddedOnceAndTheRemarksReadAgain)
{
    // In both cases the remark is stored, but the client cannot be sure of it or cannot name it.
    // The code picks the text the user must be told.
    const struct {
        const char* name;
        QJsonObject script;
        int code;
    } cases[] = {
        {"answer cut", {{"dropafter", true}}, kResultOutcomeUnknown},
        {"made without its id", {{"omit", QJsonArray{"remarkid"}}}, kResultMadeWithoutId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own card, S9917 or S9918. On a shared card the second case would also
        // find the first one's remark, and the count of one below would fail.
        const QString card = QStringLiteral("S99%1").arg(c.code == kResultOutcomeUnknown ? 17 : 18);
        TfmRemark frame;
        auto host = std::make_shared<QList<tagViewCardRemarknewParam>>();
        frame.ShowRemarks(host, card, QString(), QString());
        // Forgets the requests made so far, so that the counts below cover the two clicks only.
        ClearRequests();
        prompter.asked.clear();
        QJsonObject script = c.script;
        script["path"] = "addcardremarknew";
        standin.Admin("script", QJsonDocument(script));
        frame.Memo()->setPlainText(QStringLiteral("下周回访"));

        QTest::mouseClick(frame.AddButton(), Qt::LeftButton);
        // The second click is the one an impatient user makes. It must find the memo already
        // emptied by the first, or the remark would be sent twice.
        QTest::mouseClick(frame.AddButton(), Qt::LeftButton);

        EXPECT_EQ(Bodies("addcardremarknew").size(), 1);
        EXPECT_EQ(Bodies("viewcardremarknew").size(), 1) << "the remarks were not read again";
        QStringList told;
        for (const auto& asked : prompter.asked)
            told << asked.text;
        EXPECT_EQ(told, (QStringList{UnknownOutcomeText(true, c.code), QStringLiteral("请输入内容")}))
            << "the second click finds the memo empty";
        EXPECT_EQ(host->size(), 1);
        // value(0) gives a default remark when the list is empty, where first() would not be
        // allowed, so a failure above is reported without a crash here.
        EXPECT_EQ(host->value(0).remark, QStringLiteral("下周回访"));
        EXPECT_TRUE(frame.Browser()->toPlainText().contains(QStringLiteral("下周回访")));
    }
}

// The remarks of a card that the service answered with something that is no remark list are
// told failed over the Note page, with Retry, never as a card without remarks. Retry reads them
// again, and the card keeps what it read: shown again, it shows its remarks.
TEST_F(RemarkAdding, AFailedReadOfTheRemarksIsToldOverTheNotePageWithRetry)
{
    constexpr int kListFailedText = 5001;
    // Wraps a value as the remarks of an answer that otherwise reports success with returnCode 0,
    // so that only the wrong type of "remarks" can make the read fail.
    const auto valued = [](const QJsonValue& remarks) {
        return QJsonObject{
            {"reply",
             QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", 1}, {"remarks", remarks}}}}}};
    };
    const struct {
        const char* name;
        QJsonObject script;
    } answers[] = {
        {"service error", {{"status", 500}}},
        {"cut JSON", {{"raw", R"({"returnCode":0,"returnValue":{"tcount":1,"remarks":[{"remark":"X")"}}},
        {"a list that is a text", valued("none")},
        {"a list that is an object", valued(QJsonObject{{"remark", "X"}})},
    };
    TfmQuorel page;
    page.StopFirstLoad();
    page.resize(1100, 680);
    page.show();
    page.SortByName()->click();
    // One row for each answer and one to spare: with four answers, rows 0 to 3 each get a failing
    // read and row 4 is the card to go to in between.
    ASSERT_GE(page.Model()->Count(), int(std::size(answers)) + 1);
    // Clicks the middle of a row and waits until the tab shows that card, so the caller's checks
    // are not made against the card before. The rectangle is in viewport coordinates, hence the
    // click on the viewport.
    const auto clickRow = [&page](int row) {
        const QRect at = page.CardList()->visualRect(page.Model()->index(row));
        QTest::mouseClick(page.CardList()->viewport(), Qt::LeftButton, {}, at.center());
        const QString id = page.Model()->Row(row).entry->cardid;
        return WaitFor([&] { return page.CardTab()->CardId() == id; });
    };
    // Starts on the spare card, so that the loop's first click on row 0 is a real change of card.
    ASSERT_TRUE(clickRow(std::size(answers)));
    // The remarks page is made when its tab is chosen, so this comes before the references below,
    // which are kept for the whole loop.
    QTest::mouseClick(page.CardTab()->TabStrip()->TabLabel(1), Qt::LeftButton);
    TfmRemark& note = *page.CardTab()->Remark();
    const TListState& state = *note.ReadState();
    int row = 0;
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        const QString id = page.Model()->Row(row).entry->cardid;
        const QString text = QStringLiteral("回访%1").arg(row);
        // Stores a remark straight through the service call, not through the page, so that the
        // later good read has a text of this card to show.
        ASSERT_FALSE(CtrlAddcardremarknew(id, text, QString()).isEmpty());
        QJsonObject script = a.script;
        script["path"] = "viewcardremarknew";
        // Set before the row is clicked, since choosing the card is what reads its remarks. The
        // answer is spent on that read, which lets Retry get the real list.
        standin.Admin("script", QJsonDocument(script));

        ASSERT_TRUE(clickRow(row));

        EXPECT_EQ(state.Shown(), ListRead::Failed);
        EXPECT_TRUE(state.isVisibleTo(&page));
        EXPECT_TRUE(state.TextLabel()->text().startsWith(LoadResText(kListFailedText)))
            << state.TextLabel()->text().toStdString();
        ASSERT_TRUE(state.RetryLink()->isVisibleTo(&page));

        QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Rows);
        EXPECT_FALSE(state.isVisibleTo(&page));
        EXPECT_TRUE(note.Browser()->toPlainText().contains(text));

        // The count is taken after Retry. Going to the spare card and back must leave it as it is,
        // so neither card's remarks are fetched a second time.
        const int reads = Bodies("viewcardremarknew").size();
        ASSERT_TRUE(clickRow(int(std::size(answers))));
        ASSERT_TRUE(clickRow(row));
        EXPECT_EQ(state.Shown(), ListRead::Rows) << "the card keeps the remarks its Retry read";
        EXPECT_TRUE(note.Browser()->toPlainText().contains(text));
        EXPECT_EQ(Bodies("viewcardremarknew").size(), reads) << "read once they came";
        ++row;
    }
    EXPECT_TRUE(prompter.asked.empty()) << "told over the page, not in a box";
}

// The failure over the Note page reads whole in every language, at the page's own size: its
// text wraps within the page and Retry is not cut.
TEST(Remark, AFailedReadReadsWholeInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfmRemark frame;
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // The last argument is the result code of a read that failed, and the list is null because
        // nothing came.
        frame.ShowRemarks(nullptr, QStringLiteral("C1"), QString(), QString(), kResultUnreadableAnswer);
        const TListState& state = *frame.ReadState();
        testsupport::Screenshot(frame, "remarks-failed-" + language);
        ASSERT_EQ(state.Shown(), ListRead::Failed);
        const QLabel& text = *state.TextLabel();
        EXPECT_TRUE(text.text().contains(ErrorCodeText(kResultUnreadableAnswer))) << text.text().toStdString();
        // heightForWidth is the height the wrapped text needs at the label's present width; a
        // smaller label would cut off its last lines.
        EXPECT_GE(text.height(), text.heightForWidth(text.width())) << text.text().toStdString();
        EXPECT_GE(state.RetryLink()->width(), state.RetryLink()->sizeHint().width());
        EXPECT_TRUE(state.rect().contains(state.RetryLink()->geometry()));
        EXPECT_TRUE(frame.Browser()->rect().contains(state.geometry())) << "over the remarks, not the memo";

        // The list is null here too, but no result code is given: it is the code, not the missing
        // list, that makes a failure. The state left by C1 must go away as well.
        frame.ShowRemarks(nullptr, QStringLiteral("C2"), QString(), QString());
        EXPECT_EQ(state.Shown(), ListRead::Rows) << "a card without a failed read shows no failure";
        EXPECT_FALSE(state.isVisible());
    }
}

// Makes texts such as "A-0", "A-1", one minute apart, with the writers W0, W1 and W2 in turn. No
// two remarks are alike, so one that is lost, doubled or out of order shows in a comparison.
QList<tagViewCardRemarknewParam> NumberedRemarks(const QString& card, int count)
{
    QList<tagViewCardRemarknewParam> remarks;
    for (int i = 0; i < count; ++i)
        remarks.append(Remark(QStringLiteral("%1-%2").arg(card).arg(i), QStringLiteral("W%1").arg(i % 3),
                              1700000000000 + i * 60000LL));
    return remarks;
}

// Counts the remarks of one card written so far, as each numbered text holds its card's letter and
// dash once. The dashes in the dates follow digits and are not counted.
int Occurrences(const TfmRemark& frame, const QString& card)
{
    return int(frame.Browser()->toPlainText().count(card + QLatin1Char('-')));
}

// A card with thousands of remarks on a page not shown, which has no reader to wait for, writes
// them a slice per turn of the window's thread, and the page then reads as the page written at
// once: the same blocks, styles and texts in order.
TEST(Remark, ManyRemarksAreWrittenASlicePerTurnAndReadAsOnePage)
{
    // Ten full slices and one of 7, so that the last, partly filled slice is tested too.
    const int count = 10 * TfmRemark::kRemarksPerSlice + 7;
    const auto remarks = std::make_shared<TfmRemark::RemarkList>(NumberedRemarks(QStringLiteral("A"), count));
    TfmRemark frame;
    QSignalSpy done(frame.Slices(), &TTextSlices::Done);
    frame.ShowRemarks(remarks, QStringLiteral("C1"), QString(), QString());
    // No event has been processed since ShowRemarks, so what is there now was written within the
    // call itself.
    EXPECT_LE(Occurrences(frame, QStringLiteral("A")), TfmRemark::kRemarksPerSlice) << "more than a slice in one turn";
    // wait() needs a Done that comes after it is called, so this also shows that the work was not
    // all finished within ShowRemarks.
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(frame.Slices()->Busy());

    QTextDocument whole;
    whole.setHtml(BuildRemarkHtml(remarks.get()));
    // Both documents are written out by Qt as HTML, so differences in styles and block formats
    // show as well as those in text.
    EXPECT_EQ(frame.Browser()->document()->toHtml().toStdString(), whole.toHtml().toStdString());
    EXPECT_EQ(frame.Browser()->document()->blockCount(), whole.blockCount());
}

// Another card shown while slices of the last are still to come shows that card alone, and the
// host refilling its list meanwhile changes nothing written.
TEST(Remark, AnotherCardShownMidwayDropsTheLastCardsSlices)
{
    struct Case {
        const char* name;
        int next;
    };
    for (const Case& c : {Case{"none", 0}, Case{"a few", 3}, Case{"many", 3 * TfmRemark::kRemarksPerSlice}}) {
        SCOPED_TRACE(c.name);
        TfmRemark frame;
        const auto first = std::make_shared<TfmRemark::RemarkList>(
            NumberedRemarks(QStringLiteral("A"), 5 * TfmRemark::kRemarksPerSlice));
        frame.ShowRemarks(first, QStringLiteral("C1"), QString(), QString());
        // At most one slice of five is written by now. The host empties its list while the rest is
        // still due, so the pending work must not depend on what the list holds later.
        first->clear();
        QSignalSpy done(frame.Slices(), &TTextSlices::Done);
        const auto next = std::make_shared<TfmRemark::RemarkList>(NumberedRemarks(QStringLiteral("B"), c.next));
        frame.ShowRemarks(next, QStringLiteral("C2"), QString(), QString());
        // A list of none or a few can be finished within ShowRemarks. Waiting then for another
        // Done would only run into the time-out.
        if (frame.Slices()->Busy()) {
            ASSERT_TRUE(done.wait());
        }
        // The last card's turn, queued before, has come and gone by now.
        QCoreApplication::processEvents();
        EXPECT_EQ(Occurrences(frame, QStringLiteral("A")), 0);
        EXPECT_EQ(Occurrences(frame, QStringLiteral("B")), c.next);
    }
}

// Waits until the frame has written all its reader is near; true when it came to that. A late
// step of the document's layout can resume the run to look again, which a loaded machine delays
// past the pause: it counts once it holds with nothing left queued.
bool Settled(const TfmRemark& frame)
{
    const TTextSlices* slices = frame.Slices();
    const auto paused = [slices] { return !slices->Busy() || slices->Paused(); };
    // The state is looked at on both sides of the draining: an event still queued may resume the
    // run, and a pause seen only before it would be reported too early.
    return QTest::qWaitFor([&] { return paused() && testsupport::DrainQueued() && paused(); });
}

// Presses `key` on the remarks until all are written, waiting after each press for what it
// brings; true when they all came.
bool ReadToEnd(const TfmRemark& frame, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The bound ends the loop if the key brings no more remarks; the return value then says that
    // the end was not reached.
    for (int press = 0; press < 10000 && frame.Slices()->Busy(); ++press) {
        QTest::keyClick(frame.Browser(), key, modifiers);
        if (!Settled(frame))
            return false;
    }
    return !frame.Slices()->Busy();
}

// A shown page costs what its reader sees: a few slices at the top and no more while nobody
// scrolls; scrolling down brings the rest, and another card shown meanwhile drops what was left
// of the last.
TEST(Remark, AShownPageIsWrittenAsItsReaderScrollsDown)
{
    struct Case {
        const char* name;
        int count;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // End jumps to the bottom of what is written so far, so it gets through 2000 remarks in few
    // presses. PageDown moves one view at a time and gets a shorter list.
    for (const Case& c : {Case{"End", 2000, Qt::Key_End, {}},
                          Case{"PageDown", 4 * TfmRemark::kRemarksPerSlice, Qt::Key_PageDown, {}}}) {
        SCOPED_TRACE(c.name);
        TfmRemark frame;
        // The fixed size keeps the number of remarks in view the same everywhere, which the limit
        // of three slices below relies on.
        frame.resize(307, 460);
        frame.show();
        const auto remarks = std::make_shared<TfmRemark::RemarkList>(NumberedRemarks(QStringLiteral("A"), c.count));
        frame.ShowRemarks(remarks, QStringLiteral("C1"), QString(), QString());
        ASSERT_TRUE(Settled(frame));
        EXPECT_TRUE(frame.Slices()->Paused());
        EXPECT_LE(Occurrences(frame, QStringLiteral("A")), 3 * TfmRemark::kRemarksPerSlice);
        // Slices added below must not move the reader away from the top.
        EXPECT_EQ(frame.Browser()->verticalScrollBar()->value(), 0);

        ASSERT_TRUE(ReadToEnd(frame, c.key, c.modifiers));
        QTextDocument whole;
        whole.setHtml(BuildRemarkHtml(remarks.get()));
        EXPECT_EQ(frame.Browser()->document()->toHtml().toStdString(), whole.toHtml().toStdString());
    }
}

TEST(Remark, AnotherCardShownWhilePausedDropsTheLastCardsRemarks)
{
    TfmRemark frame;
    frame.resize(307, 460);
    frame.show();
    frame.ShowRemarks(std::make_shared<TfmRemark::RemarkList>(NumberedRemarks(QStringLiteral("A"), 2000)),
                      QStringLiteral("C1"), QString(), QString());
    ASSERT_TRUE(Settled(frame));
    // Makes sure that remarks of A are still held back. Had they all been written, the test would
    // not cover a change of card during a pause.
    ASSERT_TRUE(frame.Slices()->Paused());
    const auto next = std::make_shared<TfmRemark::RemarkList>(NumberedRemarks(QStringLiteral("B"), 1000));
    frame.ShowRemarks(next, QStringLiteral("C2"), QString(), QString());
    // The new card's run must start afresh although the last one was paused, and go on until all
    // 1000 remarks are there.
    ASSERT_TRUE(ReadToEnd(frame, Qt::Key_End, {}));
    EXPECT_EQ(Occurrences(frame, QStringLiteral("A")), 0);
    EXPECT_EQ(Occurrences(frame, QStringLiteral("B")), 1000);
}

TEST(CardTab, TabsAndShownCard)
{
    TfmcardTab tab;
    ASSERT_EQ(tab.TabStrip()->TabCount(), 2);
    EXPECT_EQ(tab.TabStrip()->TabLabel(0)->text(), QStringLiteral("名片"));
    EXPECT_EQ(tab.TabStrip()->TabLabel(1)->text(), QStringLiteral("备注"));
    EXPECT_EQ(tab.TabIndex(), 0);
    tab.TabStrip()->SelectTabByIndex(1);
    EXPECT_EQ(tab.TabIndex(), 1);

    tagBrowcard_oParam entry;
    entry.cardid = QStringLiteral("C1");
    entry.remarks = std::make_shared<QList<tagViewCardRemarknewParam>>();
    entry.remarks->append(Remark(QStringLiteral("见过"), QString()));
    tab.ShowCard(entry, entry.cardid);
    EXPECT_EQ(tab.CardId(), QStringLiteral("C1"));
    EXPECT_TRUE(tab.ShownXml().isEmpty());
    // Pointers are compared, not contents: remarks read again on the page are then seen by the
    // entry as well, with no copying back.
    EXPECT_EQ(tab.Remark()->Remarks(), entry.remarks) << "the tab shares the entry's list";
    EXPECT_EQ(tab.TabIndex(), 1) << "the chosen tab stays";
    EXPECT_TRUE(tab.Remark()->Browser()->toPlainText().contains(QStringLiteral("见过")));
}

TEST(CardTab, RemarksPageMadeAtItsTabShowsTheCardShownBefore)
{
    TfmcardTab tab;
    tagBrowcard_oParam entry;
    entry.cardid = QStringLiteral("C2");
    entry.remarks = std::make_shared<QList<tagViewCardRemarknewParam>>();
    entry.remarks->append(Remark(QStringLiteral("下周回访"), QString()));
    tab.ShowCard(entry, entry.cardid);
    // findChild only searches the object tree, so the check itself cannot cause the page to be
    // made.
    EXPECT_FALSE(tab.findChild<TfmRemark*>()) << "the card tab alone is made for the first showing";

    // Choosing the tab makes the page, which must then be given the card shown earlier, as no
    // further ShowCard comes to fill it.
    tab.TabStrip()->SelectTabByIndex(1);
    auto* made = tab.findChild<TfmRemark*>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Remarks(), entry.remarks);
    EXPECT_EQ(made->CardId, QStringLiteral("C2"));
    EXPECT_TRUE(made->Browser()->toPlainText().contains(QStringLiteral("下周回访")));

    // The entry gets a new list and the old one is left as it was, so the old text can only go
    // from the page because ShowCard passes the new list on.
    entry.remarks = std::make_shared<QList<tagViewCardRemarknewParam>>();
    entry.cardid = QStringLiteral("C3");
    tab.ShowCard(entry, entry.cardid);
    EXPECT_EQ(tab.Remark(), made) << "made once";
    EXPECT_EQ(made->CardId, QStringLiteral("C3"));
    EXPECT_FALSE(made->Browser()->toPlainText().contains(QStringLiteral("下周回访")));
}

}  // namespace
