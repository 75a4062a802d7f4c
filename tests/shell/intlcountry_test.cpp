/*
 * Checks the country picker, as a bare frame and inside its dialog, against a small SQLite
 * database built from the SQL below. The frame fills its list when a first-search timer runs out,
 * so the tests wait for that timer before they read or click rows. Rows are compared as
 * "name/code" strings, and choices are seen through the OnSelect callback or the dialog's getters.
 * One test instead opens a damaged database and an absent one, to see that the list is left alone.
 */
#include "card/cardfonts.h"
#include "core/text/restext.h"
#include "shell/account/intlcountry.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/testsupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The padded head codes check trimming, and ' null ' must come out as no head code. fnLang 0 rows
// are listed for Chinese and fnLang 1 rows for English. '50%off' holds a character the search
// drops from typed text.
const char* const kCountriesSql = R"SQL(
CREATE TABLE tblcountry (fsIntCode TEXT, fsHeadCode TEXT, fsRule TEXT, fnAreaCode INTEGER, fsTrunkCode TEXT);
CREATE TABLE tblcountryname (fsName TEXT, fsIntCode TEXT, fsHeadCode TEXT, fsAllPinHZ TEXT, fnLang INTEGER);
CREATE TABLE tblareacode (fsIntCode TEXT, fsHeadCode TEXT, fsAreaCode TEXT);
INSERT INTO tblcountryname VALUES
  ('中国', '86', '', 'zhongguo', 0),
  ('美国', '1', ' null ', 'meiguo', 0),
  ('牙买加', '1', ' 876 ', 'yamaijia', 0),
  ('阿根廷', '54', '', 'agenting', 0),
  ('China', '86', '', 'China', 1),
  ('Jamaica', '1', '876', 'Jamaica', 1),
  ('50%off', '999', '', 'Zzz', 1);
)SQL";

struct CountryFixture : ::testing::Test {
    QTemporaryDir dir;
    // The frames get this store as a raw pointer, so it has to outlive them; they are locals of
    // the test bodies and go first.
    std::unique_ptr<TIntlMobileStore> store;

    void SetUp() override
    {
        InstallCardFontSubstitutes();
        const QString path = dir.filePath(QStringLiteral("intlmobile.db"));
        const auto r = testsupport::Run(QStringLiteral("sqlite3"), {path}, kCountriesSql);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        store = std::make_unique<TIntlMobileStore>(path);
    }
};

// Both cells of a row must be set: item() gives null for an empty cell.
QStringList Rows(const TfmIntlCountry& frame)
{
    QStringList rows;
    const QTableWidget* view = frame.CountryList();
    for (int row = 0; row < view->rowCount(); ++row)
        rows << view->item(row, 0)->text() + '/' + view->item(row, 1)->text();
    return rows;
}

// Call it before anything runs the event loop, or the timer may already have fired.
void WaitForFirstSearch(TfmIntlCountry& frame)
{
    EXPECT_TRUE(frame.FirstSearchTimer()->isActive());
    EXPECT_EQ(frame.CountryList()->rowCount(), 0) << "nothing is listed before the first search";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.FirstSearchTimer()->isActive(); }, 2000));
}

TEST_F(CountryFixture, FirstSearchListsTheProgramLanguageInRomanisedOrder)
{
    {
        TfmIntlCountry frame(nullptr, store.get());
        WaitForFirstSearch(frame);
        // Sorted by fsAllPinHZ: agenting, meiguo, yamaijia, zhongguo. Insertion order would put 中国
        // first.
        EXPECT_EQ(Rows(frame), (QStringList{"阿根廷/54", "美国/1", "牙买加/1", "中国/86"}));
        EXPECT_EQ(frame.CountryList()->verticalHeader()->defaultSectionSize(), 24);
    }
    testsupport::LanguageScope english(QStringLiteral("en"));
    TfmIntlCountry frame(nullptr, store.get());
    WaitForFirstSearch(frame);
    // '50%off' comes last because its sort key is Zzz, though its name would sort first.
    EXPECT_EQ(Rows(frame), (QStringList{"China/86", "Jamaica/1", "50%off/999"}));
}

TEST_F(CountryFixture, SearchButtonTrimsAndDropsPercentSigns)
{
    testsupport::LanguageScope english(QStringLiteral("en"));
    TfmIntlCountry frame(nullptr, store.get());
    WaitForFirstSearch(frame);
    EXPECT_EQ(frame.SearchEdit()->maxLength(), 30);
    EXPECT_EQ(frame.SearchButton()->text(), LoadResText(429));
    const struct {
        const char* typed;
        QStringList rows;
    } cases[] = {
        {"  jam ", {"Jamaica/1"}},
        {"%%50%", {"50%off/999"}},
        {"a", {"China/86", "Jamaica/1"}},
        {"x\" OR 1=1 --", {}},
        {"", {"China/86", "Jamaica/1", "50%off/999"}},
    };
    // "%%50%" is searched as "50". The text with the quote finds nothing, so it is matched as
    // plain text and doesn't become part of the SQL. An empty search lists the three English rows.
    for (const auto& c : cases) {
        frame.SearchEdit()->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(frame.SearchButton(), Qt::LeftButton);
        EXPECT_EQ(Rows(frame), c.rows) << c.typed;
    }
}

TEST_F(CountryFixture, SelectingGivesTrimmedHeadCodesAndDoubleClickHasNoSender)
{
    TfmIntlCountry frame(nullptr, store.get());
    QStringList events;
    frame.OnSelect = [&](QObject* sender, const QString& code, const QString& head) {
        events << QStringLiteral("%1 %2 [%3]").arg(sender == &frame ? "frame" : sender ? "?" : "null", code, head);
    };
    frame.show();
    WaitForFirstSearch(frame);
    EXPECT_EQ(frame.SelectedIntlCode(), QStringLiteral("86"));
    EXPECT_TRUE(frame.SelectedHeadCode().isEmpty());
    QTableWidget* view = frame.CountryList();
    // Row 2 has head code ' 876 ', reported as [876]; row 1 has ' null ', reported as [].
    for (int row : {2, 1}) {
        const QPoint at = view->visualItemRect(view->item(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    const QPoint at = view->visualItemRect(view->item(1, 1)).center();
    // Press and release come before the double click, as from a real mouse. They add no event; the
    // double click adds the one with a null sender.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(events, (QStringList{"frame 1 [876]", "frame 1 []", "null 1 []"}))
        << "a click on the code cell of the chosen row selects nothing new";

    events.clear();
    frame.Search(QString(), 2052);
    EXPECT_TRUE(events.isEmpty()) << "emptying the list selects nothing";
    // The code stays at the last choice and doesn't fall back to the initial 86.
    EXPECT_EQ(frame.SelectedIntlCode(), QStringLiteral("1"));
}

TEST(CountryList, WithoutAStoreTheListStaysAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    for (const QString& missing : {path, dir.filePath(QStringLiteral("none.db"))}) {
        TIntlMobileStore store(missing);
        TfmIntlCountry frame(nullptr, &store);
        // Planted before the timer fires, so a search that cleared the list before finding the
        // store unusable would lose the row.
        frame.CountryList()->setRowCount(1);
        frame.CountryList()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("kept")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.FirstSearchTimer()->isActive(); }, 2000));
        frame.Search(QStringLiteral("a"), 1033);
        EXPECT_EQ(frame.CountryList()->rowCount(), 1);
        EXPECT_EQ(frame.CountryList()->item(0, 0)->text(), QStringLiteral("kept"));
    }
}

TEST_F(CountryFixture, DialogShowsTheSelectionAndOkWithoutOneGives86)
{
    testsupport::ModalDriver driver;
    {
        TfrmIntlCountry dialog(nullptr, store.get());
        EXPECT_EQ(dialog.OkButton()->text(), LoadResText(100));
        EXPECT_EQ(dialog.ChosenCaption()->text(), LoadResText(710));
        dialog.BuildTitleBar();
        EXPECT_EQ(dialog.TitleLabel()->text(), LoadResText(711));
        // Set up before exec(), which blocks until the dialog ends.
        driver.AnswerWith<TfrmIntlCountry>([](TfrmIntlCountry& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); });
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_EQ(dialog.GetIntlCode(), QStringLiteral("86"));
        EXPECT_TRUE(dialog.GetHeadCode().isEmpty());
        EXPECT_EQ(dialog.ChosenCodeLabel()->text(), QStringLiteral("86"));
    }
    TfrmIntlCountry dialog(nullptr, store.get());
    driver.AnswerWith<TfrmIntlCountry>([](TfrmIntlCountry& d) {
        // Four is the number of fnLang 0 rows; clicking earlier would find no row 2.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.CountryFrame()->CountryList()->rowCount() == 4; }, 2000));
        QTableWidget* view = d.CountryFrame()->CountryList();
        const QPoint at = view->visualItemRect(view->item(2, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(d.ChosenCodeLabel()->text(), QStringLiteral("1"));
        EXPECT_TRUE(d.isVisible()) << "a single click only chooses";
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.GetIntlCode(), QStringLiteral("1"));
    EXPECT_EQ(dialog.GetHeadCode(), QStringLiteral("876"));
}

}  // namespace
