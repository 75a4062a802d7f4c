/*
 * Checks a table of texts against the names CaseName gives them: a run of other characters becomes
 * one underscore, none at the ends, and "Case" leads where only digits or nothing would remain.
 */
#include "tests/common/casename.h"

#include <gtest/gtest.h>

TEST(CaseName, KeepsLettersAndDigitsJoinsTheRestAndNeverGivesDigitsAlone)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"handshake 123456", "handshake_123456"},
        {"first login, 45-char user id", "first_login_45_char_user_id"},
        {"  padded  ", "padded"},
        {"\x93\x5F\xE4", "x93_xE4"},
        {"01234567", "Case01234567"},
        {"", "Case"},
        {"--", "Case"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::CaseName(c.text), c.name) << c.text;
}
