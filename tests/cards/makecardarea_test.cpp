#include "cards/designer/fmcard.h"
#include "cards/make/cardfiles.h"
#include "cards/make/fmmakecard.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/drainqueue.h"
#include "tests/common/scriptedprompter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct MakeCardAreaScope {
    MakeCardAreaScope() { RegisterMakeCardArea(); }
    ~MakeCardAreaScope()
    {
        for (int a = area::kMessages; a <= area::kMarket; ++a)
            RegisterAreaFactory(a, nullptr);
    }
};

// The main window opens a card file on the making page it has just made: the page's first
// tick must not replace the card with an empty one.
TEST(MakeCardArea, MainWindowOpensACardFileOnTheMakingPage)
{
    MakeCardAreaScope scope;
    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    const QString path = home.Path() + QStringLiteral("/opened.QOC");
    ASSERT_TRUE(WriteCardFile(path, CardFixture(QStringLiteral("one_side.xml"))));

    TfrmMainWindow main;
    main.OpenCardFile(path);
    EXPECT_EQ(main.CurrentArea(), area::kMakeCard);
    auto* page = dynamic_cast<TfmMakecard*>(main.AreaFrame(area::kMakeCard));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CardOwner, MadeCardOwner::User);
    // A stopped timer never ticks again, so no first tick is left to replace the card.
    ASSERT_FALSE(page->Timer()->isActive());
    ASSERT_TRUE(testsupport::DrainQueued(page));
    QString xml;
    ASSERT_EQ(page->Designer()->GetCardXml(0, xml), 0);
    EXPECT_TRUE(xml.contains(QStringLiteral("张三")));
    EXPECT_TRUE(prompter.asked.empty());

    // An own card uploaded: the main window goes on to the exchange area.
    RegisterAreaFactory(area::kExchange, [](QWidget* owner) { return new TfmBaseP(owner); });
    page->RaiseRequest(MainRequest::ShowMyCards, nullptr);
    EXPECT_EQ(main.CurrentArea(), area::kExchange);
}

}  // namespace
