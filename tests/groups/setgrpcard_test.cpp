// The group card choice against the stand-in: the first load, one download per card, the single
// tick, "确定" and its change request, and the dialog in the three languages.
#include "card/imagecard.h"
#include "cards/view/viewcarddetail.h"
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/grpcard/grpcardlistmodel.h"
#include "groups/grpcard/grpcardrowdelegate.h"
#include "groups/grpcard/setgrpcard.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/groups/grouppagefixture.h"
#include "tests/groups/recordingcardview.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// `cardtype` comes last and has a default, so plain cards can leave it out of their braces.
struct Own {
    QString id;
    QString alias;
    QString xml;
    int cardtype = 0;
};

// Reads a card from the test data in the source tree, decoded as UTF-8.
QString Fixture(const char* name)
{
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath(QStringLiteral("tests/card/data/") + name)));
}

// Operations run through a synchronous runner, so a test can check the requests and messages right
// after the call that caused them. Only the first load is waited for, in Open.
class SetGrpCard : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // The runner and the prompt are program-wide and point into this fixture, so TearDown must
        // take them back before `sync` and `relogins` are destroyed.
        SetOperationRunner(&sync);
        SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    }
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }

    // The demo user's own cards, in this order; `defaultId` empty: no default card.
    void Seed(const QList<Own>& own, const QString& defaultId)
    {
        // QJsonObject keeps its keys sorted, so the order of the list holds only while the ids
        // ascend, as M1, M2, M3 do.
        QJsonObject cards;
        for (const Own& o : own)
            cards[o.id] = QJsonObject{
                {"cardid", o.id}, {"owner", "10001"}, {"alias", o.alias}, {"carddata", o.xml}, {"cardtype", o.cardtype},
                {"source", 0},    {"status", 1},      {"signcount", 0},   {"inputtime", 0},    {"lasttime", 0},
                {"public", 0},    {"101", o.alias},   {"101py", ""},      {"102", ""},         {"logo", ""}};
        // Without a default the user has no entry at all, which differs from an entry with an
        // empty id.
        QJsonObject defaults;
        if (!defaultId.isEmpty())
            defaults["10001"] = defaultId;
        const QJsonObject store{{"cards", cards},        {"default", defaults},      {"folds", QJsonObject()},
                                {"coll", QJsonObject()}, {"waiting", QJsonObject()}, {"deleted", QJsonObject()},
                                {"temps", QJsonArray()}};
        // Both stores must be in place before the dialog opens, since its first load reads them.
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "cardstore"}, {"value", store}}));
        // Group G, which the demo user belongs to.
        const QJsonObject groups{{"groups", QJsonObject{{"G", GroupJson("G", 0, 1)}}},
                                 {"applies", QJsonArray()},
                                 {"invites", QJsonArray()},
                                 {"numbers", 800100}};
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "groupstore"}, {"value", groups}}));
    }

    // M2 is the only picture card. M1 and M3 hold short, different texts, so the text a view
    // received tells which card it shows.
    void SeedThree()
    {
        Seed({{"M1", "名片一", "<C>1</C>"},
              {"M2", "名片二", Fixture("picture_card.xml"), 0x10},
              {"M3", "名片三", "<C>3</C>"}},
             "M1");
    }

    // The dialog for group G after its first load.
    std::unique_ptr<TfmSetGrpCard> Open()
    {
        // The group is set before show(), ahead of the first load.
        auto dialog = std::make_unique<TfmSetGrpCard>();
        dialog->SetGroupId("G");
        dialog->show();
        // The load is over when the cards have been requested and the timer has stopped. The timer
        // alone would not do, since an inactive timer may also be one that has not started. A
        // timeout is recorded and the dialog still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Count("enumcard_s") > 0 && !dialog->LoadTimer()->isActive(); }, 5000));
        QApplication::processEvents();
        return dialog;
    }

    int Count(const QString& path) const { return int(Requests(path).size()); }

    // Card ids in the order they were requested, repeats included, so a second download of one
    // card can be seen.
    QStringList Downloaded() const
    {
        QStringList out;
        for (const QJsonObject& b : Bodies("downcard"))
            out << b["cardid"].toString();
        return out;
    }

    // Texts of all messages so far, oldest first.
    QStringList Asked() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }

    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
    int relogins = 0;
};

// Puts recording views in place of real ones. As a member, `views` exists before the test opens
// its dialog and outlives it.
class SetGrpCardRecorded : public SetGrpCard {
protected:
    RecordingCardViews views;
};

TEST_F(SetGrpCardRecorded, TheFirstCardIsSelectedTickedAndShownWithoutAClick)
{
    SeedThree();
    auto dialog = Open();
    ASSERT_EQ(dialog->Cards()->Count(), 3);
    EXPECT_EQ(dialog->Cards()->Row(0)->card.alias, "名片一");
    EXPECT_EQ(dialog->Cards()->Row(2)->card.alias, "名片三");
    EXPECT_EQ(dialog->CardList()->currentIndex().row(), 0);
    EXPECT_EQ(dialog->Cards()->TickedRow(), 0);
    // Only the selected card is fetched; the other two wait until they are chosen.
    EXPECT_EQ(Downloaded(), QStringList{"M1"});
    RecordingCardView* view = RecordingCardViews::Of(dialog->CardView());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->shown.size(), 1u);
    EXPECT_EQ(view->shown[0].xml, "<C>1</C>");
    EXPECT_DOUBLE_EQ(view->shown[0].zoom, 1.2);
    EXPECT_EQ(view->shown[0].layout, CardSideLayout::SideBySide);
    EXPECT_EQ(view->cardId, "M1");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(dialog->windowTitle(), LoadResText(752));
    EXPECT_EQ(dialog->OkButton()->Caption(), LoadResText(100));
}

TEST_F(SetGrpCardRecorded, EachCardIsDownloadedOnceAndAPictureCardIsConverted)
{
    SeedThree();
    auto dialog = Open();
    // Opening has already fetched M1. Row 1 then fetches M2, row 0 and the second visit to row 1
    // use what is held, row 2 fetches M3, and the last visit to row 1 again fetches nothing.
    for (int row : {1, 0, 1, 2, 1})
        dialog->CardList()->setCurrentIndex(dialog->Cards()->index(row));
    EXPECT_EQ(Downloaded(), (QStringList{"M1", "M2", "M3"}));
    RecordingCardView* view = RecordingCardViews::Of(dialog->CardView());
    ASSERT_TRUE(view);
    const QString picture = Fixture("picture_card.xml");
    // Guards the data file: if it were no picture card, the comparison below would say nothing
    // about the conversion.
    ASSERT_TRUE(IsImageCardXml(picture));
    EXPECT_EQ(view->shown.back().xml, ConvertImageCardXml(picture));
    EXPECT_EQ(view->cardId, "M2");
}

// All sequences run on one dialog, so each starts from the tick the previous one left.
TEST_F(SetGrpCardRecorded, EverySelectionLeavesExactlyOneTick)
{
    SeedThree();
    auto dialog = Open();
    const std::vector<std::vector<int>> sequences{{1}, {2, 0}, {1, 1}, {2, 2, 2}, {0, 2, 1, 0}, {1, 5, -1}};
    for (const std::vector<int>& sequence : sequences) {
        // Follows the last row that exists. In {1, 5, -1} the rows 5 and -1 are out of range and
        // must leave the tick on row 1.
        int last = 0;
        for (int row : sequence) {
            dialog->SelectCard(row);
            if (row >= 0 && row < 3)
                last = row;
        }
        int ticks = 0;
        // Counted over the rows themselves, because TickedRow() names one row and would not reveal
        // a second tick.
        for (int i = 0; i < dialog->Cards()->Count(); ++i)
            ticks += dialog->Cards()->Row(i)->ticked ? 1 : 0;
        EXPECT_EQ(ticks, 1) << ::testing::PrintToString(sequence);
        EXPECT_EQ(dialog->Cards()->TickedRow(), last) << ::testing::PrintToString(sequence);
    }
}

TEST_F(SetGrpCard, OkSendsTheNewCardAndCloses)
{
    SeedThree();
    auto dialog = Open();
    // Row 2 is M3, a card other than the default, so the request shows that the selection is what
    // gets sent.
    dialog->CardList()->setCurrentIndex(dialog->Cards()->index(2));
    dialog->OkClick();
    ASSERT_EQ(Count("changecard"), 1);
    const QJsonObject body = Bodies("changecard")[0];
    EXPECT_EQ(body["groupid"].toString(), "G");
    EXPECT_EQ(body["newcardid"].toString(), "M3");
    EXPECT_FALSE(body.contains("cardid"));
    EXPECT_EQ(Asked(), QStringList{LoadResText(146)});
    // 1 is the result after a successful change; the failed one in the next test gives 2, and the
    // dialog closes in both cases.
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SetGrpCard, AFailedChangeSaysWhyAndClosesAllTheSame)
{
    SeedThree();
    auto dialog = Open();
    // Only the change request gets this reply. The selection is left as the load made it, on the
    // first card.
    standin.Script("changecard", R"({"returnCode":-903})");
    dialog->OkClick();
    EXPECT_EQ(Asked(), QStringList{ErrorCodeText(-903)});
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_FALSE(dialog->isVisible());
}

// The single message comes from opening. OK must add neither a request nor another message, so the
// count stays at one.
TEST_F(SetGrpCard, WithoutOwnCardsOkDoesNothingAndTheDialogStays)
{
    Seed({}, QString());
    auto dialog = Open();
    EXPECT_EQ(dialog->Cards()->Count(), 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(dialog->CardList()->currentIndex().row(), -1);
    dialog->OkClick();
    EXPECT_EQ(Count("changecard"), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(SetGrpCard, WithoutADefaultCardTheCodeIsShownAndTheCardsStillListed)
{
    Seed({{"M1", "名片一", "<C>1</C>"}}, QString());
    auto dialog = Open();
    ASSERT_FALSE(prompter.asked.empty());
    // Any code but success will do here; what matters is that the list is still filled and its
    // first card ticked.
    EXPECT_NE(prompter.asked[0].text, ErrorCodeText(0));
    EXPECT_EQ(dialog->Cards()->Count(), 1);
    EXPECT_EQ(dialog->Cards()->TickedRow(), 0);
}

TEST_F(SetGrpCard, AFailedDownloadKeepsThePreviousCard)
{
    SeedThree();
    // Declared before the dialog, so it is in place when the dialog makes its view and is
    // destroyed after it.
    RecordingCardViews views;
    auto dialog = Open();
    // Scripted after opening, so M1 has arrived normally and is the card that must stay on show.
    standin.Script("downcard", R"({"returnCode":-4})");
    dialog->CardList()->setCurrentIndex(dialog->Cards()->index(1));
    EXPECT_EQ(Asked(), QStringList{ErrorCodeText(-4)});
    RecordingCardView* view = RecordingCardViews::Of(dialog->CardView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shown.size(), 1u);
    EXPECT_EQ(view->cardId, "M1");
    // The tick follows the selection although the view still shows M1.
    EXPECT_EQ(dialog->Cards()->TickedRow(), 1);
    // The next selection asks again.
    dialog->CardList()->setCurrentIndex(dialog->Cards()->index(0));
    dialog->CardList()->setCurrentIndex(dialog->Cards()->index(1));
    // M1 was kept from the first load and is not asked for again, while the failed M2 was not kept
    // and is requested a second time.
    EXPECT_EQ(Downloaded(), (QStringList{"M1", "M2", "M2"}));
}

TEST_F(SetGrpCard, LooksRightInEveryLanguage)
{
    // Uses the real card view, since the picture itself is checked. The factory is program-wide
    // and is cleared at the end for the tests that follow.
    RegisterCardDetailView();
    Seed({{"M1", "名片一", Fixture("one_side.xml")},
          {"M2", QStringLiteral("一张名字非常非常非常长的名片，长得放不下"), "<C>2</C>"},
          {"M3", "Card three", "<C>3</C>"}},
         "M1");
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        // Opened anew inside the language scope, so each dialog is built in its own language.
        auto dialog = Open();
        QWidget* list = dialog->CardList()->viewport();
        const QRect row0 = dialog->CardList()->visualRect(dialog->Cards()->index(0));
        const QRect row2 = dialog->CardList()->visualRect(dialog->Cards()->index(2));
        // Called directly to make the third row the hot one, so the result does not depend on
        // where the real pointer is.
        dialog->CardListMouseMove(row2.center());
        const QImage shot = testsupport::Screenshot(*dialog, QStringLiteral("setgrpcard_%1").arg(language));
        // Row rectangles are in the list viewport's coordinates, the screenshot in the dialog's.
        const auto in = [&](const QRect& r) { return QRect(list->mapTo(dialog.get(), r.topLeft()), r.size()); };
        const std::string lang = language.toStdString();

        EXPECT_EQ(dialog->CardList()->width(), 227 - 2) << lang;
        EXPECT_EQ(row0.height(), 36);
        // A 20 by 20 patch near the right end of the row, away from the radio and the short name.
        // The long name is in row 1, which is not sampled.
        EXPECT_GT(testsupport::ColourShare(shot, in(QRect(row0.right() - 30, row0.top() + 2, 20, 20)),
                                           TGrpCardRowDelegate::kSelected),
                  0.95)
            << lang << " the selected row";
        EXPECT_GT(testsupport::ColourShare(shot, in(QRect(row2.right() - 30, row2.top() + 2, 20, 20)),
                                           TGrpCardRowDelegate::kHot),
                  0.95)
            << lang << " the row under the mouse";
        // The last pixel row inside the item, one pixel high.
        EXPECT_GT(testsupport::ColourShare(shot, in(QRect(row0.left(), row0.bottom(), row0.width(), 1)),
                                           TGrpCardRowDelegate::kBottomLine),
                  0.9)
            << lang << " the bottom line";
        // The ticked radio differs from the others in the same spot.
        const QRect radio0 = in(QRect(row0.left() + 12, row0.top() + 10, 16, 16));
        const QRect radio2 = in(QRect(row2.left() + 12, row2.top() + 10, 16, 16));
        EXPECT_NE(shot.copy(radio0), shot.copy(radio2)) << lang;
        // The two rows have different grounds, so their squares would differ even without radios.
        // This check shows that something is drawn: at least a tenth of the square is not the
        // selected ground.
        EXPECT_LT(testsupport::ColourShare(shot, radio0, TGrpCardRowDelegate::kSelected), 0.9) << lang << " a radio";
        // The card view shows something other than its ground.
        const QWidget* view = dialog->CardView()->Widget();
        const QRect viewArea(view->mapTo(dialog.get(), QPoint(0, 0)), view->size());
        EXPECT_EQ(view->size(), QSize(553, 432)) << lang;
        // Taken just inside the corner of the view. More than one percent of the area must have
        // another colour, which an empty view would not give.
        const QColor ground = shot.pixelColor(viewArea.topLeft() + QPoint(2, 2));
        EXPECT_LT(testsupport::ColourShare(shot, viewArea, ground), 0.99) << lang << " the card";
        TButtonLabel* ok = dialog->OkButton();
        // The caption must fit the button in each language, as its length changes while the
        // button's place is fixed.
        EXPECT_LE(ok->Label()->fontMetrics().horizontalAdvance(ok->Caption()), ok->width()) << lang;
        EXPECT_EQ(ok->x(), 347);
    }
    SetCardDetailViewFactory(nullptr);
}

TEST_F(SetGrpCardRecorded, TheCurrentCardShowsTheFocusMark)
{
    SeedThree();
    auto dialog = Open();
    ASSERT_EQ(dialog->Cards()->Count(), 3);
    // The helper returns a description of what is wrong, so an empty text means the mark is there,
    // and a failure prints the reason.
    EXPECT_EQ(testsupport::RowFocusMarkFault(dialog->CardList()).toStdString(), "");
}

}  // namespace
