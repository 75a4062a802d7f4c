// The demo as a newcomer meets it: the program's windows in-process against the stand-in with
// its demo data (a large collection, conversations waiting at the first login), logged in as
// demo, every area opened and kept as a picture in each language. Run under Xvfb (the wrapper
// at the end starts each case again in a child under xvfb-run).
#include "tests/app/loggedinprogram.h"

#include "card/ecard.h"
#include "card/cardside.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "cards/view/viewcard.h"
#include "cards/view/viewcarddetail.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "company/companyrows.h"
#include "company/fmcompany.h"
#include "groups/page/fmgroup.h"
#include "shell/areas/arearegistry.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListView>
#include <QRandomGenerator>
#include <QSet>
#include <QTreeWidget>

namespace {

// Each instance runs the whole tour in one language, the test parameter. Its test is disabled in
// an ordinary run; DemoTourUnderXvfb at the end starts it in a child process with a display of its
// own.
class DemoTour : public LoggedInProgram, public ::testing::WithParamInterface<QString> {
protected:
    DemoTour() : LoggedInProgram({"--seed-collection", "250", "--demo-conversations"}) {}

    void SetUp() override
    {
        // Set before the base class's SetUp, so the language is already in force for whatever that
        // sets up.
        language_ = std::make_unique<testsupport::CardLanguageScope>(GetParam());
        LoggedInProgram::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the language is given up only after the base class has finished.
        LoggedInProgram::TearDown();
        language_.reset();
    }

    // Goes through the start window's picture and waits until the main window is visible and in
    // that area. A timeout is recorded but does not stop the test, so callers check the returned
    // frame after their cast.
    TfmBaseP* OpenArea(int area)
    {
        QTest::mouseClick(Start().AreaImage(area), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Main().isVisible() && Main().CurrentArea() == area; }, 10000));
        return Main().AreaFrame(area);
    }
    // The language is part of the picture's name, so the runs do not overwrite each other's
    // pictures.
    QImage Shot(const QString& what) { return testsupport::Screenshot(Main(), "demotour_" + what + "_" + GetParam()); }

    std::unique_ptr<testsupport::CardLanguageScope> language_;
};

// Whether a card view holds a card with something on its front, and paints it.
void ExpectCardShown(TfmcardTab& tab, const QString& cardId)
{
    // A failed assertion in this helper leaves only the helper; the tour goes on to the next
    // contact.
    TECard* card = tab.CardView()->ViewCard()->Card();
    ASSERT_NE(card, nullptr) << cardId.toStdString();
    ASSERT_FALSE(card->Sides().empty()) << cardId.toStdString();
    EXPECT_GT(card->Sides().front()->Items().size(), 2u) << cardId.toStdString();
    const QImage shot = tab.CardView()->grab().toImage();
    // The pixel near the corner stands for the background. If 95% of the view has its colour, the
    // card counts as blank; the limit is 90%.
    const QColor corner = shot.pixelColor(2, 2);
    EXPECT_LT(testsupport::ColourShare(shot, shot.rect(), corner, 8), 0.9) << cardId.toStdString() << " is blank";
}

TEST_P(DemoTour, DISABLED_EveryAreaShowsContentAndTenContactsShowTheirCards)
{
    LogIn();

    auto* messages = dynamic_cast<TfmMessage*>(OpenArea(area::kMessages));
    ASSERT_NE(messages, nullptr);
    // The conversations that waited: two persons, two groups, a fixed group and the notices.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->FirstLoadPending() && messages->Model()->Count() >= 6; }, 20000))
        << messages->Model()->Count();
    Shot("messages");

    auto* cards = dynamic_cast<TfmQuorel*>(OpenArea(area::kCards));
    ASSERT_NE(cards, nullptr);
    // Waits until the first row's card is in the pane and no dialog is open, so the first load
    // cannot replace a card clicked later. More than ten rows are also what lets the draw below
    // end.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return cards->ListMode() == 3 && !QApplication::activeModalWidget() && cards->Model()->Count() > 10 &&
               cards->CardTab()->CardId() == cards->Model()->Row(0).entry->cardid;
    }, 30000));
    // A fixed seed draws the same rows on each run as long as the row count is the same.
    QRandomGenerator pick(81);
    QSet<int> rows;
    // The set drops repeated draws, so this goes on until ten different rows are found.
    while (rows.size() < 10)
        rows.insert(int(pick.bounded(cards->Model()->Count())));
    for (int row : rows) {
        const QString id = cards->Model()->Row(row).entry->cardid;
        // Taken before scrolling and used only in the failure message; the click computes the
        // rectangle again once the row is in view.
        const QRect rect = cards->ListView1()->visualRect(cards->Model()->index(row));
        cards->ListView1()->scrollTo(cards->Model()->index(row));
        QTest::mouseClick(cards->ListView1()->viewport(), Qt::LeftButton, {},
                          cards->ListView1()->visualRect(cards->Model()->index(row)).center());
        // Waits for the card object as well as the id, since ExpectCardShown reads the card at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return cards->CardTab()->CardId() == id && !QApplication::activeModalWidget() &&
                   cards->CardTab()->CardView()->ViewCard()->Card();
        }, 20000)) << id.toStdString() << " at " << rect.y();
        ExpectCardShown(*cards->CardTab(), id);
    }
    Shot("cards");

    auto* groups = dynamic_cast<TfmGroup*>(OpenArea(area::kGroups));
    ASSERT_NE(groups, nullptr);
    // Groups the user runs and groups the user only belongs to.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return groups->ManagedRoot() && groups->JoinedRoot() && groups->ManagedRoot()->childCount() > 0 &&
               groups->JoinedRoot()->childCount() > 0 && !QApplication::activeModalWidget();
    }, 20000));
    Shot("groups");

    // Reached through the main window's own tab instead of OpenArea; the tab need not be visible
    // yet, so it is waited for.
    QWidget* companyTab = Main().findChild<QWidget*>("Paneltabcompany");
    ASSERT_TRUE(QTest::qWaitFor([&] { return companyTab->isVisible(); }, 10000)) << "the user has companies";
    QTest::mouseClick(companyTab, Qt::LeftButton);
    auto* company = dynamic_cast<TfmCompany*>(Main().AreaFrame(area::kCompany));
    ASSERT_NE(company, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return company->Model()->Count() > 10 && !QApplication::activeModalWidget(); },
                                20000));
    Shot("company");
    // Comes last so that it covers dialogs from every area visited.
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

// The bare language string becomes the test's suffix, and RunUnderXvfb builds its filter from the
// same string; the two must stay alike.
INSTANTIATE_TEST_SUITE_P(Languages, DemoTour, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return info.param.toStdString(); });

// Starts this same test program again for one language. xvfb-run's -a picks a free display number,
// and env sets the xcb platform for the child whatever it would have inherited. The child has
// 300000 ms, five minutes, to finish.
void RunUnderXvfb(const QString& language)
{
    if (!testsupport::HaveTool("xvfb-run"))
        GTEST_SKIP() << "xvfb-run missing";
    const auto r = testsupport::Run(
        "xvfb-run", {"-a", "-s", "-screen 0 1280x900x24", "env", "QT_QPA_PLATFORM=xcb",
                     QCoreApplication::applicationFilePath(), "--gtest_also_run_disabled_tests",
                     QStringLiteral("--gtest_filter=Languages/DemoTour.DISABLED_*/%1").arg(language)},
        {}, 300000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(4000).constData() << r.err.right(2000).constData();
    // The exit code alone is not enough: a filter that matches no test also ends with 0. Only a
    // count of one shows that the tour really ran.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(4000).constData();
}

}  // namespace

// A language that fails does not keep the others from running, as the helper records its failures
// without ending this loop.
TEST(DemoTourUnderXvfb, InEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages())
        RunUnderXvfb(language);
}
