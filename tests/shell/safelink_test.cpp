/*
 * Feeds link texts to OpenSafeLink and checks two things at once: what it returns and which URLs
 * reach the opener. Each table row pairs a text with the encoded URL the opener should get, or
 * with nullptr when nothing may be opened. The RecordingOpener made at the start of each test
 * collects those URLs in `opened`. A separate test makes the recorder answer false, to see that
 * answer come back as the function's result.
 */
#include "shell/links/safelink.h"
#include "tests/common/casename.h"
#include "tests/common/recordingopener.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LinkCase {
    const char* text;
    const char* opened;  // nullptr: refused
};

class SafeLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SafeLink, OpensOnlySafeForms)
{
    // Nothing hands the recorder to OpenSafeLink, so it has to be alive before the call for the
    // URL to land in `opened`.
    testsupport::RecordingOpener opener;
    const LinkCase c = GetParam();
    const bool result = OpenSafeLink(QString::fromUtf8(c.text));
    // A refusal needs both halves, false returned and nothing passed on. The message calls front()
    // only when the check has failed, so never on an empty list.
    if (!c.opened) {
        EXPECT_FALSE(result);
        EXPECT_TRUE(opener.opened.empty()) << opener.opened.front().toString().toStdString();
        return;
    }
    EXPECT_TRUE(result);
    // ASSERT, not EXPECT: front() on an empty list would be undefined.
    ASSERT_EQ(opener.opened.size(), 1u);
    // The encoded form shows what toString() could hide: the `#` in `tel:*31#10086` must arrive as
    // %23, part of the number and not the start of a fragment.
    EXPECT_EQ(opener.opened.front().toEncoded().toStdString(), c.opened);
}

// A mailto query is dropped and the bare address opened, but an escaped `%3F` belongs to the
// address and gets the whole link refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeLink,
    ::testing::Values(
        LinkCase{"http://example.com/a?b=1&c=2#top", "http://example.com/a?b=1&c=2#top"},
        LinkCase{"https://example.com", "https://example.com"},
        LinkCase{"  https://example.com/x  ", "https://example.com/x"},
        LinkCase{"HTTPS://Example.COM/Path", "https://example.com/Path"},
        LinkCase{"HtTp://example.com", "http://example.com"},
        LinkCase{"https://例子.中国/路径", "https://xn--fsqu00a.xn--fiqs8s/%E8%B7%AF%E5%BE%84"},
        LinkCase{"www.example.com/news", "http://www.example.com/news"},
        LinkCase{"WWW.example.com", "http://www.example.com"},
        LinkCase{"mailto:bob@example.com", "mailto:bob@example.com"},
        LinkCase{"mailto:bob@example.com?subject=hi&attach=/etc/passwd", "mailto:bob@example.com"},
        LinkCase{"MAILTO:bob.smith+cards@mail.example.com#x", "mailto:bob.smith%2Bcards@mail.example.com"},
        LinkCase{"mailto:bob%40x@example.com", nullptr},
        LinkCase{"mailto:bob@example.com,eve@example.com", "mailto:bob@example.com,eve@example.com"},
        LinkCase{"mailto:bob@example.com,eve", nullptr}, LinkCase{"mailto:.bob@example.com", nullptr},
        LinkCase{"mailto:bob..smith@example.com", nullptr},
        LinkCase{"mailto:bob@example.com%0ABcc:eve@example.com", nullptr}, LinkCase{"mailto:?body=hello", nullptr},
        LinkCase{"mailto:bob", nullptr}, LinkCase{"mailto:bob@-example.com", nullptr},
        LinkCase{"tel:+86 (10) 1234-5678", "tel:+861012345678"}, LinkCase{"TEL:010.8888", "tel:0108888"},
        LinkCase{"fax:12345", "fax:12345"}, LinkCase{"tel:*31#10086", "tel:*31%2310086"}, LinkCase{"tel:12a3", nullptr},
        LinkCase{"tel:123;ext=9", nullptr}, LinkCase{"tel:", nullptr}, LinkCase{"javascript:alert(1)", nullptr},
        LinkCase{"JavaScript:alert(document.cookie)", nullptr}, LinkCase{" javascript:alert(1)", nullptr},
        LinkCase{"java\tscript:alert(1)", nullptr}, LinkCase{"file:///etc/passwd", nullptr},
        LinkCase{"FILE:///home", nullptr}, LinkCase{"data:text/html,<script>alert(1)</script>", nullptr},
        LinkCase{"vbscript:x", nullptr}, LinkCase{"smb://server/share", nullptr},
        LinkCase{"ftp://example.com/file", nullptr}, LinkCase{"/usr/bin/xterm", nullptr},
        LinkCase{"../../etc/passwd", nullptr}, LinkCase{"example.com/page", nullptr}, LinkCase{"", nullptr},
        LinkCase{"http:/example.com", nullptr}, LinkCase{"http://", nullptr}, LinkCase{"https://exa mple.com", nullptr},
        LinkCase{":http://example.com", nullptr},
        // What web pages tried: files for the mail client to attach, other schemes.
        LinkCase{"mailto:bob@example.com?attachment=~/.ssh/id_rsa", "mailto:bob@example.com"},
        LinkCase{"mailto:bob@example.com?body=file:///etc/passwd&subject=x", "mailto:bob@example.com"},
        LinkCase{"mailto:bob@example.com%3Fattach=/etc/passwd", nullptr},
        LinkCase{"mailto:bob@example.com%3fattach%3d%2fetc%2fpasswd", nullptr},
        LinkCase{"mailto:?to=bob@example.com&attach=/etc/passwd", nullptr}, LinkCase{"ssh://user@host", nullptr},
        LinkCase{"tesvoffice-custom:run", nullptr}),
    [](const ::testing::TestParamInfo<LinkCase>& info) {
        // Test names must be unique within the suite. The index keeps apart texts such as
        // `javascript:alert(1)` and the same with a leading space.
        return testsupport::CaseName(std::to_string(info.index) + " " + info.param.text);
    });

TEST(SafeLinkOpener, ReportsWhatTheOpenerAnswers)
{
    testsupport::RecordingOpener opener;
    // The link is one the table accepts, so false can only come from the opener; the count below
    // proves it was asked.
    opener.answer = false;
    EXPECT_FALSE(OpenSafeLink(QStringLiteral("https://example.com")));
    EXPECT_EQ(opener.opened.size(), 1u);
}

}  // namespace
