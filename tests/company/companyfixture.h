#pragma once
#include "company/companyframes.h"
#include "company/fmcompany.h"
#include "core/data/tdmother_store.h"
#include "core/store/unreadmarks.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A row frame that counts its reloads.
class TCountingFrame final : public TfmBaseP, public ICompanyRowFrame {
    Q_OBJECT
public:
    TCountingFrame(QWidget* host, const TCompanyFrameContext& context);
    void ReloadRow() override
    {
        ++reloads;
        if (whileReloading && *whileReloading)
            (*whileReloading)();
    }

    int kind = 0;
    QString companyId;
    QString itemId;  // the fixed or discussion group it was made for
    int reloads = 0;
    const std::function<void()>* whileReloading = nullptr;
};

// The company page against a stand-in where the demo user has two companies, logged in, with a
// message store of its own for the marks; the server work runs synchronously. Frames of every
// row kind are made by a counting maker.
class CompanyFixture : public StandinFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A page that has run its first load.
    std::unique_ptr<TfmCompany> LoadedPage();
    QStringList Captions(const TfmCompany& page) const;
    QList<int> Kinds(const TfmCompany& page) const;
    // Selects `row` as a click does, then clicks it.
    void ClickRow(TfmCompany& page, int row);
    // The frames made so far, in the order they were made.
    std::vector<QPointer<TCountingFrame>> frames;
    // Runs inside every counting frame's reload, where a real frame waits for the service and
    // the page's event loop runs. Held here: what it does may end the frame.
    std::function<void()> whileReloading;

    // A notice (kind 1) or share (kind 11) push of the company, as the push store keeps it.
    static void Mark(int kind, const QString& companyId);
    // The companies' kept marks, "kind:company" in the order they came.
    static QStringList KeptMarks();

    testsupport::TempHome home;
    std::unique_ptr<TdmOtherStore> store;
    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
    int relogins = 0;
};

// The row kinds that have frames.
QList<int> FrameKinds();
