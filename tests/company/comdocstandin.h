#pragma once
// The approval windows against the stand-in: operations run in place, relogins counted, the
// user's data folder a temporary one (the approver picker keeps its history there), and the
// stand-in's document store read back.
#include "company/documents/comdoccheckuserlist.h"
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"
#include "tests/company/rememberedapprover.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

class ComdocStandin : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        SetOperationRunner(&sync_);
        SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
        oldFolder_ = g_DataFolder;
        g_DataFolder = data_.path() + '/';
    }
    void TearDown() override
    {
        g_DataFolder = oldFolder_;
        SetReloginPrompt(nullptr);
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }

    QJsonObject Store() const
    {
        return standin.Admin("data", QJsonDocument(QJsonObject{{"key", "docstore"}})).object();
    }
    QJsonObject StoredDoc(const QString& docid) const { return Store()["docs"].toObject()[docid].toObject(); }
    QJsonArray StoredFlows(const QString& docid) const { return Store()["flows"].toObject()[docid].toArray(); }
    QStringList StoredIds() const { return Store()["docs"].toObject().keys(); }
    // The texts of the information boxes shown so far.
    QStringList InfoTexts() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            if (q.kind == QLatin1String("info"))
                texts << q.text;
        return texts;
    }
    // The approver picker's next showing chooses `id`; an empty id cancels it.
    void AnswerApprover(const QString& id)
    {
        RememberAnApprover();
        driver.AnswerWith<TfrmComdocCheckUserlist>([id](TfrmComdocCheckUserlist& picker) {
            picker.ChosenId = id;
            picker.done(id.isEmpty() ? 2 : 1);
        });
    }

    SyncOperationRunner sync_;
    testsupport::ScriptedPrompter prompter;
    testsupport::ModalDriver driver;
    int relogins = 0;
    QTemporaryDir data_;
    QString oldFolder_;
};
