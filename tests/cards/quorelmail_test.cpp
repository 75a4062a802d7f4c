// 发送邮件 and 导出名片 of the collection page, and the mail confirmation dialog.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/showmail.h"
#include "core/export/excelfile.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/links/desktopopener.h"
#include "shell/waitbox/showinfo.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/collectionfixture.h"
#include "tests/common/casename.h"
#include "tests/common/drainqueue.h"
#include "tests/common/fakexdgopen.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/whenup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pads the number to four digits, so 2 gives S0002.
QString QuorelMailSeedId(int n)
{
    return QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A card XML with the given e-mail items.
QString MailCard(const QString& name, const QStringList& mails)
{
    // Item type 101 carries the name and 133 an address. The texts go in unescaped, so a caller
    // must not pass characters that mean something in XML.
    QString items = QStringLiteral("<I><TP>101</TP><T>%1</T></I>").arg(name);
    for (const QString& m : mails)
        items += QStringLiteral("<I><TP>133</TP><T>%1</T></I>").arg(m);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><C><S><NO>1</NO>%1</S></C>").arg(items);
}

// How Python's urllib reads a mailto link: its query and its addresses.
QJsonObject ParseMailto(const QString& url)
{
    // The link goes in by stdin. The path is split at its commas before the parts are unquoted, so
    // an encoded comma stays inside its address, and an empty path gives no addresses instead of
    // one empty one.
    const auto py = testsupport::Run(testsupport::Python3(),
                                     {"-c",
                                      "import json,sys,urllib.parse as u\n"
                                      "p=u.urlsplit(sys.stdin.read())\n"
                                      "print(json.dumps({'scheme':p.scheme,'query':p.query,'fragment':p.fragment,"
                                      "'to':[u.unquote(x) for x in p.path.split(',')] if p.path else []}))"},
                                     url.toUtf8());
    // A failed run does not stop the test here: the object comes back empty and the caller's own
    // checks on it fail too.
    EXPECT_EQ(py.exitCode, 0) << py.err.constData();
    return QJsonDocument::fromJson(py.out).object();
}

QStringList Strings(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

// Opens the page with a recording opener in place of the desktop, so a test reads the links from
// opener.opened and the boxes from prompter.asked.
class QuorelMail : public CollectionFixture {
protected:
    // Waits until the first card is shown and the wait box is gone, then forgets the requests and
    // prompts so far, so a test counts just what it causes itself. A failed ASSERT leaves this
    // helper but not the test that called it.
    void OpenByTime()
    {
        page.StopFirstLoad();
        page.SortByTime()->click();
        ASSERT_TRUE(WaitFor([&] { return page.CardTab()->CardId() == QuorelMailSeedId(1) && !page.WaitBox(); }));
        ClearRequests();
        prompter.asked.clear();
    }
    // Gives the model's own entry, so a change made through it is what the page reads next. The
    // card must be in the list, as the found row is not checked.
    tagBrowcard_oParam& Entry(const QString& cardId)
    {
        return *page.Model()->Row(page.Model()->FindByCardId(cardId)).entry;
    }
    // Goes through the page's own row click, so multi-select has to be switched on first for the
    // click to tick.
    void Tick(const QString& cardId) { page.CardRowClick(page.Model()->index(page.Model()->FindByCardId(cardId))); }
    // Texts in the order they were asked, whatever the kind of prompt, so a save dialog counts
    // here too.
    QStringList Said() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            texts << q.text;
        return texts;
    }

    // Declared before the page, so it is built first and destroyed after it.
    testsupport::RecordingOpener opener;
    TfmQuorel page;
};

TEST_F(QuorelMail, OneCardsLinkCarriesOnlyCheckedAddressesAndNoQuery)
{
    OpenByTime();
    page.SortByName()->click();  // sorted by name: the rows keep the service's address lists
    WaitFor([&] { return !page.WaitBox(); });
    ASSERT_GT(page.Model()->Count(), 0);
    page.CardList()->setCurrentIndex(page.Model()->index(0));
    WaitFor([&] { return !page.WaitBox(); });
    tagBrowcard_oParam& e = *page.Model()->Row(page.SelectedRow()).entry;
    // Four of the six must drop out. The ? and & ones would put a query or a body into the link,
    // the quoted one holds a space, and the one with ; is two addresses in one. The two plain ones
    // stay, in their order.
    e.mails = QStringList{"a@b?attach=/etc/passwd", "good@example.com", "a@b.com&body=x", "\"a b\"@c", "x@y;z@w",
                          "second.one@example.org"};
    page.MailClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    // The encoded form is passed on, so Python judges the link as another program would receive
    // it.
    const QJsonObject link = ParseMailto(QString::fromLatin1(opener.opened[0].toEncoded()));
    EXPECT_EQ(link["scheme"].toString(), "mailto");
    EXPECT_EQ(link["query"].toString(), "");
    EXPECT_EQ(link["fragment"].toString(), "");
    EXPECT_EQ(Strings(link["to"]), (QStringList{"good@example.com", "second.one@example.org"}));

    // From here the opener refuses. The exact comparison below also shows that the first,
    // successful click said nothing.
    opener.answer = false;
    page.MailClick();
    EXPECT_EQ(Said(), QStringList{LoadResText(742)}) << "no mail program";
}

// The desktop's opener answers after the click returned: its exit status brings the box.
TEST_F(QuorelMail, WithoutAMailProgramTheClickSaysSo)
{
    OpenByTime();
    // Put into the row before it is selected, so the address that the click mails to is the one
    // given here.
    Entry(QuorelMailSeedId(2)).cardxml = MailCard(QStringLiteral("二"), {"two@example.com"});
    page.CardList()->setCurrentIndex(page.Model()->index(page.Model()->FindByCardId(QuorelMailSeedId(2))));
    ASSERT_TRUE(WaitFor([&] { return page.CardTab()->CardId() == QuorelMailSeedId(2) && !page.WaitBox(); }));
    TButtonLabel* send = page.ActionButton(QStringLiteral("mailButton"));
    ASSERT_TRUE(send->TLEnabled());

    testsupport::FakeXdgOpen xdgOpen(3);
    TDesktopOpener desktop;
    SetDesktopOpener(&desktop);
    QTest::mouseClick(send, Qt::LeftButton);
    // The click has already returned when the failure is known, so the box has to be waited for.
    EXPECT_TRUE(WaitFor([&] { return !Said().isEmpty(); }));
    // The local opener dies with this test body, before the fixture's page, so the fixture's
    // opener goes back first. The wait above is an EXPECT, which lets this line run even when no
    // box came.
    SetDesktopOpener(&opener);
    EXPECT_EQ(xdgOpen.Said(), "mailto:two@example.com\n");
    EXPECT_EQ(Said(), QStringList{LoadResText(742)});
}

TEST_F(QuorelMail, TickedCardsByTimeReadTheirCardsAndAskAboutThoseWithout)
{
    OpenByTime();
    // The same address twice must give one line. The next card has zz before aa, to show that
    // addresses are sorted within a card.
    Entry(QuorelMailSeedId(2)).cardxml = MailCard(QStringLiteral("二"), {"two@example.com", "two@example.com"});
    Entry(QuorelMailSeedId(3)).cardxml = MailCard(QStringLiteral("三"), {"zz@example.com", "aa@example.com"});
    // S0004 has no card XML yet: it is downloaded, kept in the row, and has no address.
    ASSERT_TRUE(Entry(QuorelMailSeedId(4)).cardxml.isEmpty());
    page.MultiSelectLabel()->click();
    for (int n : {2, 3, 4})
        Tick(QuorelMailSeedId(n));

    QStringList lines;
    QStringList names;
    // Cards with addresses become "name=address" lines, one for each different address; a card
    // without any goes into names instead.
    page.CollectTickedMailsFromCards(lines, names);
    const QString two = Entry(QuorelMailSeedId(2)).name101;
    const QString three = Entry(QuorelMailSeedId(3)).name101;
    EXPECT_EQ(lines, (QStringList{two + "=two@example.com", three + "=aa@example.com", three + "=zz@example.com"}));
    EXPECT_EQ(names, QStringList{Entry(QuorelMailSeedId(4)).name101});
    // Cards 2 and 3 already had their XML, so the one download is for S0004.
    EXPECT_EQ(Bodies("downcard").size(), 1);
    EXPECT_FALSE(Entry(QuorelMailSeedId(4)).cardxml.isEmpty()) << "the downloaded card stays with its row";

    // 取消 opens nothing; 确定 opens one link with every address once.
    testsupport::WhenUp<TfmShowMail>([](TfmShowMail& d) { d.CancelClick(); });
    page.MailTickedClick();
    EXPECT_TRUE(opener.opened.empty());
    // Set up before the click, because the dialog is answered while MailTickedClick is still
    // running.
    testsupport::WhenUp<TfmShowMail>([](TfmShowMail& d) { d.OkClick(); });
    page.MailTickedClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    // The names are gone from the link and the order is that of the collected lines: card 2 first,
    // then aa and zz of card 3.
    EXPECT_EQ(Strings(ParseMailto(QString::fromLatin1(opener.opened[0].toEncoded()))["to"]),
              (QStringList{"two@example.com", "aa@example.com", "zz@example.com"}));
    // Both clicks collected the addresses again, and both found the XML that the first download
    // left in the row of S0004.
    EXPECT_EQ(Bodies("downcard").size(), 1) << "downloaded once";
}

TEST_F(QuorelMail, TickedCardsAllWithAddressesOpenMailAtOnce)
{
    OpenByTime();
    page.SortByName()->click();
    WaitFor([&] { return !page.WaitBox(); });
    page.MultiSelectLabel()->click();
    int ticked = 0;
    // Passes over rows without an address and ends at the second tick, so no ticked card gives a
    // reason to ask.
    for (int i = 0; i < page.Model()->Count() && ticked < 2; ++i) {
        if (page.Model()->Row(i).entry->mails.isEmpty())
            continue;
        page.CardRowClick(page.Model()->index(i));
        ++ticked;
    }
    ASSERT_EQ(ticked, 2) << "the stand-in gives every third card an address";
    page.MailTickedClick();
    // No answer was prepared for a confirmation dialog here: the link has to come straight from
    // the click.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(Strings(ParseMailto(QString::fromLatin1(opener.opened[0].toEncoded()))["to"]).size(), 2);
}

TEST(ShowMail, MemosShowNameGapAddressAndSkipEmptyNames)
{
    TfmShowMail dialog;
    // The same "name=address" form that CollectTickedMailsFromCards produces.
    dialog.SetMailList({"张三=zhang@example.com", "Li Si=li@example.com"});
    dialog.SetNoMailList({"王五", "", "赵六"});
    dialog.FillLists();
    // The gap is one fixed run of spaces, equal after the short and the longer name; the addresses
    // are not lined up in a column.
    EXPECT_EQ(dialog.WithMailMemo()->toPlainText(),
              QStringLiteral("张三          zhang@example.com\nLi Si          li@example.com"));
    // The empty name between the two leaves no blank line.
    EXPECT_EQ(dialog.WithoutMailMemo()->toPlainText(), QStringLiteral("王五\n赵六"));
    EXPECT_TRUE(dialog.WithMailMemo()->isReadOnly());
    EXPECT_TRUE(dialog.WithoutMailMemo()->isReadOnly());

    struct Case {
        std::function<void(TfmShowMail&)> act;
        bool ok;
    };
    const Case cases[] = {{[](TfmShowMail& d) { d.OkClick(); }, true},
                          {[](TfmShowMail& d) { d.CancelClick(); }, false},
                          {[](TfmShowMail& d) { d.close(); }, false}};
    // Each case gets a fresh dialog, with its action set up before exec() blocks. Closing the
    // window must count as cancelling, so that no mail is opened by it.
    for (const Case& c : cases) {
        TfmShowMail d;
        testsupport::WhenUp<TfmShowMail>(c.act);
        EXPECT_EQ(d.exec() == 1, c.ok);
    }
}

class ShowMailShots : public ::testing::TestWithParam<QString> {};

TEST_P(ShowMailShots, BothListsWhole)
{
    // Set before the dialog is built, so its captions come up in the tested language.
    testsupport::CardLanguageScope language(GetParam());
    TfmShowMail dialog;
    dialog.SetMailList({"张三=zhang@example.com", "Li Si=li.si@example.org"});
    dialog.SetNoMailList({"王五", "赵六"});
    dialog.show();
    dialog.FillLists();
    const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("showmail_") + GetParam());
    for (const QLabel* label : {dialog.WithMailLabel(), dialog.WithoutMailLabel()}) {
        // Measures the caption wrapped at the label's real width with plenty of height to spare.
        // If that needs more than the label has, a translation would be cut off.
        const QRect needed =
            label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
    }
    // The dialog's grey, and the white memo holding the first recipient.
    const QPoint memo = dialog.WithMailMemo()->mapTo(&dialog, QPoint(200, 150));
    // A patch of 4 by 4 is 16 pixels, so a share above 0.9 leaves room for one pixel that is not
    // white.
    EXPECT_GT(testsupport::ColourShare(shot, QRect(memo, QSize(4, 4)), Qt::white, 8), 0.9)
        << testsupport::PixelText(shot, memo).toStdString();
    // 30 pixels to the left of the memo's parent widget, where the dialog's own background shows.
    const QPoint grey = dialog.WithMailMemo()->parentWidget()->mapTo(&dialog, QPoint(-30, 40));
    EXPECT_EQ(shot.pixelColor(grey), QColor(212, 212, 212)) << testsupport::PixelText(shot, grey).toStdString();
    EXPECT_FALSE(dialog.OkButton()->isHidden());
    EXPECT_LE(dialog.OkButton()->geometry().right(), dialog.CancelButton()->geometry().left());
    // A screen reader reads each list by the caption above it.
    EXPECT_EQ(dialog.WithMailMemo()->accessibleName(), dialog.WithMailLabel()->text());
    EXPECT_EQ(dialog.WithoutMailMemo()->accessibleName(), dialog.WithoutMailLabel()->text());
}

// The language goes through CaseName because gtest accepts only letters, digits and underscores in
// a test name.
INSTANTIATE_TEST_SUITE_P(Languages, ShowMailShots, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

// The rows of the scripted card infos: ten cards and a picture card that gives no row.
QByteArray InfosReply()
{
    QJsonArray infos;
    for (int i = 0; i < 11; ++i) {
        // The last of the eleven gets card type 16. The reply counts 11 cards, yet ten rows come
        // out of it.
        const bool picture = i == 10;
        QJsonArray items;
        const auto item = [&](int type, const QString& value) {
            items.append(QJsonObject{{"itemid", QStringLiteral("i%1-%2").arg(i).arg(type)},
                                     {"itemtype", type},
                                     {"itemvalue", value},
                                     {"nospacevalue", value}});
        };
        item(101, QStringLiteral("名%1").arg(i));
        item(132, QStringLiteral("0571"));
        // Characters that HTML must escape, so a table written without escaping would not read
        // back the same.
        item(106, QStringLiteral("&<>"));
        infos.append(
            QJsonObject{{"cardid", QStringLiteral("K%1").arg(i)}, {"cardtype", picture ? 16 : 0}, {"items", items}});
    }
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"infos", infos}, {"tcount", 11}}}})
        .toJson(QJsonDocument::Compact);
}

// A count of 0 gives a successful reply with an empty list, which is not the same as a failure.
QByteArray IdsReply(int count)
{
    QJsonArray ids;
    for (int i = 0; i < count; ++i)
        ids.append(QJsonObject{{"id", QStringLiteral("K%1").arg(i)}});
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"ids", ids}, {"tcount", count}}}})
        .toJson(QJsonDocument::Compact);
}

// The table as Python's HTML reader sees it: rows of cell texts.
QList<QStringList> ReadTable(const QString& path)
{
    // convert_charrefs turns entities back into characters, so cells compare with the plain card
    // texts. Text outside a td is dropped, and blanks around a cell's text are stripped.
    const auto py = testsupport::Run(testsupport::Python3(),
                                     {"-c",
                                      "import json,sys\n"
                                      "from html.parser import HTMLParser\n"
                                      "class T(HTMLParser):\n"
                                      "  def __init__(s):\n"
                                      "    super().__init__(convert_charrefs=True); s.rows=[]; s.cell=None\n"
                                      "  def handle_starttag(s,t,a):\n"
                                      "    if t=='tr': s.rows.append([])\n"
                                      "    elif t=='td': s.cell=''\n"
                                      "  def handle_endtag(s,t):\n"
                                      "    if t=='td': s.rows[-1].append(s.cell.strip()); s.cell=None\n"
                                      "  def handle_data(s,d):\n"
                                      "    if s.cell is not None: s.cell+=d\n"
                                      "t=T(); t.feed(open(sys.argv[1],encoding='utf-8').read()); t.close()\n"
                                      "print(json.dumps(t.rows))",
                                      path});
    EXPECT_EQ(py.exitCode, 0) << py.err.constData();
    QList<QStringList> rows;
    for (const QJsonValue& r : QJsonDocument::fromJson(py.out).array())
        rows << Strings(r);
    return rows;
}

class QuorelExport : public QuorelMail {
protected:
    // Ten ids make one batch: with 10 batches the first list has 100 ids, the second list adds
    // none, and the same card infos are served ten times.
    void ScriptCollection(int batches)
    {
        standin.Script("getreupdatelist", IdsReply(batches * 10));
        standin.Script("getreupdateother", IdsReply(0));
        standin.Script("getcardinfos", InfosReply(), batches);
    }
    // Removed with all its files when the fixture goes, so no test finds a table from another.
    QTemporaryDir dir;
};

TEST_F(QuorelExport, HundredCardsMakeATableAnOutsideReaderReads)
{
    OpenByTime();
    // Given without an extension; the export adds .xls, and the table is read back under that
    // name.
    const QString path = dir.filePath(QStringLiteral("cards"));
    prompter.fileAnswers = {path};
    ScriptCollection(10);
    page.ExportClick();
    // Exactly two prompts: the save dialog and the closing message.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].kind, "save");
    EXPECT_EQ(prompter.asked[0].title, LoadResText(5108));
    EXPECT_EQ(Said().last(), LoadResText(5110));
    // 100 ids at ten to a request.
    EXPECT_EQ(Bodies("getcardinfos").size(), 10);
    const QList<QStringList> rows = ReadTable(path + ".xls");
    // A title row, a heading row and 100 cards; the picture card of each batch has left no row.
    ASSERT_EQ(rows.size(), 102);
    EXPECT_TRUE(rows[0].join(QString()).contains(QStringLiteral("名片导出表")));
    ASSERT_EQ(rows[1].size(), 21);
    EXPECT_EQ(rows[1][0], QStringLiteral("姓名"));
    EXPECT_EQ(rows[1][20], QStringLiteral("其他"));
    for (int i = 2; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 21) << i;
        EXPECT_EQ(rows[i][5], QStringLiteral("0571"));
        EXPECT_EQ(rows[i][20], QStringLiteral("&<>"));
    }
    EXPECT_EQ(rows[2][0], QStringLiteral("名0"));

    // The file is there now: the question comes first, and No keeps the file untouched.
    prompter.asked.clear();
    // Now the full name of the file just written. The answer 2 is the No to the question about
    // replacing it.
    prompter.fileAnswers = {path + ".xls"};
    prompter.infoAnswers = {2};
    ClearRequests();
    page.ExportClick();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(Said().last(), LoadResText(531));
    // After No the service is not even asked for the ids, so the question comes before the
    // download.
    EXPECT_TRUE(Requests("getreupdatelist").isEmpty());
}

TEST_F(QuorelExport, FailuresAreNamedAndWriteNothing)
{
    OpenByTime();
    // A folder that cannot take the file.
    const QString unwritable = dir.filePath(QStringLiteral("missing/cards.xls"));
    prompter.fileAnswers = {unwritable};
    // The service has good answers ready, so the path alone can make this export fail.
    ScriptCollection(1);
    page.ExportClick();
    EXPECT_EQ(Said().last(), LoadResText(147));
    EXPECT_FALSE(Said().contains(LoadResText(5110)));
    EXPECT_FALSE(QFileInfo::exists(unwritable));

    // The service keeps failing: no rows.
    prompter.asked.clear();
    prompter.fileAnswers = {dir.filePath(QStringLiteral("none.xls"))};
    // Scripted three times, so that asking again meets the same failure.
    standin.Script("getreupdatelist", R"({"returnCode":-7})", 3);
    page.ExportClick();
    EXPECT_EQ(Said().last(), LoadResText(5111));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.xls"))));
}

TEST_F(QuorelExport, CancelStopsTheDownload)
{
    OpenByTime();
    const QString path = dir.filePath(QStringLiteral("stopped.xls"));
    prompter.fileAnswers = {path};
    // 200 ids are 20 batches, matching the 20 delayed answers below. The delay keeps the download
    // going long enough to be cancelled midway.
    standin.Script("getreupdatelist", IdsReply(200));
    standin.Script("getreupdateother", IdsReply(0));
    standin.Admin(
        "script",
        QJsonDocument(QJsonObject{
            {"path", "getcardinfos"}, {"delay", 0.2}, {"times", 20}, {"raw", QString::fromUtf8(InfosReply())}}));
    // Stays -1 if the box never came up, which the check for more than 0 then catches.
    int barValue = -1;
    // Checks the layout, then starts a timer and returns. Waiting inside this handler would hold
    // up the event loop that has to move the bar.
    testsupport::WhenUp<TfrmShowInfo>([&](TfrmShowInfo& box) {
        EXPECT_FALSE(box.ProgressBar()->isHidden());
        ASSERT_NE(box.CancelButton(), nullptr);
        EXPECT_EQ(box.CancelButton()->Caption(), LoadResText(101));
        EXPECT_LE(box.ProgressBar()->geometry().right(), box.CancelButton()->x()) << "side by side";
        // A child of the box, so it goes with the box and cannot fire on one that is gone.
        auto* poll = new QTimer(&box);
        // Shared and captured by value, because this handler has returned by the time the timer
        // fires. barValue can be captured by reference, as it belongs to the test body.
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(poll, &QTimer::timeout, &box, [&, poll, since] {
            // The bar moves once the first batch is in; the test gives up waiting after 10 s.
            const bool moved = box.ProgressBar()->value() > 0 && Requests("getcardinfos").size() >= 2;
            // After 10 s it goes on to cancel anyway: the test then fails on its numbers instead
            // of hanging.
            if (!moved && since->elapsed() < 10000)
                return;
            // Stopped before the click, so a later tick cannot press the button a second time.
            poll->stop();
            barValue = box.ProgressBar()->value();
            QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
        });
        poll->start(10);
    });
    QTest::mouseClick(page.ActionButton(QStringLiteral("exportButton")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::WorkersEnded());  // the download has stopped: no batch can follow
    const int asked = int(Requests("getcardinfos").size());
    // The poll pressed Cancel after seeing two requests. A run to the end would have made 20.
    EXPECT_GE(asked, 2);
    EXPECT_LE(asked, 4) << "the download stops after the batch in flight";
    EXPECT_GT(barValue, 0) << "batches done of all";
    EXPECT_LT(barValue, 1000);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(Said().contains(LoadResText(5110)));
    EXPECT_FALSE(Said().contains(LoadResText(5111))) << "stopping is no failure to report";
}

}  // namespace
