// The program on a desktop whose own theme is dark, and on a light one: Qt's GTK platform theme
// gives the desktop's colours to the application and to each widget class, and every text of
// every area the demo account reaches still stands out from its ground by 4.5:1. A palette a
// test sets is not what the platform theme gives, so each case runs under Xvfb with the GTK
// theme itself (the wrapper at the end starts it again in a child).
#include "company/companykinds.h"
#include "company/companyrows.h"
#include "company/fmcompany.h"
#include "shell/areas/arearegistry.h"
#include "shell/base/skinpalette.h"
#include "shell/base/skinstyle.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/app/languageprogram.h"
#include "tests/common/casename.h"
#include "tests/common/drawntexts.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"
#include "tests/common/windowclick.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QListView>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <memory>

namespace {

class DarkDesktopTour : public ProgramInLanguage {
protected:
    DarkDesktopTour() : ProgramInLanguage({"--seed-collection", "250", "--demo-conversations"}) {}
    // Lets what a click started finish: its questions answered, its rows filled.
    void Settle() { ASSERT_TRUE(Settled()); }

    // The main window as shown now, kept as dark_<what>_<theme>_<language>.png; the texts in it
    // that stand out from their ground by less than 4.5:1.
    QString FaintTextsOf(const QString& what) const
    {
        const QString theme = qEnvironmentVariable("GTK_THEME").contains(QLatin1String("dark"))
            ? QStringLiteral("darkdesktop")
            : QStringLiteral("lightdesktop");
        QWidget& main = program_->MainWindow();
        const QImage shot =
            testsupport::Screenshot(main, QStringLiteral("%1_%2_%3").arg(theme, what, GetParam()).replace(u' ', u'_'));
        return testsupport::FaintDrawnTexts(shot, &main).join(u'\n');
    }

    // Clicks `index` of `list` as a user does and lets what it opens load.
    void ClickIndex(QAbstractItemView* list, const QModelIndex& index)
    {
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        Settle();
    }
};

// Run by the cases below, under Xvfb with the GTK platform theme and GTK_THEME set.
TEST_P(DarkDesktopTour, DISABLED_EveryAreaKeepsItsTextsReadable)
{
    const bool darkDesktop = qEnvironmentVariable("GTK_THEME").contains(QLatin1String("dark"));
    // A style's standard palette is the platform theme's (the application's is the skin's once
    // an earlier case installed it).
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_EQ(fusion->standardPalette().color(QPalette::Window).lightness() < 128, darkDesktop)
        << "the GTK platform theme (qt6-gtk-platformtheme) gives the desktop's palette";
    // As the program's start does.
    InstallSkinStyle();
    InstallSkinPalette();
    LogIn();
    // The demo account's waiting group requests are left unanswered.
    driver_.AnswerWith<QDialog>([](QDialog& d) { d.reject(); });
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 10000));
    const struct {
        int area;
        const char* tab;
        const char* name;
    } areas[] = {{area::kMessages, "MessagesTab", "messages"},
                 {area::kCards, "CardsTab", "cards"},
                 {area::kCompany, "CompanyTab", "company"},
                 {area::kGroups, "GroupsTab", "groups"}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        auto* tab = Main().findChild<QWidget*>(QLatin1String(a.tab));
        ASSERT_NE(tab, nullptr);
        testsupport::ClickWhereSeen(tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().CurrentArea() == a.area; }, 10000));
        Settle();
        EXPECT_EQ(FaintTextsOf(a.name).toStdString(), "");
        // Rows of the area's first list opened: the company's and the system's messages and
        // chat boxes, a card, a group's members.
        if (a.area == area::kCompany)
            continue;
        for (QAbstractItemView* list : Main().AreaFrame(a.area)->findChildren<QAbstractItemView*>()) {
            if (!list->isVisible() || !list->model() || list->model()->rowCount() == 0)
                continue;
            const int opened = a.area == area::kMessages ? std::min(4, list->model()->rowCount()) : 1;
            for (int row = 0; row < opened; ++row) {
                QModelIndex index = list->model()->index(row, 0);
                // A tree's first leaf: a group under its heading.
                while (list->model()->rowCount(index) > 0)
                    index = list->model()->index(0, 0, index);
                SCOPED_TRACE(index.data().toString().toStdString());
                ClickIndex(list, index);
                EXPECT_EQ(FaintTextsOf(QStringLiteral("%1 %2").arg(QLatin1String(a.name)).arg(row)).toStdString(), "");
            }
            break;
        }
    }

    // Every row of the company page: the directory, the client pool, the groups, the notices,
    // the approvals with their pager and the first approval's details.
    testsupport::ClickWhereSeen(Main().findChild<QWidget*>(QStringLiteral("CompanyTab")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().CurrentArea() == area::kCompany; }, 10000));
    auto* company = dynamic_cast<TfmCompany*>(Main().AreaFrame(area::kCompany));
    ASSERT_NE(company, nullptr);
    for (int row = 0; row < company->Model()->Count(); ++row) {
        const TCompanyRow* r = company->Model()->Row(row);
        if (r->kind == rowkind::kCompany || r->kind == rowkind::kDiscussionHeader)
            continue;
        const QString caption = r->caption;
        SCOPED_TRACE(caption.toStdString());
        ClickIndex(company->CompanyList(), company->Model()->index(row));
        EXPECT_EQ(FaintTextsOf(QStringLiteral("company %1").arg(row)).toStdString(), "");
        if (company->Model()->Row(row)->kind != rowkind::kApprovals)
            continue;
        QWidget* frame = company->RightPages()->currentWidget();
        for (QListView* list : frame->findChildren<QListView*>()) {
            if (!list->isVisible() || !list->model() || list->model()->rowCount() == 0)
                continue;
            ClickIndex(list, list->model()->index(0, 0));
            EXPECT_EQ(FaintTextsOf(QStringLiteral("company %1 first").arg(row)).toStdString(), "");
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DarkDesktopTour, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

// The tour above in a child under Xvfb, with Qt's GTK platform theme and `gtkTheme`.
void TourUnder(const char* gtkTheme)
{
    TESV_NEED_TOOL("Xvfb");
    const auto r = testsupport::RunOnOwnDisplay(
        // GTK's accessibility bridge keeps strings it never frees, which the sanitizer build
        // reports; the tour reads colours, which the bridge plays no part in.
        QStringList{"QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORMTHEME=gtk3", "NO_AT_BRIDGE=1",
                    QStringLiteral("GTK_THEME=%1").arg(QLatin1String(gtkTheme))}
            + testsupport::ThisProgramWith("Languages/DarkDesktopTour.DISABLED_EveryAreaKeepsItsTextsReadable/*"),
        600000, {1400, 1000});
    EXPECT_EQ(r.exitCode, 0) << r.out.right(12000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 3 tests")) << r.out.right(12000).constData();
}

TEST(ProgramOnTheDesktopTheme, EveryTextIsReadableOnADarkDesktop)
{
    TourUnder("Adwaita:dark");
}

TEST(ProgramOnTheDesktopTheme, EveryTextIsReadableOnALightDesktop)
{
    TourUnder("Adwaita");
}

}  // namespace
