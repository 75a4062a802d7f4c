// The company's lists (a group's notices, the company's shares, the directory) against a broken
// or hostile service: every such answer is told over the list as a failure with Retry, never as
// a list without rows and never only in a box; Retry reads the list again.
#include "company/fmorganization.h"
#include "company/resources/fmnotice.h"
#include "company/resources/resourcelistcore.h"
#include "core/text/restext.h"
#include "groups/resources/resourcekinds.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/company/directoryfixture.h"
#include "tests/work/hostileanswers.h"
#include "tests/work/listreadchecks.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace companylistread {

using namespace listreadchecks;

OwnerRef Owner(const QString& kind)
{
    if (kind == "group") {
        tagEnumGroupParam g;
        g.groupid = "CG1";
        g.memlevel = 10;
        return OwnerOfGroup(g);
    }
    tagEnumMyCompanyParam c;
    c.companyid = "CO1";
    return OwnerOfCompany(c);
}

ListKind ResourceKind(const char* name, const QString& path, const QString& owner, int restype)
{
    const auto core = [](QWidget& w) { return static_cast<TfmNotice&>(w).Core(); };
    return {name,
            path,
            "datums",
            [owner, restype] {
                auto frame = std::make_unique<TfmNotice>();
                frame->Init(Owner(owner), restype);
                frame->resize(700, 450);
                frame->show();
                frame->EnsureLoaded(true);
                return frame;
            },
            [core](QWidget& w) { core(w)->RefreshClick(); },
            [core](QWidget& w) { return core(w)->ListState(); },
            [core](QWidget& w) { return core(w)->List()->topLevelItemCount(); }};
}

class CompanyListRead : public DirectoryFixture {
protected:
    static QList<ListKind> Kinds()
    {
        const auto org = [](QWidget& w) -> TfmOrganization& { return static_cast<TfmOrganization&>(w); };
        return {
            ResourceKind("a group's notices", "enumresource", "group", resourcekind::kNotice),
            ResourceKind("the company's shares", "enumcompanydatum", "company", resourcekind::kShare),
            {"the directory", "enumdepartmember", "members",
             [] {
                 auto frame = std::make_unique<TfmOrganization>();
                 frame->resize(847, 400);
                 frame->show();
                 frame->ShowCompany(Company());
                 return frame;
             },
             [org](QWidget& w) { org(w).RefreshClick(); }, [org](QWidget& w) { return org(w).TreeState(); },
             [org](QWidget& w) { return org(w).OrgTree()->topLevelItemCount(); }},
        };
    }
};

TEST_F(CompanyListRead, EveryHostileAnswerIsToldAsAFailureWithRetry)
{
    ExpectHostileAnswersFailWithRetry(standin, Kinds());
    EXPECT_TRUE(prompter.asked.empty()) << "told over the list, not in a box";
}

// The service may leave out an empty list or its total: such an answer is an empty list, told
// as one, never as a failure.
TEST_F(CompanyListRead, AnAnswerWithoutItsListOrTotalIsAnEmptyList)
{
    ExpectListlessAnswersReadAsEmpty(standin, Kinds());
    EXPECT_TRUE(prompter.asked.empty());
}

// The failure over the notices and over the directory reads whole in every language.
TEST_F(CompanyListRead, TheFailureReadsWholeInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        for (const ListKind& kind : {Kinds().at(0), Kinds().at(2)}) {
            ScriptNextAnswer(standin, kind.path, {{"status", 500}});
            auto window = kind.open();
            testsupport::Screenshot(*window, QStringLiteral("%1-failed-%2").arg(kind.path, language));
            const TListState& state = *kind.state(*window);
            ASSERT_EQ(state.Shown(), ListRead::Failed) << kind.name;
            const QLabel& text = *state.TextLabel();
            EXPECT_GE(text.height(), text.heightForWidth(text.width())) << text.text().toStdString();
            EXPECT_TRUE(state.rect().contains(state.RetryLink()->geometry()));
        }
    }
}

}  // namespace companylistread
