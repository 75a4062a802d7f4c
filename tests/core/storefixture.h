#pragma once
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/seams/clock.h"
#include "core/store/storelock.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/core/infobox_prompter.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

// A clock the test sets by hand.
class ManualClock final : public IClock {
public:
    QDateTime Now() const override { return now; }
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL);
};

inline void LogInAs(const QString& userId)
{
    tagLoginParam user;
    user.userid = userId;
    user.name = QStringLiteral("Name of ") + userId;
    user.userno = 42;
    user.usertype = 3;
    g_UserInfo.Set(user);
}

// A fresh local store in a temporary data folder, user "u1" logged in, an in-memory
// keyring, a recording prompter and a hand-set clock.
class LocalStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = home_.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder_);
        // Caches the windows write (row logos, downloaded pictures) go below the data folder:
        // without one they would land in the test's working folder and outlive the test.
        oldDataFolder_ = g_DataFolder;
        g_DataFolder = folder_;
        SetKeyring(&keyring_);
        SetClock(&clock_);
        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
        LogInAs(QStringLiteral("u1"));
    }
    void TearDown() override
    {
        store_.reset();
        g_DataFolder = oldDataFolder_;
        SetKeyring(nullptr);
        SetClock(nullptr);
        g_UserInfo.Clear();
    }
    QString DbPath() const { return folder_ + QStringLiteral("tsvwinpc.db"); }
    // One value read with the sqlite3 shell, independently of our code.
    QString Shell(const QString& sql) const { return testsupport::StoreShell(DbPath(), sql); }

    testsupport::TempHome home_;
    QString folder_;
    QString oldDataFolder_;
    TMemoryKeyring keyring_;
    ManualClock clock_;
    RecordingPrompter prompter_;
    std::unique_ptr<TdmOtherStore> store_;
};
