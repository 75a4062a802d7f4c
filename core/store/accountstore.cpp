/*
 * Keeps the login accounts in table tbuser and their remembered passwords in the keyring. Database
 * work runs under g_StoreLock and keyring calls outside it, so functions that need both take them
 * in turn: saving goes to the keyring first, reading and deleting go to the table first.
 * DbUserSave calls DbUserUpdate with the lock already held, so the lock must let the same thread
 * take it again.
 */
#include "core/store/accountstore.h"

#include "core/base/globals.h"
#include "core/base/timeutil.h"
#include "core/data/userinfo.h"
#include "core/keyring/keyring.h"
#include "core/seams/clock.h"
#include "core/store/localdb.h"
#include "core/store/storelock.h"

namespace {

// The offset is local time minus service time: a local clock at 100000 ms with an offset of 5000
// gives 95000.
std::int64_t ServiceNowMs()
{
    return DateTimeToUnixMs(Clock().Now()) - g_ServerTimeOffsetMs.load();
}

// aid, remember, usertype, fsID of a row.
tagLoginParam ReadAccount(const TStoreRow& row)
{
    tagLoginParam account;
    account.aid = row.Text(0);
    account.remember = row.Int(1);
    account.usertype = row.Int(2);
    account.userid = row.Text(3);
    return account;
}

// Filled outside the store lock: the keyring may block.
void FillPassword(tagLoginParam& account)
{
    // When the keyring has no entry the password is empty while the remember flag stays set.
    if (account.remember != 0)
        account.password = Keyring().ReadPassword(account.userid).value_or(QString());
}

}  // namespace

int DbUserUpdate(const QString& userId, const QString& account, const QString& name, int userno, int usertype,
                 std::int64_t time, int remember)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("update tbuser set fsAid=?,fsName=?,fsUserno=?,fsUsertype=?,fsPassword='',"
                           "fsTime=?,fsFlag=? where fsID=?",
                           {account, name, userno, usertype, time, remember, userId});
}

int DbUserSave(const QString& account, const QString& password, int remember, bool* passwordKept)
{
    const tagLoginParam user = g_UserInfo.Get();
    const std::int64_t time = ServiceNowMs();
    // With `remember` 0 the write is not attempted; that case and a refused write both reach the
    // deletion below, so no older password survives.
    const bool keep = remember != 0 && Keyring().WritePassword(user.userid, password);
    if (!keep)
        Keyring().DeletePassword(user.userid);
    // The row records what the keyring really holds, not what the user asked for.
    const int flag = keep ? 1 : 0;
    if (passwordKept)
        *passwordKept = keep;

    std::lock_guard lock(g_StoreLock);
    const int updated = DbUserUpdate(user.userid, account, user.name, user.userno, user.usertype, time, flag);
    // No row updated means this user id is new here. Update and insert run under one lock, so no
    // other holder of it can add the row in between.
    if (updated > 0)
        return updated;
    return LocalDb().Write("insert into tbuser(fsID,fsAid,fsName,fsUserno,fsUsertype,fsPassword,fsTime,fsFlag)"
                           "values(?,?,?,?,?,'',?,?)",
                           {user.userid, account, user.name, user.userno, user.usertype, time, flag});
}

std::optional<tagLoginParam> DbUserGetLast()
{
    std::optional<tagLoginParam> last;
    {
        std::lock_guard lock(g_StoreLock);
        LocalDb().Read("select fsAid,fsFlag,fsUsertype,fsID from tbuser order by fsTime desc limit 1", {},
                       [&](const TStoreRow& row) { last = ReadAccount(row); });
    }
    if (last)
        FillPassword(*last);
    return last;
}

QList<tagLoginParam> DbUserList()
{
    QList<tagLoginParam> accounts;
    {
        std::lock_guard lock(g_StoreLock);
        LocalDb().Read("select fsAid,fsFlag,fsUsertype,fsID from tbuser order by fsTime desc", {},
                       [&](const TStoreRow& row) {
                           tagLoginParam account = ReadAccount(row);
                           // The list gives out no stored user type: each entry carries 0, unlike
                           // the result of DbUserGetLast.
                           account.usertype = 0;
                           accounts.append(account);
                       });
    }
    for (tagLoginParam& account : accounts)
        FillPassword(account);
    return accounts;
}

int DbUserDelete(const QString& account)
{
    QStringList userIds;
    int deleted = 0;
    {
        std::lock_guard lock(g_StoreLock);
        TLocalDb& db = LocalDb();
        TStoreTransaction transaction(db);
        // The ids name the keyring entries and must be read before the rows are deleted. Several
        // user ids can share one account text.
        db.Read("select fsID from tbuser where fsAid=?", {account},
                [&](const TStoreRow& row) { userIds.append(row.Text(0)); });
        deleted = db.Write("delete from tbuser where fsAid=?", {account});
        transaction.Commit();
    }
    // Reached after the commit; a store error above leaves by exception and keeps the passwords.
    for (const QString& userId : std::as_const(userIds))
        Keyring().DeletePassword(userId);
    return deleted;
}

int DbUserSetStatus(const QString& userId, int status)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("update tbuser set fsStatus=? where fsID=?", {status, userId});
}

std::uint32_t DbUserGetTerminalNo(const QString& account)
{
    std::lock_guard lock(g_StoreLock);
    return static_cast<std::uint32_t>(LocalDb().ReadNumber("select fsTerminalNo from tbuser where fsAid=?", {account}));
}

int DbUserSetTerminalNo(const QString& account, std::uint32_t number)
{
    std::lock_guard lock(g_StoreLock);
    // Widened to 64 bits so that a number such as 3000000000 is stored as a positive value and
    // reads back unchanged.
    return LocalDb().Write("update tbuser set fsTerminalNo=? where fsAid=?",
                           {static_cast<std::int64_t>(number), account});
}

QString DbUserGetPhoto(const QString& account)
{
    std::lock_guard lock(g_StoreLock);
    QString photo;
    bool first = true;
    // The callback runs for each matching row and the account text need not be unique, so the
    // first row's photo is kept.
    LocalDb().Read("select fsPhoto from tbuser where fsAid=?", {account}, [&](const TStoreRow& row) {
        if (first)
            photo = row.Text(0);
        first = false;
    });
    return photo;
}

int DbUserSetPhoto(const QString& account, const QString& photo)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("update tbuser set fsPhoto=? where fsAid=?", {photo, account});
}
