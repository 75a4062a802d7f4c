#include "service/base/methodof.h"
#include "tests/common/fakehttptransport.h"

#include <gtest/gtest.h>

namespace {

class TAnyPathMethod : public TMethodOf<int> {
public:
    explicit TAnyPathMethod(const QString& path) : TMethodOf(path, QString()) {}
};

// What a method lets the transport do with its request when the connection closes unanswered.
TEST(MethodResend, OnlyReadsAndWritesThatSetAValueMayBeSentAgain)
{
    const struct {
        const char* path;
        HttpResend resend;
    } cases[] = {
        {"enumfold", HttpResend::IfUnanswered},
        {"viewcardremarknew", HttpResend::IfUnanswered},
        {"getuserinfo", HttpResend::IfUnanswered},
        {"enumfixgroupchat", HttpResend::IfUnanswered},  // a path the facades give a shared class
        {"setcardalias", HttpResend::IfUnanswered},
        {"updatecard_s", HttpResend::IfUnanswered},
        {"login", HttpResend::IfUnanswered},
        {"addcardremarknew", HttpResend::Never},
        {"createfold", HttpResend::Never},
        {"sendcard", HttpResend::Never},
        {"forwardcards", HttpResend::Never},
        {"uploadfile", HttpResend::Never},
        {"checkcompanydoc", HttpResend::Never},  // an approval moves the document on
        {"modifypass", HttpResend::Never},       // a second one no longer knows the old password
        {"deletecards_o", HttpResend::Never},
        {"sendpassauthcode", HttpResend::Never},  // mails the user each time
        {"Enumfold", HttpResend::Never},          // paths are exact
        {"", HttpResend::Never},
        {"nosuchmethod", HttpResend::Never},
    };
    testsupport::FakeHttpTransport http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        http.ClearCalls();
        http.PushText(R"({"returnCode":0})");
        TAnyPathMethod m(QString::fromLatin1(c.path));
        ASSERT_TRUE(m.Execute());
        ASSERT_EQ(http.Calls().size(), 1);
        EXPECT_EQ(http.Calls().at(0).resend, c.resend);
    }
}

}  // namespace
