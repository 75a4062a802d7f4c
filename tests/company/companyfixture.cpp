#include "tests/company/companyfixture.h"

#include "company/companykinds.h"
#include "company/companyrows.h"
#include "core/base/globals.h"
#include "core/data/userinfo.h"
#include "core/text/relogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QListView>
#include <QTest>

TCountingFrame::TCountingFrame(QWidget* host, const TCompanyFrameContext& context)
    : TfmBaseP(host), kind(context.kind), companyId(context.company ? context.company->companyid : QString())
{
    if (context.fixedGroup)
        itemId = context.fixedGroup->groupid;
    // Checked last, so a discussion group's id wins if both groups are set; with neither, itemId
    // stays empty.
    if (context.group)
        itemId = context.group->groupid;
}

QList<int> FrameKinds()
{
    QList<int> kinds{rowkind::kDirectory, rowkind::kClientPool, rowkind::kApprovals,
                     rowkind::kNotices,   rowkind::kShares,     rowkind::kDiscussionGroup};
    // Both ends of the range are included.
    for (int k = rowkind::kFirstFixedGroup; k <= rowkind::kLastFixedGroup; ++k)
        kinds << k;
    return kinds;
}

void CompanyFixture::SetUp()
{
    StandinFixture::SetUp();
    SetOperationRunner(&sync);
    SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    g_DataFolder = home.Path() + QStringLiteral("/data/");
    QDir().mkpath(g_DataFolder);
    store = std::make_unique<TdmOtherStore>(g_DataFolder);
    ASSERT_TRUE(store->OpenLocalDb());
    tagLoginParam user;
    user.aid = QStringLiteral("demo");
    user.userid = QStringLiteral("10001");
    g_UserInfo.Set(user);
    for (int kind : FrameKinds()) {
        RegisterCompanyFrame(kind, [this](QWidget* host, const TCompanyFrameContext& context) {
            auto* frame = new TCountingFrame(host, context);
            // The frame gets the address of the fixture's hook, not a copy, so a hook set later
            // also reaches frames already made.
            frame->whileReloading = &whileReloading;
            // Kept as a QPointer, which owns nothing and turns null when the frame is deleted; the
            // entry itself stays.
            frames.emplace_back(frame);
            return frame;
        });
    }
}

void CompanyFixture::TearDown()
{
    // The makers capture this fixture, so none may stay registered after it is gone.
    for (int kind : FrameKinds())
        RegisterCompanyFrame(kind, nullptr);
    RegisterDefGroupInfoDialog(nullptr);
    RegisterCreateDefGroupDialog(nullptr);
    g_UserInfo.Clear();
    store.reset();
    SetReloginPrompt(nullptr);
    SetOperationRunner(nullptr);
    StandinFixture::TearDown();
}

void CompanyFixture::Mark(int kind, const QString& companyId)
{
    // A failed assertion here returns from Mark only; the calling test runs on.
    ASSERT_GE(DbUnreadMarkAdd({static_cast<UnreadMarkKind>(kind), companyId}), 0);
}

QStringList CompanyFixture::KeptMarks()
{
    QStringList out;
    for (const tagUnreadMark& mark : DbUnreadMarks())
        out << QStringLiteral("%1:%2").arg(static_cast<int>(mark.kind)).arg(mark.id);
    return out;
}

std::unique_ptr<TfmCompany> CompanyFixture::LoadedPage()
{
    auto page = std::make_unique<TfmCompany>();
    page->resize(900, 640);
    page->show();
    page->StartLoad();
    return page;
}

QStringList CompanyFixture::Captions(const TfmCompany& page) const
{
    QStringList out;
    for (int i = 0; i < page.Model()->Count(); ++i)
        out << page.Model()->Row(i)->caption;
    return out;
}

QList<int> CompanyFixture::Kinds(const TfmCompany& page) const
{
    QList<int> out;
    for (int i = 0; i < page.Model()->Count(); ++i)
        out << page.Model()->Row(i)->kind;
    return out;
}

void CompanyFixture::ClickRow(TfmCompany& page, int row)
{
    // visualRect is in viewport coordinates, so the click goes to the viewport. A row at left 0,
    // top 40, height 20 is clicked at (100, 49).
    const QRect r = page.CompanyList()->visualRect(page.Model()->index(row));
    QTest::mouseClick(page.CompanyList()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 100, r.center().y()));
}
