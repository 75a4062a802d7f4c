// The demo as a newcomer meets it: logged in as the demo account against the stand-in's demo
// data, every area opened from the start window shows its frame, and ten contacts picked at
// random from the collection each show a card in the card pane; in every window language.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "cards/view/viewcarddetail.h"
#include "groups/join/groupjoindeal.h"
#include "shell/areas/arearegistry.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/app/languageprogram.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/windowclick.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QListView>
#include <QRandomGenerator>

namespace {

// Closes a modal dialog nobody answered once it has been up for a while, so an unplanned
// question fails the tour instead of holding it forever.
class StrayDialogCloser {
public:
    StrayDialogCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d != seen_) {
                seen_ = d;
                upFor_.start();
                return;
            }
            if (d && upFor_.elapsed() > 8000) {
                closed_ << QString::fromLatin1(d->metaObject()->className()) + ": " + d->windowTitle();
                d->reject();
            }
        });
        timer_.start(200);
    }
    QStringList Closed() const { return closed_; }

private:
    QTimer timer_;
    QPointer<QDialog> seen_;
    QElapsedTimer upFor_;
    QStringList closed_;
};

class DemoTour : public ProgramInLanguage {
protected:
    DemoTour() : ProgramInLanguage({"--seed-collection", "250", "--demo-conversations"}) {}
    // Lets an area's first load finish: its questions answered or closed, its rows filled.
    void Settle() { ASSERT_TRUE(Settled()); }
    QString Shot(const char* what) const { return QStringLiteral("demotour_%1_%2").arg(what, GetParam()); }
};

// Share of the card view's pixels that are not its plain ground.
double DrawnShare(const QImage& shot)
{
    const QRgb ground = shot.pixel(2, 2);
    qint64 drawn = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            drawn += shot.pixel(x, y) != ground;
    return double(drawn) / (qint64(shot.width()) * shot.height());
}

TEST_P(DemoTour, EveryAreaShowsItsFrameAndTenRandomContactsShowACard)
{
    StrayDialogCloser closer;
    LogIn();
    // The demo account has one application and one invitation waiting in the groups area: the
    // applications box comes, and closed unanswered, no invitations box follows.
    driver_.AnswerWith<TfrmGroupjoindeal>([](TfrmGroupjoindeal& d) { d.reject(); });

    Start().show();
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible() && Main().CurrentArea() == area::kCards; }, 10000));
    Settle();
    // The other areas through the main window's tabs, as shown to the demo account.
    const struct {
        int area;
        const char* tab;
        const char* name;
    } areas[] = {{area::kCompany, "CompanyTab", "company"},
                 {area::kMessages, "MessagesTab", "messages"},
                 {area::kGroups, "GroupsTab", "groups"},
                 {area::kCards, "CardsTab", "cards"}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        auto* tab = Main().findChild<QWidget*>(QLatin1String(a.tab));
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->isVisible());
        testsupport::ClickWhereSeen(tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().CurrentArea() == a.area; }, 10000));
        ASSERT_NE(Main().AreaFrame(a.area), nullptr);
        Settle();
        testsupport::Screenshot(Main(), Shot(a.name));
    }

    auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
    ASSERT_NE(cards, nullptr);
    ASSERT_GE(cards->Model()->Count(), 10) << "the demo collection";
    QRandomGenerator pick(20261215);
    for (int i = 0; i < 10; ++i) {
        const int row = int(pick.bounded(cards->Model()->Count()));
        SCOPED_TRACE(row);
        const QModelIndex index = cards->CardList()->model()->index(row, 0);
        cards->CardList()->scrollTo(index);
        QTest::mouseClick(cards->CardList()->viewport(), Qt::LeftButton, {},
                          cards->CardList()->visualRect(index).center());
        const QString cardId = cards->Model()->Row(row).entry->cardid;
        ASSERT_TRUE(QTest::qWaitFor([&] { return cards->CardTab()->CardId() == cardId; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cards->CardTab()->ShownXml().isEmpty(); }, 10000))
            << "a card document for " << cardId.toStdString();
        // A white card with only its shadow drawn stays under 1% of the view; text and pictures
        // take it over 3%.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return DrawnShare(cards->CardTab()->CardView()->grab().toImage()) > 0.02; }, 10000))
            << "the card is drawn for " << cardId.toStdString();
        if (i == 0)
            testsupport::Screenshot(Main(), Shot("cardpane"));
    }
    EXPECT_TRUE(closer.Closed().isEmpty()) << closer.Closed().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoTour, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

}  // namespace
