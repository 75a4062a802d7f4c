// Names and file names from other people in the chat box: the title shows markup as it
// stands and reads no file it names; in the box's own sentences the names are isolated, so a
// direction override cannot hide the end of a file name or turn the sentence around.
#include "chat/filerows/filerow.h"
#include "chat/filerows/filerowlist.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/controls/elidedlabel.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/languagescope.h"
#include "tests/common/outsidetextcheck.h"
#include "tests/common/screenshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kRloInName = QString(QChar(0x202E));
// Shown with its override, this name would read ".hiddenhs.txt".
const QString kSpoofedFileName = QStringLiteral(".hidden") + kRloInName + QStringLiteral("txt.sh");

// A message of p1 (or the user's own with chatobj 0) offering the spoofed file.
tagEnumChatParam FileOffer(const char* chatid, int id, std::int64_t when, int chatobj = 1)
{
    auto m = chatboxtest::Msg(chatid, id, when, chatobj);
    tagChatAttachment offered;
    offered.filename = kSpoofedFileName;
    offered.resid = QStringLiteral("r2");
    offered.size = 2048;
    m.attachfiles = {offered};
    m.attachcount = 1;
    return m;
}

using ChatBoxOutsideText = chatboxtest::ChatBoxStore;

TEST_F(ChatBoxOutsideText, PersonAndGroupTitlesShowMarkupLiterally)
{
    testsupport::OpenWatch watch;
    const QString hostile = testsupport::HostileText(watch);
    {
        TfmMsgBox box;
        box.LoadConversation({}, hostile, QStringLiteral("p1"));
        testsupport::ExpectShownLiterally(&box, QStringLiteral("person chat box"));
        EXPECT_EQ(box.NameLabel()->FullText(), BoundedName(hostile));
    }
    {
        TfmMsgGroupBox box;
        box.LoadConversation({}, hostile, QStringLiteral("g1"));
        testsupport::ExpectShownLiterally(&box, QStringLiteral("group chat box"));
    }
    EXPECT_FALSE(watch.Opened());
}

TEST_F(ChatBoxOutsideText, NamesInTheBoxSentencesAreIsolated)
{
    const QString spoofed = kSpoofedFileName;
    const auto m = FileOffer("c1", 1, Noon());
    const auto own = FileOffer("c2", 2, Noon() + 1000, 0);

    TfmMsgBox box;
    const QString sender = QStringLiteral("Eve") + kRloInName;
    box.LoadConversation({own, m}, sender, QStringLiteral("p1"));
    const QString text = box.HistoryView()->toPlainText();
    EXPECT_FALSE(text.contains(kRloInName)) << "no override reaches the box's own text";
    const QString shownName = IsolatedName(spoofed);
    EXPECT_EQ(shownName, QChar(0x2068) + QStringLiteral(".hiddentxt.sh") + QChar(0x2069));
    EXPECT_TRUE(text.contains(LoadResText(551).replace(QStringLiteral("%s"), shownName)));
    EXPECT_TRUE(text.contains(LoadResText(552).replace(QStringLiteral("%s"), shownName)));
    EXPECT_TRUE(chatboxtest::Lines(box.HistoryView()).constFirst().startsWith(IsolatedName(sender) + u' '));
    // What was stored stays as it came.
    QCoreApplication::processEvents();
    ASSERT_EQ(box.FileRows()->Count(), 1);
    EXPECT_EQ(box.FileRows()->EntryAt(0).file->filename, spoofed);
}

TEST_F(ChatBoxOutsideText, CopiedTextCarriesNoIsolationMarks)
{
    TfmMsgBox box;
    box.LoadConversation({FileOffer("c1", 1, Noon())}, QStringLiteral("Eve"), QStringLiteral("p1"));
    ASSERT_TRUE(box.HistoryView()->toPlainText().contains(QChar(0x2068))) << "the box isolates the names it shows";
    QGuiApplication::clipboard()->clear();
    box.HistoryView()->selectAll();
    QTest::keyClick(box.HistoryView(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    for (const QString& text : {copied->text(), copied->html()}) {
        EXPECT_FALSE(text.contains(QChar(0x2068)) || text.contains(QChar(0x2069))) << text.toStdString();
        EXPECT_FALSE(text.isEmpty());
    }
    EXPECT_TRUE(copied->text().startsWith(QStringLiteral("Eve "))) << copied->text().toStdString();
    EXPECT_TRUE(copied->text().contains(QStringLiteral(".hiddentxt.sh")));
}

// The most characters of a paragraph of `text` that stand between two chances to break a line,
// not counting a zero width space that gives the chance.
qsizetype LongestUnbrokenRun(const QString& text)
{
    qsizetype longest = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextBoundaryFinder chances(QTextBoundaryFinder::Line, paragraph);
        for (qsizetype from = 0, next = chances.toNextBoundary(); next > 0;
             from = next, next = chances.toNextBoundary())
            longest = std::max(longest, next - from - (paragraph.at(next - 1) == QChar(0x200B) ? 1 : 0));
    }
    return longest;
}

TEST_F(ChatBoxOutsideText, AMessageOfOneLongWordBreaksInTheViewAndIsCopiedWhole)
{
    // Laid out as one word, 40,000 characters held the box for half a second, a million for minutes.
    const QString word(40'000, u'a');
    auto m = chatboxtest::Msg(QStringLiteral("c1"), 1, Noon());
    m.remark = word;
    TfmMsgBox box;
    box.LoadConversation({m}, QStringLiteral("Eve"), QStringLiteral("p1"));
    EXPECT_LE(LongestUnbrokenRun(box.HistoryView()->toPlainText()), kLongestUnbrokenRun);

    QGuiApplication::clipboard()->clear();
    box.HistoryView()->selectAll();
    QTest::keyClick(box.HistoryView(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->text().contains(word)) << "the word comes back as it was written";
    EXPECT_FALSE(copied->text().contains(QChar(0x200B)));

    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfmMsgBox shown;
        shown.resize(700, 500);
        shown.LoadConversation({m}, QStringLiteral("Eve"), QStringLiteral("p1"));
        testsupport::Screenshot(shown, QStringLiteral("chatbox_long_word_") + language);
    }
}

TEST_F(ChatBoxOutsideText, ShotsInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        const auto m = FileOffer("c1", 1, Noon());
        TfmMsgBox box;
        box.resize(700, 500);
        box.LoadConversation({m}, QStringLiteral("<b>Eve</b>"), QStringLiteral("p1"));
        testsupport::Screenshot(box, QStringLiteral("chatbox_outsidenames_") + language);
        // The title shows the name as it stands, never as markup.
        EXPECT_EQ(box.NameLabel()->FullText(), QStringLiteral("<b>Eve</b>"));
        EXPECT_EQ(box.NameLabel()->textFormat(), Qt::PlainText);
    }
}

}  // namespace
