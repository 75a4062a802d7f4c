#pragma once
#include "company/documents/comdocdetails.h"
#include "shell/base/winmsgwidget.h"
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

// Stands in for the main window: keeps the notices it is asked to drop (1128).
class TNoticeDropReceiver final : public TWinMsgWidget<QWidget> {
public:
    TNoticeDropReceiver();
    ~TNoticeDropReceiver() override;
    std::vector<std::pair<QString, int>> dropped;

protected:
    void Dispatch(WinMsgEvent& msg) override;
};

// What the details frame told its host.
struct TDetailsReport {
    DocumentAction action = DocumentAction::Deleted;
    QString docid;
    QString text;
};

// The details frame against a stand-in, the demo user logged in, server work run at once,
// questions answered by script, and a main window that records the dropped notices.
class ComdocDetailsFixture : public StandinFixture {
public:
    // A document of company CO1 as the list hands it over.
    static std::shared_ptr<tagEnumcompanydocResults> Doc(const QString& docid, int self, int status);

protected:
    void SetUp() override;
    void TearDown() override;
    // The frame, shown, its reports kept in `reports`.
    std::unique_ptr<TfmComdocDetails> Frame();
    // The stand-in's stored document, or an empty object when it has none.
    QJsonObject StoredDoc(const QString& docid) const;
    // A new document of demo's in the stand-in (not submitted); its id.
    QString NewDoc(const QString& remark);
    // The texts of the info boxes asked so far.
    QStringList InfoTexts() const;

    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<testsupport::ModalDriver> driver;
    std::unique_ptr<TNoticeDropReceiver> mainWindow;
    std::vector<TDetailsReport> reports;
    int relogins = 0;

private:
    // The user's own files (the approvers he chose) stay in the test's folder.
    QTemporaryDir data_;
    QString oldFolder_;
};
