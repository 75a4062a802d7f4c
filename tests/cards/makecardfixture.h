#pragma once
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// The card making windows against a stand-in of their own with the demo account logged in,
// operations run on the calling thread, a scripted prompter recording every message box and
// a recorder in place of the login dialog.
class MakeCardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the message boxes shown so far, oldest first.
    QStringList Boxes() const;
    QList<QJsonObject> Bodies(const QString& path) const;
    // Every request path the stand-in saw, oldest first.
    QStringList Paths() const;
    // Lets the template dialogs of this test list `templates` (tempid, name, tempdata).
    void SeedTemplates(const QList<QJsonObject>& templates) const;

    testsupport::TempHome home;
    testsupport::Standin standin;
    testsupport::ScriptedPrompter prompter;
    testsupport::ModalDriver driver;
    int relogins = 0;
};

class QDialog;

// Ends `dialog` with `result` once `ready` holds, checked from the event loop: an answer that
// waited in place would sit above the dialog's own calls on the stack and keep them from
// returning.
void EndWhen(QDialog& dialog, std::function<bool()> ready, int result);

// Card XML from the card layer's fixtures.
QString CardFixture(const QString& name);
// A valid card that holds `name`, `company` and nothing else.
QString NamedCard(const QString& name, const QString& company);
