/*
 * Checks that IdFileName returns plain ids unchanged and replaces the others by the 32 hex digits
 * of their MD5, so that the result can serve as a file name.
 */
#include "core/base/idfilename.h"

#include <gtest/gtest.h>

namespace {

TEST(IdFileName, PlainIdsStayAndEverythingElseBecomesItsMd5)
{
    const QString id64(64, QLatin1Char('a'));
    const struct {
        QString id;
        QString expected;
    } cases[] = {
        {"u123", "u123"},
        {"A-b_c.9", "A-b_c.9"},
        {id64, id64},
        {id64 + "a", "c743a45e0d2e6a95cb859adae0248435"},
        {"../x", "c5af1e9093f9db20e7e0470c14295da4"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral("张三"), "615db57aa314529aaa0fbe95b3e95bd3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdFileName(c.id), c.expected) << c.id.toStdString();
    // Single dots are plain but doubled ones are not: "a..b" is hashed although "A-b_c.9" stays as
    // it is.
    for (const QString bad : {"..", "a..b", "a/b", "a\\b", "/etc/passwd", "x\n", "a b", "c:"}) {
        const QString name = IdFileName(bad);
        EXPECT_EQ(name.size(), 32) << bad.toStdString();
        EXPECT_FALSE(name.contains('/'));
    }
}

}  // namespace
