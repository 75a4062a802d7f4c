// The desktop keyring against a Secret Service. keyring-session.sh puts each case on a
// private session bus: SecretServiceKeyring with gnome-keyring-daemon unlocked on it,
// FreshDesktopKeyring with a service that has no keyring yet and prompts for one,
// NoSecretService with nothing that keeps secrets. secret-tool, a separate client of the same
// service, checks that the entries are really there.
#include "core/keyring/desktopkeyring.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Takes TDesktopKeyring through writing, reading, replacing and deleting passwords by account
// number. Each fixture's SetUp compares TESV_KEYRING_MODE with its own session name, so a run in
// one session skips the tests of the other two. A new TDesktopKeyring object plays a restarted
// program: what one object wrote, a later one must find, which an object's own memory could not
// provide. LookUpElsewhere goes round the class and asks the service by the same server and user
// pair.
const QString kService = QStringLiteral("tesvoffice");

// GTEST_SKIP returns from this helper only, not from the SetUp that calls it, so anything added to
// a SetUp after the call would still run. With the variable unset no mode matches and the test is
// skipped.
void SkipOutsideItsSession(const char* mode)
{
    if (qEnvironmentVariable("TESV_KEYRING_MODE") != QLatin1String(mode))
        GTEST_SKIP() << "runs under tests/keyring/keyring-session.sh " << mode;
}

// The entry of `key` as another client of the service reads it; empty when there is none.
std::optional<QString> LookUpElsewhere(const QString& key)
{
    const auto r = testsupport::Run(QStringLiteral("secret-tool"), {"lookup", "server", kService, "user", key});
    // Any non-zero exit counts as no entry. The first test finds the password through this same
    // call before it expects nullopt, which shows that the lookup itself works there.
    if (r.exitCode != 0)
        return std::nullopt;
    // The output is not trimmed, so even an added line break would fail the comparison.
    return QString::fromUtf8(r.out);
}

class SecretServiceKeyring : public ::testing::Test {
protected:
    void SetUp() override { SkipOutsideItsSession("service"); }
};

TEST_F(SecretServiceKeyring, APasswordOutlivesItsKeyringObjectAndIsReallyInTheService)
{
    // Umlaut, dollar, quotes, backslash, blank and Chinese characters: a loss in encoding or
    // quoting anywhere on the way would change the text.
    const QString password = QStringLiteral("pä$s \"1\"\\ 密码");
    {
        // The block destroys the writing object before the reading one is made.
        TDesktopKeyring keyring;
        ASSERT_TRUE(keyring.WritePassword(QStringLiteral("10001"), password));
    }
    TDesktopKeyring restarted;
    EXPECT_EQ(restarted.ReadPassword(QStringLiteral("10001")), std::optional<QString>(password));
    EXPECT_EQ(LookUpElsewhere(QStringLiteral("10001")), std::optional<QString>(password));
    EXPECT_EQ(restarted.ReadPassword(QStringLiteral("10002")), std::nullopt) << "another account has none";

    ASSERT_TRUE(restarted.WritePassword(QStringLiteral("10001"), QStringLiteral("new")));
    // A temporary object reads here, so the answer cannot come from something `restarted`
    // remembers of its own write.
    EXPECT_EQ(TDesktopKeyring().ReadPassword(QStringLiteral("10001")), std::optional<QString>(QStringLiteral("new")))
        << "a second write replaces the entry";

    EXPECT_TRUE(restarted.DeletePassword(QStringLiteral("10001")));
    EXPECT_EQ(TDesktopKeyring().ReadPassword(QStringLiteral("10001")), std::nullopt);
    EXPECT_EQ(LookUpElsewhere(QStringLiteral("10001")), std::nullopt);
    EXPECT_TRUE(restarted.DeletePassword(QStringLiteral("10001"))) << "deleting what is gone succeeds";
}

TEST_F(SecretServiceKeyring, AnEntryStoredByAnotherClientIsRead)
{
    // secret-tool takes the secret from standard input, so it is passed apart from the arguments.
    // The other test of this session never uses 10003, so no entry it left can satisfy the read.
    const auto stored = testsupport::Run(QStringLiteral("secret-tool"),
                                         {"store", "--label=tesvoffice", "xdg:schema", "org.qt.keychain", "server",
                                          kService, "user", "10003", "type", "plaintext"},
                                         "from outside");
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(TDesktopKeyring().ReadPassword(QStringLiteral("10003")),
              std::optional<QString>(QStringLiteral("from outside")));
}

class FreshDesktopKeyring : public ::testing::Test {
protected:
    void SetUp() override { SkipOutsideItsSession("fresh"); }
    // Call it before the operation that raises the prompt. A failed ASSERT ends only this helper;
    // the calling test goes on.
    static void AnswerNextPrompt(const QByteArray& answer)
    {
        ASSERT_TRUE(testsupport::WriteFile(qEnvironmentVariable("TESV_PROMPT_ANSWERS"), answer + '\n'));
    }
    // The answers of the prompts the service has shown so far.
    static QStringList PromptsShown()
    {
        // Skipping empty parts drops the piece after the last line break, and an empty log gives
        // an empty list.
        return QString::fromUtf8(testsupport::ReadFile(qEnvironmentVariable("TESV_PROMPT_LOG")))
            .split(u'\n', Qt::SkipEmptyParts);
    }
};

// The three blocks are one test because each needs what the previous one left in the service. The
// prompt log grows along with them: "dismiss", then "dismiss" and "create", then still two lines.
TEST_F(FreshDesktopKeyring, TheKeyringTheUserCreatesIsUsedAndACancelledPromptIsNotRaisedAgain)
{
    {
        SCOPED_TRACE("the user cancels the new keyring's prompt");
        // One object serves the whole block, as the cancellation is remembered per object: the new
        // one in the next block raises a prompt again.
        TDesktopKeyring run;
        AnswerNextPrompt("dismiss");
        EXPECT_FALSE(run.WritePassword(QStringLiteral("10001"), QStringLiteral("pw")));
        EXPECT_EQ(PromptsShown(), QStringList{"dismiss"});
        EXPECT_FALSE(run.WritePassword(QStringLiteral("10001"), QStringLiteral("pw")));
        EXPECT_EQ(run.ReadPassword(QStringLiteral("10001")), std::nullopt);
        // Deleting reports success even without a keyring, since no entry is left behind either
        // way.
        EXPECT_TRUE(run.DeletePassword(QStringLiteral("10001")));
        EXPECT_EQ(PromptsShown(), QStringList{"dismiss"}) << "not asked again in the same run";
    }
    const QString password = QStringLiteral("pä$s 密码");
    {
        SCOPED_TRACE("the next run asks again and the user creates a keyring");
        TDesktopKeyring run;
        // No answer is set before this write, yet "create" is expected in the log: the earlier
        // "dismiss" held for one prompt only.
        EXPECT_TRUE(run.WritePassword(QStringLiteral("10001"), password));
        EXPECT_EQ(PromptsShown(), (QStringList{"dismiss", "create"}));
    }
    {
        SCOPED_TRACE("a restarted client finds it in the new default keyring");
        TDesktopKeyring run;
        EXPECT_EQ(run.ReadPassword(QStringLiteral("10001")), std::optional<QString>(password));
        EXPECT_TRUE(run.WritePassword(QStringLiteral("10002"), QStringLiteral("second")));
        EXPECT_EQ(TDesktopKeyring().ReadPassword(QStringLiteral("10002")),
                  std::optional<QString>(QStringLiteral("second")));
        EXPECT_TRUE(run.DeletePassword(QStringLiteral("10001")));
        EXPECT_EQ(TDesktopKeyring().ReadPassword(QStringLiteral("10001")), std::nullopt);
        EXPECT_EQ(PromptsShown().size(), 2) << "the default keyring is there now: no new prompt";
    }
}

class NoSecretService : public ::testing::Test {
protected:
    void SetUp() override { SkipOutsideItsSession("none"); }
};

// The read on the same object shows that a refused write leaves no copy in memory to be handed out
// as if it were stored.
TEST_F(NoSecretService, NothingIsStoredAndNothingIsFound)
{
    TDesktopKeyring keyring;
    EXPECT_FALSE(keyring.WritePassword(QStringLiteral("10001"), QStringLiteral("pw")));
    EXPECT_EQ(keyring.ReadPassword(QStringLiteral("10001")), std::nullopt);
    EXPECT_EQ(TDesktopKeyring().ReadPassword(QStringLiteral("10001")), std::nullopt);
}

}  // namespace
