/*
 * Checks the table of accounts that have logged in on this machine, tbuser. A save writes the row
 * of the logged-in user, keyed by user id, while later lookups go by the account text. The
 * password takes another path: it goes to the keyring under the user id, and the row keeps just
 * the flag that says it is remembered. The tests switch users with LogInAs, move the fixture's
 * clock to set save times, and read the raw columns through Shell.
 */
#include "core/base/globals.h"
#include "core/store/accountstore.h"
#include "tests/core/storefixture.h"

namespace {

class LocalStoreAccountTest : public LocalStoreFixture {};

// A keyring that refuses to store anything (no secret service on the desktop).
class RefusingKeyring final : public IKeyring {
public:
    // False is how a keyring reports that the password was not kept; the save must then clear the
    // remember flag.
    bool WritePassword(const QString&, const QString&) override { return false; }
    std::optional<QString> ReadPassword(const QString&) override { return std::nullopt; }
    bool DeletePassword(const QString&) override { return true; }
};

TEST_F(LocalStoreAccountTest, EmptyHistory)
{
    EXPECT_FALSE(DbUserGetLast().has_value());
    EXPECT_TRUE(DbUserList().isEmpty());
    EXPECT_EQ(DbUserGetTerminalNo("nobody"), 0u);
    EXPECT_EQ(DbUserGetPhoto("nobody"), QString());
    EXPECT_EQ(DbUserDelete("nobody"), 0);
}

TEST_F(LocalStoreAccountTest, ASecondSaveUpdatesTheOneRowAndMovesItFirst)
{
    EXPECT_EQ(DbUserSave("alice", "pw1", 0), 1);
    LogInAs("u2");
    // The list is ordered by save time, so the clock has to move between saves; otherwise the rows
    // would tie and their order would prove nothing.
    clock_.now = clock_.now.addSecs(10);
    EXPECT_EQ(DbUserSave("bob", "pw2", 0), 1);
    LogInAs("u1");
    clock_.now = clock_.now.addSecs(10);
    // The row belongs to u1, not to the text "alice": saving another account text under the same
    // user id replaces the old one and leaves two rows in all.
    EXPECT_EQ(DbUserSave("alice@example.com", "pw1", 0), 1);

    EXPECT_EQ(Shell("select count(*) from tbuser"), "2");
    const QList<tagLoginParam> list = DbUserList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].aid, "alice@example.com") << "the latest account text of u1 comes first";
    EXPECT_EQ(list[1].aid, "bob");
    EXPECT_EQ(Shell("select fsName||'|'||fsUserno||'|'||fsUsertype||'|'||fsTime from tbuser where fsID='u1'"),
              QStringLiteral("Name of u1|42|3|%1").arg(clock_.now.toMSecsSinceEpoch()));
    const auto last = DbUserGetLast();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->aid, "alice@example.com");
    EXPECT_EQ(last->usertype, 3);
}

TEST_F(LocalStoreAccountTest, SaveTimeIsServiceTime)
{
    // The offset is local time minus service time, so a clock 5000 ms ahead stores a value 5000
    // lower. It is a global and is set back to 0 before the check, so that it does not reach other
    // tests.
    g_ServerTimeOffsetMs = 5000;
    DbUserSave("alice", "", 0);
    g_ServerTimeOffsetMs = 0;
    EXPECT_EQ(Shell("select fsTime from tbuser"), QString::number(clock_.now.toMSecsSinceEpoch() - 5000));
}

TEST_F(LocalStoreAccountTest, RememberedPasswordLivesOnlyInTheKeyring)
{
    // Both kinds of quote are in the password, so it also has to survive the way to the keyring
    // unchanged.
    const QString secret = QStringLiteral("s3cret-\"pw'");
    DbUserSave("alice", secret, 1);
    EXPECT_EQ(keyring_.Entries().value("u1"), secret);
    EXPECT_EQ(Shell("select fsPassword||'|'||fsFlag from tbuser"), "|1");
    // Every byte the store wrote, its log too (the store holds its file locked while open).
    EXPECT_FALSE((testsupport::ReadFile(DbPath()) + testsupport::ReadFile(DbPath() + "-wal")).contains("s3cret"));
    EXPECT_EQ(DbUserGetLast()->password, secret);
    EXPECT_EQ(DbUserList().value(0).password, secret);

    DbUserSave("alice", secret, 0);
    EXPECT_FALSE(keyring_.Entries().contains("u1")) << "unticking forgets the password";
    EXPECT_EQ(DbUserGetLast()->password, QString());
    EXPECT_EQ(DbUserGetLast()->remember, 0);

    DbUserSave("alice", secret, 1);
    // The account is found whatever its case, but the keyring entry is still the one named by the
    // user id.
    EXPECT_EQ(DbUserDelete("ALICE"), 1);
    EXPECT_TRUE(keyring_.Entries().isEmpty()) << "removing the account removes its password";
}

TEST_F(LocalStoreAccountTest, WithoutAKeyringNothingIsRemembered)
{
    RefusingKeyring refusing;
    SetKeyring(&refusing);
    DbUserSave("alice", "pw", 1);
    // The flag asked for was 1; it reads back as 0 because the write was refused, so no login form
    // offers a password that cannot be read.
    EXPECT_EQ(DbUserGetLast()->remember, 0);
    EXPECT_EQ(Shell("select fsPassword||'|'||fsFlag from tbuser"), "|0");
}

TEST_F(LocalStoreAccountTest, AccountLookupsIgnoreCaseAndTakeQuotesLiterally)
{
    DbUserSave("Alice@Example.com", "", 0);
    LogInAs("u2");
    DbUserSave("a\"b' OR 1=1 --", "", 0);

    EXPECT_EQ(DbUserSetTerminalNo("alice@example.COM", 7u), 1);
    EXPECT_EQ(DbUserGetTerminalNo("ALICE@example.com"), 7u);
    EXPECT_EQ(DbUserSetPhoto("a\"b' OR 1=1 --", "cGhvdG8="), 1);
    EXPECT_EQ(DbUserGetPhoto("a\"b' OR 1=1 --"), "cGhvdG8=");
    EXPECT_EQ(DbUserGetPhoto("alice@example.com"), QString());
    // A part of an account text matches no row; the whole text must agree.
    EXPECT_EQ(DbUserSetPhoto("a\"b", "x"), 0);
    EXPECT_EQ(DbUserDelete("' OR 1=1 --"), 0);
    EXPECT_EQ(DbUserList().size(), 2);
}

TEST_F(LocalStoreAccountTest, TwoUsersWithOneAccountTextAreChangedTogether)
{
    DbUserSave("shared", "", 0);
    LogInAs("u2");
    DbUserSave("shared", "", 0);
    // The return value counts the rows changed: both users' rows carry the text "shared".
    EXPECT_EQ(DbUserSetPhoto("shared", "p"), 2);
    EXPECT_EQ(DbUserSetTerminalNo("shared", 9u), 2);
    EXPECT_EQ(DbUserGetPhoto("shared"), "p");
    EXPECT_EQ(DbUserDelete("shared"), 2);
    EXPECT_TRUE(DbUserList().isEmpty());
}

TEST_F(LocalStoreAccountTest, TerminalNumbersAreUnsigned32Bit)
{
    DbUserSave("alice", "", 0);
    // The values lie on both sides of the sign bit. Read as a signed 32-bit number 0x80000000
    // would turn negative; the column must hold 2147483648.
    for (const std::uint32_t number : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu}) {
        DbUserSetTerminalNo("alice", number);
        EXPECT_EQ(DbUserGetTerminalNo("alice"), number);
        EXPECT_EQ(Shell("select fsTerminalNo from tbuser"), QString::number(number));
    }
}

TEST_F(LocalStoreAccountTest, StatusOfAUserWithoutARowChangesNothing)
{
    // Status is set by user id, not account text. Without a row nothing is kept for later: the row
    // saved next starts at 0.
    EXPECT_EQ(DbUserSetStatus("u1", 1), 0);
    DbUserSave("alice", "", 0);
    EXPECT_EQ(Shell("select fsStatus||'|'||fsTerminalNo from tbuser"), "0|0");
    EXPECT_EQ(DbUserSetStatus("u1", 1), 1);
    EXPECT_EQ(Shell("select fsStatus from tbuser"), "1");
}

}  // namespace
