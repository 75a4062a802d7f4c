#pragma once
#include "records/companyrecords.h"
#include "shell/areas/windowhooks.h"
#include "tests/common/scriptedprompter.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

// A card view that keeps what it was asked to show.
class TRecordingCardView final : public QWidget, public ICardDetailView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QWidget* Widget() override { return this; }
    void ShowCardXml(const QString& xml, double zoom, CardSideLayout layout) override;
    void SetCardId(const QString& cardId) override { this->cardId = cardId; }

    QStringList shown;  // every text, "" for a cleared view
    double zoom = 0;
    // None until a card was asked for.
    std::optional<CardSideLayout> layout;
    QString cardId;
};

// The company directory's frames against a stand-in (company CO1, the demo user's card CC1 in
// it, the discussion group CG1 of 31 members), the server work synchronous, message boxes
// scripted, card views recording.
class DirectoryFixture : public StandinFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static tagEnumMyCompanyParam Company(const QString& ownCardId = QStringLiteral("CC1"));
    static tagEnumGroupParam Group(int myLevel = 10);
    static TRecordingCardView* Recorder(ICardDetailView* view);
    // The answer to "enumgroupmember" holding `members` (JSON objects) and `total`.
    static QByteArray MemberPage(const QStringList& members, int total);
    // The bodies of the requests for `path` since the last clear.
    int Count(const QString& path) const { return int(Requests(path).size()); }

    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
    int relogins = 0;
};
