/*
 * Tests how system notices are saved, listed, counted and deleted. A notice's status tells both
 * its class and whether it has been listed: 1 is a new System notice, 2 a new Company one, and
 * listing a Company notice turns 2 into -2. The tests save through the store's functions, then
 * check what those return or what the shell finds in the table. LogInAs() chooses the local user
 * whose notices the calls work on.
 */
#include "core/base/globals.h"
#include "core/store/systemmsgstore.h"
#include "tests/core/storefixture.h"

#include <thread>

namespace {

class LocalStoreSystemMsgTest : public LocalStoreFixture {
protected:
    // Keeps the order of the list, so that comparing the senders checks the sorting as well.
    static QStringList Senders(const QList<tagSystemMsgParam>& list)
    {
        QStringList out;
        for (const auto& n : list)
            out.append(n.userid);
        return out;
    }
};

TEST_F(LocalStoreSystemMsgTest, ASecondSaveOfTheSameNoticeReplacesTheFirst)
{
    EXPECT_EQ(DbSystemMsgSave(2, "s1", 1, 1000, "first"), 1);
    // Listing takes the notice out of status 1, so the 1 found below proves that the second save
    // made it new again.
    DbSystemMsgList(NoticeClass::System, NoticeRows::New);
    EXPECT_EQ(DbSystemMsgSave(2, "s1", 1, 2000, "second"), 1);
    EXPECT_EQ(Shell("select count(*)||'|'||fsStatus||'|'||fsTime||'|'||fsId2 from tbsystemmsg"), "1|1|2000|second");
    EXPECT_EQ(DbSystemMsgSave(3, "s1", 1, 2000, ""), 1);
    EXPECT_EQ(Shell("select count(*) from tbsystemmsg"), "2") << "another type is another notice";
}

TEST_F(LocalStoreSystemMsgTest, TimeZeroMeansServiceNow)
{
    g_ServerTimeOffsetMs = 250;
    DbSystemMsgSave(2, "s1", 1, 0, "");
    // The offset is global, so it is put back before the check, which could otherwise leave it set
    // for other tests.
    g_ServerTimeOffsetMs = 0;
    EXPECT_EQ(Shell("select fsTime from tbsystemmsg"), QString::number(clock_.now.toMSecsSinceEpoch() - 250));
}

// Saved with times 100, 300 and 200, listed as 300, 200, 100: the newest comes first.
TEST_F(LocalStoreSystemMsgTest, ListingAClassReturnsItsNewNoticesOnce)
{
    DbSystemMsgSave(2, "old", 1, 100, "");
    DbSystemMsgSave(3, "new", 1, 300, "");
    DbSystemMsgSave(5, "mid", 1, 200, "id2");
    DbSystemMsgSave(70, "other", 2, 400, "");
    const auto first = DbSystemMsgList(NoticeClass::System, NoticeRows::New);
    EXPECT_EQ(Senders(first), (QStringList{"new", "mid", "old"}));
    EXPECT_EQ(first[1].msgtype, 5);
    EXPECT_EQ(first[1].time, 200);
    // The list carries the status from before the call; the rows themselves are marked as listed,
    // which is why the next listing is empty.
    EXPECT_EQ(first[1].status, 1);
    EXPECT_EQ(first[1].id2, "id2");
    EXPECT_EQ(first[1].fromchat, 0);
    EXPECT_TRUE(DbSystemMsgList(NoticeClass::System, NoticeRows::New).isEmpty());
    EXPECT_EQ(DbSystemMsgCount(2), 1) << "the company class untouched";
}

TEST_F(LocalStoreSystemMsgTest, NewAndListedNoticesComeTogether)
{
    DbSystemMsgSave(70, "a", 2, 100, "");
    DbSystemMsgList(NoticeClass::Company, NoticeRows::New);
    DbSystemMsgSave(71, "b", 2, 200, "");
    DbSystemMsgSave(2, "c", 1, 300, "");
    const auto list = DbSystemMsgList(NoticeClass::Company, NoticeRows::NewAndListed);
    EXPECT_EQ(Senders(list), (QStringList{"b", "a"}));
    EXPECT_EQ(list[0].status, 2);
    EXPECT_EQ(list[1].status, -2);
    // In order of time: "a" was listed before, "b" has just been listed, and "c" belongs to the
    // System class and stays new.
    EXPECT_EQ(Shell("select group_concat(fsStatus) from (select fsStatus from tbsystemmsg order by fsTime)"),
              "-2,-2,1");
}

TEST_F(LocalStoreSystemMsgTest, CountsAndListsSeeOnlyTheLocalUser)
{
    DbSystemMsgSave(2, "mine", 1, 100, "");
    DbSystemMsgSave(8, "zero", 0, 50, "");
    LogInAs("u2");
    DbSystemMsgSave(2, "mine", 1, 100, "");
    DbSystemMsgSave(9, "theirs", 0, 100, "");
    LogInAs("u1");

    EXPECT_EQ(DbSystemMsgCount(1), 1);
    EXPECT_EQ(DbSystemMsgCount(-1), 1) << "status 0 counts as -1 before it is expired";
    EXPECT_EQ(DbSystemMsgCount(0), 0) << "status 0 turns into -1 before counting";
    // Also covers the notice "theirs" of u2, though u1 is logged in.
    EXPECT_EQ(Shell("select count(*) from tbsystemmsg where fsStatus=0"), "0") << "for every local user";
    EXPECT_EQ(DbSystemMsgCount(-1), 1);
    EXPECT_EQ(Senders(DbSystemMsgList(NoticeClass::System, NoticeRows::NewAndListed)), (QStringList{"mine", "zero"}));
    EXPECT_EQ(DbSystemMsgDelete("mine", 2), 1);
    EXPECT_EQ(DbSystemMsgDelete("mine", 2), 0);
    LogInAs("u2");
    // u2 has a notice with the same sender and type, which the delete made as u1 must leave alone.
    EXPECT_EQ(DbSystemMsgCount(1), 1);
}

TEST_F(LocalStoreSystemMsgTest, SecondIdComesBackWithoutPadding)
{
    DbSystemMsgSave(2, "s", 1, 1, "abc");
    // Puts two blanks before the id and 35 after it, straight into the table.
    Shell("update tbsystemmsg set fsId2='  abc' || substr('                                        ', 1, 35)");
    EXPECT_EQ(DbSystemMsgList(NoticeClass::System, NoticeRows::New).value(0).id2, "abc");
}

// Both threads save the same two notices 100 times, 400 saves in all. Looking for the row and
// inserting it must be one step for the other thread, or both could find nothing and insert.
TEST_F(LocalStoreSystemMsgTest, TwoThreadsSavingTheSameNoticeMakeOneRow)
{
    const auto save = [] {
        LogInAs("u1");
        for (int i = 1; i <= 100; ++i) {
            for (const char* sender : {"a", "b"})
                DbSystemMsgSave(2, sender, 1, i, "");
        }
    };
    std::thread first(save);
    std::thread second(save);
    first.join();
    second.join();
    EXPECT_EQ(Shell("select count(*) from tbsystemmsg"), "2");
}

}  // namespace
