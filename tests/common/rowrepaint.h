#pragma once
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testsupport {

// One field a list row draws, and how a test changes it in the row's data.
struct TRowFieldChange {
    const char* field;
    std::function<void()> change;
};

// For a delegate that keeps its rows as painted and paints a row again only when what it keys
// the kept picture by has changed: after each change the row, painted again by the list's own
// delegate, differs from before and looks as a fresh delegate paints it. A field the row draws
// but the key leaves out fails here, since its row keeps the old pixels. List every field the
// row draws, one change each.
inline void ExpectEachFieldRepaints(const std::function<QImage()>& paintKept, const std::function<QImage()>& paintFresh,
                                    const std::vector<TRowFieldChange>& changes)
{
    for (const TRowFieldChange& c : changes) {
        SCOPED_TRACE(c.field);
        const QImage before = paintKept();
        ASSERT_FALSE(before.isNull());
        c.change();
        const QImage after = paintKept();
        EXPECT_NE(after, before) << "the row kept its pixels after its " << c.field << " changed";
        EXPECT_EQ(after, paintFresh()) << "the kept row differs from a fresh paint after its " << c.field << " changed";
    }
}

}  // namespace testsupport
