/*
 * Tests TIntlMobileStore on a small database built from SQL for each fixture test, with rules
 * picked to reach the special cases of the number check. A number becomes "00code-number" or
 * "00code-area-number", or an empty string when refused. Other tests cover area code modes, the
 * country search, and a database file that is missing, damaged or appears later.
 */
#include "core/store/intlmobilestore.h"

#include "tests/common/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A rule is a list of items split by ";". An item reads "prefix,length", with an optional area
// code length and ":" in front, and the length counts the digits after the area code. So "13,11"
// wants 11 digits starting with 13, and "2:5,7" a two-digit area code, then seven digits starting
// with 5. An empty prefix fits any number. The second row of code 7 has no comma on purpose, and
// the spaces in ' 0,00 ' must not stop the trunk prefixes from matching.
const char* const kFixtureSql = R"SQL(
CREATE TABLE tblcountry (fsIntCode TEXT, fsHeadCode TEXT, fsRule TEXT, fnAreaCode INTEGER, fsTrunkCode TEXT);
CREATE TABLE tblcountryname (fsName TEXT, fsIntCode TEXT, fsHeadCode TEXT, fsAllPinHZ TEXT, fnLang INTEGER);
CREATE TABLE tblareacode (fsIntCode TEXT, fsHeadCode TEXT, fsAreaCode TEXT);
INSERT INTO tblcountry VALUES
  ('86', '', '13,11;15,11;18,11', 0, '0'),
  ('7', '', '9,10', 0, ''),
  ('7', '', '10', 0, ''),
  ('55', '', '9,10', 0, ''),
  ('52', '', ',10', 0, ''),
  ('44', '', '7,10', 0, ' 0,00 '),
  ('1', '876', '876,7', 0, ''),
  ('1', '684', '684,7', 0, ''),
  ('49', '', '2:,7', 1, '0'),
  ('49', '', '3:,6', 0, '0'),
  ('62', '', ',9;2:5,7', 1, ''),
  ('61', '', ',9', 1, ''),
  ('54', '', '2:,8;1:,9', 1, '0'),
  ('33', '', '1234567890,12', 0, ''),
  ('20', '', '1,10', 2, '');
INSERT INTO tblareacode VALUES
  ('49', '', '30'), ('49', '', '301'),
  ('62', '', ''), ('62', '', '21'),
  ('61', '', '2'),
  ('54', '', '11'), ('54', '', '1');
INSERT INTO tblcountryname VALUES
  ('中国', '86', '', 'zhongguo', 0),
  ('美国', '1', '', 'meiguo', 0),
  ('牙买加', '1', '876', 'yamaijia', 0),
  ('China', '86', '', 'China', 1),
  ('United States', '1', 'null', 'United States', 1),
  ('Test_%''"Land', '99', '', 'Zeta', 1),
  ('Jamaica', '1', '876', 'Jamaica', 1);
)SQL";

class IntlMobileStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("intlmobile.db"));
        // The SQL goes to the sqlite3 tool on its standard input, so the database is made without
        // the code under test.
        const auto r = testsupport::Run(QStringLiteral("sqlite3"), {path_}, kFixtureSql);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    QTemporaryDir dir_;
    QString path_;
};

TEST_F(IntlMobileStoreTest, NormalizeFollowsTheCountryRules)
{
    TIntlMobileStore store(path_);
    // Two cases need a trace. For 49, 301234567 fits both as 30 with seven digits and as 301 with
    // six; the account takes 301. For 54, in 115123456789 area code 11 is followed by 51 but area
    // code 1 by 15; dropping that 15 leaves 1123456789, which is split into 11 and 23456789.
    const struct {
        QString code, head, number, account;
    } cases[] = {
        // digits only
        {"86", "", " 13800000000", ""},
        {"86", "", "+8613800000000", ""},
        {"86", "", "1380000000a", ""},
        // no rows, or a rule without "," among the rows: accepted as typed
        {"999", "", "5", "00999-5"},
        {"999", "", "", "00999-"},
        {"7", "", "123", "007-123"},
        // prefix and length
        {"86", "", "13800000000", "0086-13800000000"},
        {"86", "", "18800000000", "0086-18800000000"},
        {"86", "", "12800000000", ""},
        {"86", "", "1380000000", ""},
        {"86", "", "013800000000", "0086-13800000000"},
        // leading 9 and 1 removed only for 54 and 52
        {"55", "", "9123456789", "0055-9123456789"},
        {"52", "", "15512345678", "0052-5512345678"},
        {"52", "", "5512345678", "0052-5512345678"},
        // trunk prefixes "0,00": the last one is tried first
        {"44", "", "007123456789", "0044-7123456789"},
        {"44", "", "07123456789", "0044-7123456789"},
        {"44", "", "7123456789", "0044-7123456789"},
        // head codes narrow the rows
        {"1", "876", "8761234", "001-8761234"},
        {"1", "684", "8761234", ""},
        {"1", "", "8761234", "001-8761234"},
        // area codes; a later rule's match replaces an earlier one
        {"49", "", "0301234567", "0049-301-234567"},
        {"49", "", "302345678", "0049-30-2345678"},
        {"49", "", "401234567", ""},
        // an item without area length needs the empty area code
        {"62", "", "123456789", "0062--123456789"},
        {"62", "", "215123456", "0062-21-5123456"},
        {"61", "", "123456789", ""},
        // 54: leading 9, trunk 0, "15" after a known area code; "11" without "15" passed over
        {"54", "", "9111512345678", "0054-11-12345678"},
        {"54", "", "0111512345678", "0054-11-12345678"},
        {"54", "", "115123456789", "0054-11-23456789"},
        {"54", "", "1112345678", "0054-11-12345678"},
        {"54", "", "11123456789", ""},
        // area-code modes are OR-ed: any mode but 0 reads area codes, and none are listed
        {"20", "", "1234567890", ""},
        // overlong item parts and numbers are refused, never cut
        {"33", "", "123456789012", ""},
        {"999", "", QString(127, u'7'), "00999-" + QString(127, u'7')},
        {"999", "", QString(128, u'7'), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.NormalizeIntlMobile(c.code, c.head, c.number), c.account)
            << c.code.toStdString() << "/" << c.head.toStdString() << " " << c.number.toStdString();
}

TEST_F(IntlMobileStoreTest, AreaCodeModeOfTheFirstRow)
{
    TIntlMobileStore store(path_);
    EXPECT_EQ(store.GetAreaCodeMode("54", ""), 1);
    // Code 49 has two rows, with modes 1 and 0; the first one decides.
    EXPECT_EQ(store.GetAreaCodeMode("49", ""), 1);
    EXPECT_EQ(store.GetAreaCodeMode("86", ""), 0);
    EXPECT_EQ(store.GetAreaCodeMode("20", ""), 2);
    EXPECT_EQ(store.GetAreaCodeMode("999", ""), 0);
    EXPECT_EQ(store.GetAreaCodeMode("1", "876"), 0);
    // The head code is compared as plain text. Read as SQL, it would match rows and give a mode
    // other than 0.
    EXPECT_EQ(store.GetAreaCodeMode("54", "x' OR 1=1 --"), 0);
}

QStringList Names(const std::optional<std::vector<tagIntlCountryParam>>& rows)
{
    QStringList names;
    // value() throws when the search failed, so a failure cannot pass for an empty list.
    for (const auto& row : rows.value())
        names << row.name;
    return names;
}

TEST_F(IntlMobileStoreTest, SearchFindsOnlyLiteralTextOfTheLanguage)
{
    TIntlMobileStore store(path_);
    const auto all = store.Search("", 2052);
    ASSERT_TRUE(all);
    // Rows come in the order of fsAllPinHZ, not of the name: meiguo, yamaijia, zhongguo. Likewise
    // "Test_" follows "United States" below because its sort text is Zeta.
    EXPECT_EQ(Names(all), (QStringList{"美国", "牙买加", "中国"}));
    EXPECT_EQ(all->at(1).intlCode, "1");
    EXPECT_EQ(all->at(1).headCode, "876");

    // The text is looked for in names and also in codes, as "86" shows, and "unit" finds a name
    // regardless of case. Wildcards, quotes and backslashes count as ordinary characters: "%"
    // finds the one name that contains it, not all rows. Language 1042 has no rows and gives an
    // empty list, which differs from a failed search.
    const struct {
        QString text;
        int language;
        QStringList names;
    } cases[] = {
        {"", 1033, {"China", "Jamaica", "United States", "Test_%'\"Land"}},
        {"86", 1033, {"China"}},
        {"unit", 1033, {"United States"}},
        {"jama", 1033, {"Jamaica"}},
        {"国", 2052, {"美国", "中国"}},
        {"%", 1033, {"Test_%'\"Land"}},
        {"_", 1033, {"Test_%'\"Land"}},
        {"'", 1033, {"Test_%'\"Land"}},
        {"\"", 1033, {"Test_%'\"Land"}},
        {"\\", 1033, {}},
        {"x\" OR 1=1 --", 1033, {}},
        {"%\" OR \"\"=\"", 1033, {}},
        {"", 1042, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(store.Search(c.text, c.language)), c.names) << c.text.toStdString();
}

TEST(IntlMobileStoreUnavailable, MissingOrDamagedFileAcceptsDigits)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.db");
    const QString damaged = dir.filePath("damaged.db");
    ASSERT_TRUE(testsupport::WriteFile(damaged, QByteArray(4096, 'x')));
    for (const QString& path : {missing, damaged}) {
        SCOPED_TRACE(path.toStdString());
        TIntlMobileStore store(path);
        // The rules of 86 would refuse a single digit; with no readable database only the digit
        // check is left, so "1 2" still fails.
        EXPECT_EQ(store.NormalizeIntlMobile("86", "", "1"), "0086-1");
        EXPECT_EQ(store.NormalizeIntlMobile("54", "x", "91115"), "0054-91115");
        EXPECT_EQ(store.NormalizeIntlMobile("86", "", "1 2"), "");
        EXPECT_EQ(store.GetAreaCodeMode("54", ""), 0);
        EXPECT_FALSE(store.Search("", 2052));
    }
    // A failed open must leave the disk as it was: no new file at the missing path and no changed
    // byte in the damaged one.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(testsupport::ReadFile(damaged), QByteArray(4096, 'x'));
}

TEST_F(IntlMobileStoreTest, FailedOpenIsTriedAgain)
{
    const QString later = dir_.filePath(QStringLiteral("later.db"));
    TIntlMobileStore store(later);
    // Accepted only because no rules can be read yet. After the copy the same store object refuses
    // "12", as 86 wants 11 digits, so the earlier failure was not remembered.
    EXPECT_EQ(store.NormalizeIntlMobile("86", "", "12"), "0086-12");
    ASSERT_TRUE(QFile::copy(path_, later));
    EXPECT_EQ(store.NormalizeIntlMobile("86", "", "12"), "");
    EXPECT_EQ(store.GetAreaCodeMode("54", ""), 1);
}

}  // namespace
