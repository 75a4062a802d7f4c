#include "tests/company/comdocdetailsfixture.h"

#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/winmsg/winmsgids.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/windowids.h"
#include "work/facades/templatedoc.h"

#include <QJsonDocument>

TNoticeDropReceiver::TNoticeDropReceiver()
{
    SetMainWindowId(Id());
}

TNoticeDropReceiver::~TNoticeDropReceiver()
{
    SetMainWindowId(0);
}

void TNoticeDropReceiver::Dispatch(WinMsgEvent& msg)
{
    // The id is checked before the payload is taken, since Take names the type that belongs to
    // this one message.
    if (msg.msg != winmsg::mainwnd::WM_MAIN_DELSYSMSG)
        return;
    const auto notice = msg.payload.Take<tagDeleteSystemMsg>();
    dropped.emplace_back(notice.id, notice.kind);
}

void ComdocDetailsFixture::SetUp()
{
    StandinFixture::SetUp();
    SetOperationRunner(&sync);
    SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    driver = std::make_unique<testsupport::ModalDriver>();
    mainWindow = std::make_unique<TNoticeDropReceiver>();
    oldFolder_ = g_DataFolder;
    // The slash is added because QTemporaryDir::path() ends without one.
    g_DataFolder = data_.path() + '/';
}

void ComdocDetailsFixture::TearDown()
{
    g_DataFolder = oldFolder_;
    mainWindow.reset();
    driver.reset();
    // The prompt captures this fixture and the runner is one of its members, so neither may stay
    // installed once the fixture is destroyed.
    SetReloginPrompt({});
    SetOperationRunner(nullptr);
    StandinFixture::TearDown();
}

std::shared_ptr<tagEnumcompanydocResults> ComdocDetailsFixture::Doc(const QString& docid, int self, int status)
{
    auto doc = std::make_shared<tagEnumcompanydocResults>();
    doc->docid = docid;
    doc->doctype = 1;
    doc->doctypename = QStringLiteral("请假单");
    doc->remark = QStringLiteral("回家");
    doc->self = self;
    doc->status = status;
    doc->upload101 = QStringLiteral("演示用户");
    doc->companyid = QStringLiteral("CO1");
    doc->companyname = QStringLiteral("演示公司");
    return doc;
}

std::unique_ptr<TfmComdocDetails> ComdocDetailsFixture::Frame()
{
    auto frame = std::make_unique<TfmComdocDetails>();
    frame->resize(576, 560);
    // The callback captures the fixture, so the frame must not outlive it. A report without a
    // document is kept with an empty id.
    frame->OnDocumentRequest = [this](DocumentAction action, const std::shared_ptr<tagEnumcompanydocResults>& doc,
                                      const QString& text) {
        reports.push_back({action, doc ? doc->docid : QString(), text});
    };
    frame->show();
    return frame;
}

QJsonObject ComdocDetailsFixture::StoredDoc(const QString& docid) const
{
    const QJsonDocument store = standin.Admin("data", QJsonDocument(QJsonObject{{"key", "docstore"}}));
    return store.object()["docs"].toObject()[docid].toObject();
}

QString ComdocDetailsFixture::NewDoc(const QString& remark)
{
    tagAddcompanydocParam p;
    p.companyid = QStringLiteral("CO1");
    p.doctype = 1;
    p.remark = remark;
    const QString docid = CtrlAddcompanydoc(p);
    EXPECT_FALSE(docid.isEmpty());
    // Forgets the request that created the document, so that a test counts just the requests of
    // its own actions.
    ClearRequests();
    return docid;
}

QStringList ComdocDetailsFixture::InfoTexts() const
{
    QStringList texts;
    for (const auto& q : prompter.asked)
        if (q.kind == QLatin1String("info"))
            texts << q.text;
    return texts;
}
