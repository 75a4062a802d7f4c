/*
 * Runs FillLiteral over a table of formats and values and compares the filled text, with the
 * weight on values that themselves look like placeholders.
 */
#include "core/text/fillliteral.h"

#include <gtest/gtest.h>

namespace fillliteraltest {

struct FillCase {
    const char* name;
    QString format;
    QStringList values;
    QString filled;
};

// Values come from other people (group and member names): whatever they hold is shown as it
// is and never changes where the later values go.
TEST(FillLiteral, FillsEachPlaceholderInOrderWithTheValueAsItIs)
{
    // Filling must go on behind the inserted value. With "[%s] %s" and "100%s", a new search from
    // the start would find the mark inside the first value and give "[100x] %s". Marks without a
    // value become empty, and values without a mark are ignored.
    const FillCase cases[] = {
        {"one value", QStringLiteral("删除 [ %s ]?"), {QStringLiteral("销售部")}, QStringLiteral("删除 [ 销售部 ]?")},
        {"two in order",
         QStringLiteral("%s of %s"),
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("a of b")},
        {"a value holding the mark",
         QStringLiteral("[%s] %s"),
         {QStringLiteral("100%s"), QStringLiteral("x")},
         QStringLiteral("[100%s] x")},
        {"a value holding a Qt argument", QStringLiteral("%s"), {QStringLiteral("%1 %2")}, QStringLiteral("%1 %2")},
        {"fewer values than marks", QStringLiteral("%s and %s"), {QStringLiteral("a")}, QStringLiteral("a and ")},
        {"more values than marks",
         QStringLiteral("only %s"),
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("only a")},
        {"no mark", QStringLiteral("plain"), {QStringLiteral("a")}, QStringLiteral("plain")},
        {"a %d is no mark", QStringLiteral("%d: %s"), {QStringLiteral("a")}, QStringLiteral("%d: a")},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(FillLiteral(c.format, c.values), c.filled) << c.name;
}

}  // namespace fillliteraltest
