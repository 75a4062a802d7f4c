// The exchange area: its tabs and new-request mark, and the requests page answering the
// requests waiting on the stand-in.
#include "card/imagecard.h"
#include "cards/exchange/exrequestlistmodel.h"
#include "cards/exchange/fmexchange.h"
#include "cards/exchange/fmexrequest.h"
#include "cards/exchange/fmmyquorel.h"
#include "cards/exchange/symbolrowdelegate.h"
#include "cards/view/viewcarddetail.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/waitbox/wait.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/exchangestandin.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>

namespace {

const QColor kCurrentTab(13, 111, 184);
const QColor kOtherTab(62, 58, 57);

// Ids and sender names count from 1 while rows count from 0, so row 1 holds W2. A count of 0 gives
// an empty list, which seeds the "no requests" state.
QList<ExWaitingCard> Waiting(int count)
{
    QList<ExWaitingCard> cards;
    for (int i = 1; i <= count; ++i)
        cards.append({QStringLiteral("W%1").arg(i), QStringLiteral("发送人%1").arg(i),
                      NamedCard(QStringLiteral("发送人%1").arg(i), QStringLiteral("公司"))});
    return cards;
}

// The type tells the folders apart: with the flag on there are two of type 10, and the agree tests
// expect F10, the first of them, to be used. With it off only the type 0 folder is left, and
// agreeing must then send an empty folder id instead of F1.
QJsonArray Folders(bool withExchangeFolder)
{
    QJsonArray folds{QJsonObject{{"foldid", "F1"}, {"foldname", QStringLiteral("客户")}, {"type", 0}}};
    if (withExchangeFolder) {
        folds.append(QJsonObject{{"foldid", "F10"}, {"foldname", QStringLiteral("交换")}, {"type", 10}});
        folds.append(QJsonObject{{"foldid", "F11"}, {"foldname", QStringLiteral("交换2")}, {"type", 10}});
    }
    return folds;
}

class ExRequestTest : public MakeCardFixture {
protected:
    // The page is shown before it loads because isVisible() is false for children of a hidden
    // window, which would spoil the visibility checks. Callers read the model straight after this
    // returns, with no wait.
    void Load()
    {
        page.resize(906, 459);
        page.show();
        page.LoadRequests();
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < page.Model()->Count(); ++i)
            names.append(page.Model()->index(i).data().toString());
        return names;
    }
    TfmExRequest page;
};

TEST_F(ExRequestTest, EmptyPanelOrListWithArrowsPerIndex)
{
    struct Case {
        int requests;
        QList<std::pair<bool, bool>> arrows;  // pre, next at each index
    };
    // The arrows follow the row's place in the list: of three requests the first has only next,
    // the middle one both, the last only previous, and a single request has neither. With no
    // requests the list of pairs is empty, so the loop over rows does not run.
    for (const Case& c :
         {Case{0, {}}, Case{1, {{false, false}}}, Case{3, {{false, true}, {true, true}, {true, false}}}}) {
        SCOPED_TRACE(c.requests);
        SeedExchange(standin, {}, "", Waiting(c.requests));
        Load();
        EXPECT_EQ(page.EmptyNotice()->isVisible(), c.requests == 0);
        EXPECT_EQ(page.Content()->isVisible(), c.requests > 0);
        EXPECT_EQ(page.EmptyNotice()->text(), c.requests == 0 ? LoadResText(756) : QString());
        EXPECT_EQ(page.Model()->Count(), c.requests);
        EXPECT_EQ(page.AnswerBar()->isEnabled(), c.requests > 0);
        // Making a row current is all the test does; the arrows and the card view have to follow
        // the selection by themselves.
        for (int i = 0; i < c.arrows.size(); ++i) {
            page.RowList()->setCurrentIndex(page.Model()->index(i));
            EXPECT_EQ(page.PreviousButton()->isVisible(), c.arrows[i].first) << i;
            EXPECT_EQ(page.NextButton()->isVisible(), c.arrows[i].second) << i;
            EXPECT_EQ(page.CardView()->CardId, page.Model()->Request(i).cardid);
        }
    }
    // A missing "source" would read as 0, so comparing with -1 also proves that the field was
    // sent.
    EXPECT_EQ(Bodies(QStringLiteral("enumcard_n_o")).value(0).value("source").toInt(), -1);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ExRequestTest, AgreeFilesIntoTheExchangeFolderAndRefuseDeclines)
{
    struct Case {
        const char* name;
        bool exchangeFolder;
        int answer;  // 0 agree, 1 refuse
        QString foldid;
    };
    // Refusing is tried with an exchange folder present, so that only the answer differs from the
    // first case. Its folder id is not compared.
    for (const Case& c :
         {Case{"agree", true, 0, "F10"}, Case{"agreeWithoutFolder", false, 0, ""}, Case{"refuse", true, 1, ""}}) {
        SCOPED_TRACE(c.name);
        SeedExchange(standin, {}, "", Waiting(3), Folders(c.exchangeFolder));
        // The page and the records outlive a round of this loop. The checks below take the first
        // recorded body and expect exactly one box, so what the previous case left must go before
        // the page loads again.
        standin.Admin(QStringLiteral("clear"));
        prompter.asked.clear();
        Load();
        // The middle request is answered so that a neighbour remains on each side. Afterwards W1
        // and W3 are left and the selection is at row 0, not at row 1 where W3 has moved up.
        page.RowList()->setCurrentIndex(page.Model()->index(1));
        if (c.answer == 0)
            page.AgreeButton()->click();
        else
            page.RefuseButton()->click();
        const QJsonArray actions = Bodies(QStringLiteral("receivecard")).value(0).value("actions").toArray();
        ASSERT_EQ(actions.size(), 1);
        const QJsonObject action = actions[0].toObject();
        EXPECT_EQ(action.value("cardid").toString(), "W2");
        // Agree is 0, which is also what toInt() gives for an absent value; the default of -1
        // keeps a missing action from passing as agreement.
        EXPECT_EQ(action.value("action").toInt(-1), c.answer);
        if (c.answer == 0) {
            // The default text separates a field that was left out from one sent empty, which is
            // the right result when there is no exchange folder.
            EXPECT_EQ(action.value("foldid").toString(QStringLiteral("missing")), c.foldid);
        }
        EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
        // The answered request is gone and the first one left is shown.
        EXPECT_EQ(Names(), (QStringList{QStringLiteral("发送人1"), QStringLiteral("发送人3")}));
        EXPECT_EQ(page.SelectedRow(), 0);
        EXPECT_EQ(page.CardView()->CardId, "W1");
        EXPECT_TRUE(page.AnswerBar()->isEnabled());
    }
}

TEST_F(ExRequestTest, FailuresShowTheCodeAndKeepTheList)
{
    SeedExchange(standin, {}, "", Waiting(2), Folders(true));
    Load();
    // Both calls behind the agree button fail. The folder failure must not stop the answer: it
    // goes out with an empty folder id, and the one box expected carries the card's own code,
    // -1302, not the -1 of the folder read.
    standin.Script(QStringLiteral("enumfold"), R"({"returnCode": -1})");
    standin.Script(QStringLiteral("receivecard"), R"({"returns":[{"W1":{"returnCode":-1302}}]})");
    page.AgreeButton()->click();
    // The "x" default makes an absent folder id fail here, where a plain toString() would turn it
    // into the expected empty text.
    EXPECT_EQ(Bodies(QStringLiteral("receivecard"))
                  .value(0)
                  .value("actions")
                  .toArray()[0]
                  .toObject()
                  .value("foldid")
                  .toString("x"),
              "");
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-1302)});
    EXPECT_EQ(page.Model()->Count(), 2);
    EXPECT_TRUE(page.AnswerBar()->isEnabled());

    // A card that cannot be downloaded leaves the view empty and the buttons usable.
    standin.Script(QStringLiteral("downcard"), R"({"returnCode": -1401})");
    // The move to the second row is what sets off the download that has been scripted to fail.
    page.RowList()->setCurrentIndex(page.Model()->index(1));
    EXPECT_EQ(Boxes().last(), ErrorCodeText(-1401));
    EXPECT_TRUE(page.AnswerBar()->isEnabled());
}

// Requests that could not be read are told as a failure over the list, with Retry, never as
// "no requests"; that text only when the service said there are none.
TEST_F(ExRequestTest, AFailedReadIsToldWithRetryAndNoneOnlyWhenTheServiceSaysSo)
{
    SeedExchange(standin, {}, "", Waiting(2), Folders(true));
    Load();
    ASSERT_EQ(page.Model()->Count(), 2);
    // Three ways for a read to fail: an HTTP error status, a well-formed reply carrying an error
    // code, and a reply cut off inside its array. The page has to treat them alike.
    const struct {
        const char* name;
        QJsonObject script;
    } failures[] = {
        {"service error", {{"status", 500}}},
        {"error code", {{"reply", QJsonObject{{"returnCode", -1}}}}},
        {"cut JSON", {{"raw", R"({"returnCode":0,"returnValue":{"cards":[)"}}},
    };
    // Counted before the failures, so the check after the loop sees only boxes that they raised.
    const int boxes = int(Boxes().size());
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        QJsonObject script = f.script;
        script["path"] = "enumcard_n_o";
        // The script answers one read only: the refresh below meets the failure, and Retry then
        // gets the seeded requests with nothing reset in between.
        standin.Admin("script", QJsonDocument(script));
        QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
        EXPECT_FALSE(page.EmptyNotice()->isVisible()) << "not told as no requests";
        EXPECT_EQ(page.ListState()->Shown(), ListRead::Failed);
        // Only the start is compared, as the label may carry more text after the message.
        EXPECT_TRUE(page.ListState()->TextLabel()->text().startsWith(LoadResText(5001)));
        EXPECT_FALSE(page.AnswerBar()->isEnabled());

        QTest::mouseClick(page.ListState()->RetryLink(), Qt::LeftButton);
        EXPECT_EQ(page.ListState()->Shown(), ListRead::Rows);
        EXPECT_EQ(page.Model()->Count(), 2);
    }
    EXPECT_EQ(int(Boxes().size()), boxes) << "told over the list, not in a box";

    // The service now answers properly with an empty list, the one case in which the notice may
    // appear.
    SeedExchange(standin, {}, "", {}, Folders(true));
    QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
    EXPECT_TRUE(page.EmptyNotice()->isVisible());
    EXPECT_EQ(page.EmptyNotice()->text(), LoadResText(756));
}

TEST_F(ExRequestTest, TheExchangeFolderIsReadBehindTheWaitBox)
{
    SeedExchange(standin, {}, "", Waiting(2), Folders(true));
    Load();
    standin.Admin(QStringLiteral("script"), QJsonDocument(QJsonObject{{"path", "enumfold"}, {"delay", 0.5}}));
    // Watched all through the call, whenever the box comes: a loaded machine may take longer
    // than any fixed time to reach it.
    bool waitShown = false;
    // click() returns only once the answer is done, so the box can be seen only from inside that
    // call. The timer fires there if events are still being handled during the wait, which is the
    // very thing under test. One sighting is enough, because the flag is never set back.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &page, [&] {
        // The box is a window of its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            waitShown = waitShown || (qobject_cast<TfrmWait*>(w) && w->isVisible());
    });
    watch.start(10);
    page.AgreeButton()->click();
    watch.stop();
    EXPECT_TRUE(waitShown) << "the page keeps painting behind the wait box while the folders come";
    // The late folder reply is still used: the answer waited for it and carries F10.
    EXPECT_EQ(Bodies(QStringLiteral("receivecard"))
                  .value(0)
                  .value("actions")
                  .toArray()[0]
                  .toObject()
                  .value("foldid")
                  .toString(),
              "F10");
}

TEST_F(ExRequestTest, APictureCardIsShownConvertedAndALongNameEndsInDots)
{
    const QString picture = QString::fromUtf8(
        testsupport::ReadFile(testsupport::SourcePath(QStringLiteral("tests/card/data/picture_card.xml"))));
    const QString longName(60, QChar(0x540D));
    SeedExchange(standin, {}, "", {{"W1", longName, picture, 0x10}});
    Load();
    // The pixel near the corner stands for the background colour; a view left blank would match it
    // almost everywhere.
    const QImage before = page.CardView()->grab().toImage();
    // The converted card is drawn: the view holds more than its background.
    EXPECT_LT(testsupport::ColourShare(before, before.rect(), before.pixelColor(2, 2), 8), 0.97);
    auto* delegate = qobject_cast<TSymbolRowDelegate*>(page.RowList()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QString shown = delegate->ShownCaption(longName, 280);
    EXPECT_TRUE(shown.endsWith("..."));
    // A row 280 wide loses the picture box and 4 more pixels, and the shortened name, dots
    // included, must fit in what remains.
    EXPECT_LE(QFontMetrics(TSymbolRowDelegate::RowFont()).horizontalAdvance(shown),
              280 - TSymbolRowDelegate::kPictureBox - 4);
    EXPECT_EQ(delegate->ShownCaption(QStringLiteral("短"), 280), QStringLiteral("短"));
}

class ExChangeTest : public MakeCardFixture {
protected:
    // The base set-up runs first, then the seeding. Both handlers are in place before a test loads
    // a page, so the first card name reported is recorded too.
    void SetUp() override
    {
        MakeCardFixture::SetUp();
        SeedExchange(standin, {{"M1", QStringLiteral("我的名片"), NamedCard(QStringLiteral("演示用户"), {})}}, "M1",
                     Waiting(2));
        frame.OnRequest = [this](TFrameRequest& r) { kinds.append(r.kind); };
        frame.SetOnDefaultCardName([this](const QString& name) { names.append(name); });
        frame.resize(984, 560);
        frame.show();
    }
    // The cards page does not exist until ShowMyCards() has been called, so that call must come
    // first. Loading goes on under a timer, and the page counts as loaded once the timer has
    // stopped; the wait gives up after ten seconds.
    void WaitForMyCards()
    {
        ASSERT_NE(frame.MyCards(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frame.MyCards()->LoadTimer().isActive(); }, 10000));
    }
    TfmExChange frame;
    QList<TRequestKind> kinds;
    QStringList names;
};

TEST_F(ExChangeTest, MyCardsFirstAndTheCardNameReachesTheHandler)
{
    EXPECT_EQ(frame.CurrentTab(), 0);
    EXPECT_EQ(frame.MyCards(), nullptr);
    frame.ShowMyCards();
    WaitForMyCards();
    EXPECT_TRUE(frame.MyCards()->isVisible());
    // The handler is called twice: first with the name from the card list, then with the name
    // inside the card itself.
    EXPECT_EQ(names, (QStringList{QStringLiteral("我的名片"), QStringLiteral("演示用户")}));
    frame.RefreshMyCards();
    // One read came from showing the page and one from the refresh.
    EXPECT_EQ(Bodies(QStringLiteral("enumcard_s")).size(), 2);
    frame.BackButton()->click();
    EXPECT_EQ(kinds, QList<TRequestKind>{MainRequest::ShowCards});
}

TEST_F(ExChangeTest, RequestsTabHidesTheMarkAndReloadsEveryTime)
{
    frame.ShowMyCards();
    WaitForMyCards();
    frame.ShowRequestDot();
    EXPECT_TRUE(frame.RequestDot()->isVisible());
    frame.RequestsTab()->click();
    EXPECT_FALSE(frame.RequestDot()->isVisible());
    ASSERT_NE(frame.Requests(), nullptr);
    EXPECT_TRUE(frame.Requests()->isVisible());
    EXPECT_FALSE(frame.MyCards()->isVisible());
    EXPECT_EQ(frame.CurrentTab(), 1);
    EXPECT_EQ(frame.Requests()->Model()->Count(), 2);
    EXPECT_EQ(TextColour(frame.RequestsTab()), kCurrentTab);
    EXPECT_EQ(TextColour(frame.MyCardsTab()), kOtherTab);
    // The underline takes its left edge and width from the tab, so it has to move and stretch when
    // the current tab changes.
    EXPECT_EQ(frame.Underline()->geometry(), QRect(frame.RequestsTab()->x(), 30, frame.RequestsTab()->width(), 3));

    frame.MyCardsTab()->click();
    EXPECT_TRUE(frame.MyCards()->isVisible());
    frame.ShowPage(ExchangePage::RequestsWithTab);
    EXPECT_EQ(frame.CurrentTab(), 1);
    // The tab click made one read and ShowPage() the second: coming back to the requests reads
    // them again instead of showing the old rows.
    EXPECT_EQ(Bodies(QStringLiteral("enumcard_n_o")).size(), 2);
    // The getters still name the first page of each type found under the frame, so returning to a
    // tab reuses its page.
    EXPECT_EQ(frame.MyCards(), frame.findChild<TfmMyquorel*>());
    EXPECT_EQ(frame.Requests(), frame.findChild<TfmExRequest*>());
}

TEST_F(ExChangeTest, ASecondClickOnTheCurrentTabChangesNothing)
{
    frame.HighlightTab(frame.RequestsTab());
    const QRect underline = frame.Underline()->geometry();
    // Whatever a tab's colour was made, a click on the current tab leaves it.
    QPalette pal = frame.RequestsTab()->palette();
    pal.setColor(QPalette::WindowText, Qt::green);
    frame.RequestsTab()->setPalette(pal);
    frame.HighlightTab(frame.RequestsTab());
    EXPECT_EQ(TextColour(frame.RequestsTab()), QColor(Qt::green));
    EXPECT_EQ(frame.Underline()->geometry(), underline);
    // A real change of tab recolours both labels, which also wipes out the green set above.
    frame.HighlightTab(frame.MyCardsTab());
    EXPECT_EQ(TextColour(frame.MyCardsTab()), kCurrentTab);
    EXPECT_EQ(TextColour(frame.RequestsTab()), kOtherTab);
}

TEST_F(ExChangeTest, RegistersAsAreaFive)
{
    RegisterExchangeArea();
    std::unique_ptr<TfmBaseP> made(CreateAreaFrame(area::kExchange, nullptr));
    EXPECT_NE(dynamic_cast<IExchangeArea*>(made.get()), nullptr);
    // The registry outlives this test, so an empty factory replaces the one registered here.
    RegisterAreaFactory(area::kExchange, {});
}

TEST_F(ExChangeTest, LooksRightInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::CardLanguageScope scope(language);
        // A frame of its own is built inside the language scope, because the fixture's frame was
        // made in SetUp() before the language changed.
        TfmExChange page;
        page.resize(984, 560);
        page.show();
        page.ShowMyCards();
        ASSERT_TRUE(QTest::qWaitFor([&page] { return !page.MyCards()->LoadTimer().isActive(); }, 10000));
        page.ShowRequestDot();
        const QImage cards = testsupport::Screenshot(page, QStringLiteral("exchange_mycards_%1").arg(language));
        for (TLinkLabel* tab : {page.MyCardsTab(), page.RequestsTab()})
            EXPECT_GE(tab->width(), tab->fontMetrics().horizontalAdvance(tab->text())) << language.toStdString();
        // The picture is of the whole page, so the positions of the underline and the mark are
        // mapped to page coordinates before their colours are measured.
        const QRect underline(page.Underline()->mapTo(&page, QPoint()), page.Underline()->size());
        EXPECT_GT(testsupport::ColourShare(cards, underline, kCurrentTab, 2), 0.9) << language.toStdString();
        const QRect mark(page.RequestDot()->mapTo(&page, QPoint()), page.RequestDot()->size());
        // The mark's rectangle must hold some of its colour but not be filled by it: a share of 0
        // means nothing was drawn, and a share of 1 a plain block with nothing on it.
        EXPECT_GT(testsupport::ColourShare(cards, mark, page.RequestDot()->palette().color(QPalette::Window), 8), 0.0);
        EXPECT_LT(testsupport::ColourShare(cards, mark, page.RequestDot()->palette().color(QPalette::Window), 8), 1.0)
            << "the red mark is drawn";

        page.RequestsTab()->click();
        testsupport::Screenshot(page, QStringLiteral("exchange_requests_%1").arg(language));
        TfmExRequest* requests = page.Requests();
        for (TImageButton* caption : {requests->RefuseButton(), requests->AgreeButton()})
            EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width())
                << language.toStdString();

        // The service is emptied for the "no requests" picture. The seeding at the end of the loop
        // puts the card and the two requests back for the next language.
        SeedExchange(standin, {}, "");
        requests->LoadRequests();
        const QImage empty = testsupport::Screenshot(page, QStringLiteral("exchange_norequest_%1").arg(language));
        EXPECT_TRUE(requests->EmptyNotice()->isVisible());
        SeedExchange(standin, {{"M1", QStringLiteral("我的名片"), NamedCard(QStringLiteral("演示用户"), {})}}, "M1",
                     Waiting(2));
    }
}

TEST_F(ExRequestTest, TheCurrentRequestShowsTheFocusMark)
{
    SeedExchange(standin, {}, "", Waiting(3));
    Load();
    ASSERT_EQ(page.Model()->Count(), 3);
    // The helper returns a description of what is wrong, and an empty text means the mark is as it
    // should be. As a std::string the description is readable in the failure message.
    EXPECT_EQ(testsupport::RowFocusMarkFault(page.RowList()).toStdString(), "");
}

}  // namespace
