/*
 * Turns free text into GoogleTest case names and reports parameterised cases that have only an
 * index. RegisterCaseNameCheck walks the suites GoogleTest knows and, on finding such cases,
 * registers one test that fails once for each. It must run after InitGoogleTest, which expands the
 * parameterised suites, and before RUN_ALL_TESTS.
 */
#include "tests/common/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace testsupport {
namespace {

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class CaseNameCheck : public ::testing::Test {
public:
    explicit CaseNameCheck(std::vector<std::string> unnamed) : unnamed_(std::move(unnamed)) {}
    void TestBody() override
    {
        for (const std::string& name : unnamed_)
            ADD_FAILURE() << name << " is named by its index: give INSTANTIATE_TEST_SUITE_P a name generator";
    }

private:
    std::vector<std::string> unnamed_;
};

}  // namespace

std::string CaseName(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and miss the comparison with
        // 0x80.
        const auto u = static_cast<unsigned char>(c);
        std::string piece;
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            piece = c;
        } else if (u >= 0x80) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", u);
            piece = hex;
        } else {
            gap = true;
            continue;
        }
        // A gap is written only once a kept character follows, so runs at either end vanish: "(a -
        // b)" gives "a_b".
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += piece;
    }
    // "50 %" shrinks to "50" and becomes "Case50"; a text with nothing kept becomes "Case".
    return AllDigits(name) || name.empty() ? "Case" + name : name;
}

void RegisterCaseNameCheck()
{
    std::vector<std::string> unnamed;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(j);
            const std::string_view name = test.name();
            // Without a slash, npos + 1 wraps to 0 and the whole name is tested.
            if (test.value_param() && AllDigits(name.substr(name.rfind('/') + 1)))
                unnamed.push_back(std::string(suite.name()) + "." + test.name());
        }
    }
    if (unnamed.empty())
        return;
    ::testing::RegisterTest("ParameterisedCases", "HaveNames", nullptr, nullptr, __FILE__, __LINE__,
                            [unnamed]() -> ::testing::Test* { return new CaseNameCheck(unnamed); });
}

}  // namespace testsupport
