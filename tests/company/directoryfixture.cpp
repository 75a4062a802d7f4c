#include "tests/company/directoryfixture.h"

#include "core/text/relogin.h"

void TRecordingCardView::ShowCardXml(const QString& xml, double zoom, CardSideLayout layout)
{
    shown << xml;
    this->zoom = zoom;
    this->layout = layout;
}

void DirectoryFixture::SetUp()
{
    StandinFixture::SetUp();
    SetOperationRunner(&sync);
    SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    SetCardDetailViewFactory([](QWidget* parent) { return new TRecordingCardView(parent); });
}

void DirectoryFixture::TearDown()
{
    SetCardDetailViewFactory(nullptr);
    SetReloginPrompt(nullptr);
    SetOperationRunner(nullptr);
    StandinFixture::TearDown();
}

tagEnumMyCompanyParam DirectoryFixture::Company(const QString& ownCardId)
{
    tagEnumMyCompanyParam c;
    c.companyid = QStringLiteral("CO1");
    c.name = QStringLiteral("演示公司");
    c.cardid = ownCardId;
    return c;
}

tagEnumGroupParam DirectoryFixture::Group(int myLevel)
{
    tagEnumGroupParam g;
    g.groupid = QStringLiteral("CG1");
    g.groupname = QStringLiteral("销售部讨论组");
    g.memlevel = myLevel;
    return g;
}

// Gives null when the view is of another class.
TRecordingCardView* DirectoryFixture::Recorder(ICardDetailView* view)
{
    return dynamic_cast<TRecordingCardView*>(view);
}

// The total is independent of the members given, so one page of a longer list can be imitated.
QByteArray DirectoryFixture::MemberPage(const QStringList& members, int total)
{
    return QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":%1,"members":[%2]}})")
        .arg(QString::number(total), members.join(QLatin1Char(',')))
        .toUtf8();
}
