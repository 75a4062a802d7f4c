/*
 * Checks the country database that ships with the program. The table layout and names are queried
 * through the sqlite3 tool, the rules are run against example numbers printed by a Python script,
 * and a few numbers are spelled out by hand. The free functions NormalizeIntlMobile and
 * GetAreaCodeMode are called here without a path.
 */
#include "core/base/paths.h"
#include "core/store/intlmobilestore.h"

#include "tests/common/testsupport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

QString ShippedStore()
{
    return ProgramDataFolder() + QStringLiteral("db/intlmobile.db");
}

// Runs one query in read-only mode, so a test cannot alter the shipped file. Trimming removes the
// newline that ends the tool's output, which lets results be compared directly.
QString Shell(const QString& sql)
{
    const auto r = testsupport::Run(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), ShippedStore(), sql});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).trimmed();
}

// A valid national number with two variants, more and less; the flags tell whether a variant is
// valid too.
struct Example {
    QString region, code, national, more, less;
    bool moreValid = false, lessValid = false;
};

std::vector<Example> LibphonenumberExamples()
{
    const auto r = testsupport::Run(testsupport::Python3(),
                                    {testsupport::SourcePath(QStringLiteral("tests/core/data/mobile_examples.py"))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<Example> examples;
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        // The script prints each flag right after its variant, so f[4] belongs to f[3] and f[6] to
        // f[5]. Lines with another number of fields are dropped.
        if (f.size() == 7)
            examples.push_back({f[0], f[1], f[2], f[3], f[5], f[4] == u"1", f[6] == u"1"});
    }
    return examples;
}

// The national number as the store's check sees it: 54 drops a leading 9, 52 a leading 1.
QString IntlMobileShippedExpected(const Example& e)
{
    QString w = e.national;
    if ((e.code == u"54" && w.startsWith(u'9')) || (e.code == u"52" && w.startsWith(u'1')))
        w.remove(0, 1);
    return QStringLiteral("00%1-%2").arg(e.code, w);
}

// "00code-area-number" read as "00code-areanumber".
QString WithoutAreaSeparator(const QString& account)
{
    // The examples do not say where an area code ends, so "0054-11-23456789" is compared as
    // "0054-1123456789". A refused, empty account stays empty and fails the comparison.
    const qsizetype first = account.indexOf(u'-');
    const qsizetype second = account.indexOf(u'-', first + 1);
    return second < 0 ? account : account.left(second) + account.mid(second + 1);
}

TEST(IntlMobileShipped, TablesHaveTheirColumnsAndEveryRegionFourNames)
{
    TESV_NEED_TOOL(QStringLiteral("sqlite3"));
    EXPECT_EQ(Shell("SELECT group_concat(name) FROM pragma_table_info('tblcountry')"),
              "fsIntCode,fsHeadCode,fsRule,fnAreaCode,fsTrunkCode");
    EXPECT_EQ(Shell("SELECT group_concat(name) FROM pragma_table_info('tblcountryname')"),
              "fsName,fsIntCode,fsHeadCode,fsAllPinHZ,fnLang");
    EXPECT_EQ(Shell("SELECT group_concat(name) FROM pragma_table_info('tblareacode')"),
              "fsIntCode,fsHeadCode,fsAreaCode");
    // Language 1 sets the count that the four languages must reach with both text columns filled.
    const QString regions = Shell("SELECT count(*) FROM tblcountryname WHERE fnLang=1");
    EXPECT_GT(regions.toInt(), 200);
    for (int lang = 0; lang < 4; ++lang) {
        EXPECT_EQ(Shell(QStringLiteral("SELECT count(*) FROM tblcountryname WHERE fnLang=%1 AND fsName<>'' "
                                       "AND fsAllPinHZ<>''")
                            .arg(lang)),
                  regions)
            << "language " << lang;
    }
    EXPECT_EQ(Shell("SELECT fsName FROM tblcountryname WHERE fsIntCode='86' ORDER BY fnLang"),
              "中国\nChina\n中國\n중국");
}

TEST(IntlMobileShipped, AcceptsLibphonenumberMobilesAndRefusesOtherLengths)
{
    const auto examples = LibphonenumberExamples();
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_GT(examples.size(), 200u);
    TSQLiteHelper db;
    ASSERT_EQ(db.OpenReadOnly(ShippedStore()), 0);
    for (const Example& e : examples) {
        SCOPED_TRACE((e.region + u' ' + e.code + u' ' + e.national).toStdString());
        EXPECT_EQ(WithoutAreaSeparator(NormalizeIntlMobile(e.code, {}, e.national)), IntlMobileShippedExpected(e));

        TSqlTable rules;
        ASSERT_EQ(db.GetTable("SELECT fsRule FROM tblcountry WHERE fsIntCode=?1", rules, {e.code}), 0);
        // A code without rule rows accepts digits of any length, so the variants can only be
        // refused where rows exist.
        if (rules.rows == 0)
            continue;
        if (!e.moreValid) {
            EXPECT_EQ(NormalizeIntlMobile(e.code, {}, e.more), "") << e.more.toStdString();
        }
        if (!e.lessValid) {
            EXPECT_EQ(NormalizeIntlMobile(e.code, {}, e.less), "") << e.less.toStdString();
        }
    }
}

TEST(IntlMobileShipped, AreaCodesOnlyWhereTheCheckUsesThem)
{
    EXPECT_EQ(GetAreaCodeMode("54", ""), 1);
    EXPECT_EQ(GetAreaCodeMode("86", ""), 0);
    EXPECT_EQ(GetAreaCodeMode("1", ""), 0);
    EXPECT_EQ(NormalizeIntlMobile("86", "", "13800000000"), "0086-13800000000");
    // The leading 9 goes first, leaving 111523456789; then the 15 behind area code 11 is dropped,
    // and 23456789 remains.
    EXPECT_EQ(NormalizeIntlMobile("54", "",
                                  "91115"
                                  "23456789"),
              "0054-11-23456789");
    // Here the trunk prefix 0 is removed instead of a 9, which leads to the same account.
    EXPECT_EQ(NormalizeIntlMobile("54", "", "0111523456789"), "0054-11-23456789");
}

}  // namespace
