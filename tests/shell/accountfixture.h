#pragma once
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

// The account windows against a stand-in of their own: the demo account logged in as the
// login window leaves it (logged-in user, session password, a row in the local user table),
// an in-memory keyring and a scripted prompter that records every message box.
class AccountWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs `aid` in as the login window does; the service's code.
    int LogIn(const QString& aid, const QString& password);
    // The texts of the message boxes shown so far, oldest first.
    QStringList Boxes() const;
    // The JSON bodies of the requests for `path`, decoded.
    QList<QJsonObject> Bodies(const QString& path) const;
    // A value the stand-in keeps (admin "data").
    QJsonValue Data(const QString& key) const;
    void SetData(const QString& key, const QJsonValue& value) const;

    testsupport::TempHome home;
    testsupport::Standin standin;
    TMemoryKeyring keyring;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<TdmOtherStore> store;
    // Operation threads run as in the program; a wait box that gives up leaves its thread
    // running, and the fixture waits for it before the store and the stand-in go.
    testsupport::JoiningOperationRunner threads;
};
