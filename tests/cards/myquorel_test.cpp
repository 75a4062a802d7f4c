// The my-cards page: the list with the default card first, the chosen card, and sending,
// deleting, making default, editing and adding own cards against the stand-in.
#include "card/imagecard.h"
#include "cards/exchange/fmmyquorel.h"
#include "cards/exchange/owncardlistmodel.h"
#include "cards/exchange/symbolrowdelegate.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/pickers/assigncard.h"
#include "cards/view/viewcarddetail.h"
#include "core/base/globals.h"
#include "core/net/sessionstanding.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/exchangestandin.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/casename.h"
#include "tests/common/screenshot.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QTest>

namespace {

// Decodes the file as UTF-8 into the same kind of string that NamedCard's result is used as, so it
// can be seeded as a card's XML.
QString Picture()
{
    return QString::fromUtf8(
        testsupport::ReadFile(testsupport::SourcePath(QStringLiteral("tests/card/data/picture_card.xml"))));
}

class MyquorelTest : public MakeCardFixture {
protected:
    // Makes the page, shows it and waits for its first load.
    std::unique_ptr<TfmMyquorel> Open()
    {
        auto page = std::make_unique<TfmMyquorel>();
        // Set before show(), so that the names reported during the first load are caught too.
        page->OnDefaultCardName = [this](const QString& name) { reports.append(name); };
        page->resize(984, 502);
        page->show();
        // Both conditions are needed: a stopped timer with the wait box still up means the load
        // has not ended. A timeout after 10 seconds is recorded as a failure, yet the page is
        // still returned.
        EXPECT_TRUE(QTest::qWaitFor([&page] { return !page->LoadTimer().isActive() && !page->WaitBox(); }, 10000));
        return page;
    }
    // Reads the display role, so a caption holds the default mark where there is one, unlike the
    // card's bare alias.
    QStringList Captions(const TfmMyquorel& page) const
    {
        QStringList captions;
        for (int i = 0; i < page.Model()->Count(); ++i)
            captions.append(page.Model()->index(i).data().toString());
        return captions;
    }
    // Keeps order and repeats, which lets a test tell a card shown from the cache from one fetched
    // again.
    QStringList Downloads() const
    {
        QStringList ids;
        for (const QJsonObject& b : Bodies(QStringLiteral("downcard")))
            ids.append(b.value("cardid").toString());
        return ids;
    }
    // Answers the recipient dialog with `lines` ("id=name").
    void PickRecipients(const QStringList& lines)
    {
        // The lines are captured by value because the answer runs later, when a click opens the
        // dialog and this call has returned. An empty list is allowed and submits without
        // recipients.
        driver.AnswerWith<TfrmAssignCard>([lines](TfrmAssignCard& d) {
            d.UsersPicked(lines, 2);
            d.SubmitButton()->click();
        });
    }
    QStringList reports;
};

// The default card M2 is seeded second of three, so its place at the top comes from the page's
// ordering; M1 and M3 keep their order after it.
TEST_F(MyquorelTest, DefaultCardComesFirstAndTheNamesAreReported)
{
    SeedExchange(standin,
                 {{"M1", QStringLiteral("甲"), NamedCard(QStringLiteral("甲先生"), {})},
                  {"M2", QStringLiteral("乙"), NamedCard(QStringLiteral("乙女士"), {})},
                  {"M3", QStringLiteral("丙"), NamedCard(QStringLiteral("丙"), {}), 0, 1}},
                 "M2");
    auto page = Open();
    EXPECT_EQ(Captions(*page),
              (QStringList{QStringLiteral("乙") + LoadResText(403), QStringLiteral("甲"), QStringLiteral("丙")}));
    // The mark brings its own leading space, which is why the expected caption joins alias and
    // mark directly.
    EXPECT_EQ(LoadResText(403).left(1), QStringLiteral(" "));
    EXPECT_EQ(page->SelectedRow(), 0);
    // The default card's alias first, then the name on the first row's card.
    EXPECT_EQ(reports, (QStringList{QStringLiteral("乙"), QStringLiteral("乙女士")}));
    EXPECT_EQ(page->CardView()->CardId, "M2");
    EXPECT_EQ(page->UpdateParam().cardid, "M2");
    EXPECT_EQ(page->UpdateParam().kind, 1);
    EXPECT_EQ(page->UpdateParam().cardname, QStringLiteral("乙"));
    // value(0) gives an empty object if no request was made, and toInt(-1) gives -1 for a missing
    // field, so neither can pass for the expected 0.
    const QJsonObject list = Bodies(QStringLiteral("enumcard_s")).value(0);
    EXPECT_EQ(list.value("pageno").toInt(-1), 0);
    EXPECT_EQ(list.value("countperpage").toInt(-1), 0);
    EXPECT_TRUE(Boxes().isEmpty());
}

// M3 differs from the others in its last seeded value, 1, and is the one whose edit and delete
// stay disabled.
TEST_F(MyquorelTest, ButtonsAndArrowsFollowTheRowShownAndRowsDownloadOnce)
{
    SeedExchange(
        standin,
        {{"M1", "A", NamedCard("A", {})}, {"M2", "B", NamedCard("B", {})}, {"M3", "C", NamedCard("C", {}), 0, 1}},
        "M1");
    auto page = Open();
    struct Case {
        int row;
        bool setDefault, edit, pre, next;
    };
    // Row 0 holds the default card, so it can't be made default again, and being first it has no
    // previous arrow. Row 2 is last and has no next arrow. Row 0 comes twice to test the download
    // cache.
    const Case cases[] = {
        {0, false, true, false, true},
        {1, true, true, true, true},
        {2, true, false, true, false},
        {0, false, true, false, true},
    };
    for (const Case& c : cases) {
        // For the first case row 0 is already selected by the load, so the checks read the state
        // the load left.
        page->RowList()->setCurrentIndex(page->Model()->index(c.row));
        SCOPED_TRACE(c.row);
        EXPECT_EQ(page->DefaultCardButton()->isEnabled(), c.setDefault);
        // Disabled buttons look it: the grey of disabled texts.
        for (TLinkLabel* button : {page->DefaultCardButton(), page->EditButton(), page->DeleteButton()}) {
            const QColor shown = button->palette().color(QPalette::Disabled, QPalette::WindowText);
            if (!button->isEnabled()) {
                EXPECT_EQ(shown, QColor(148, 148, 148)) << button->objectName().toStdString();
            }
        }
        EXPECT_EQ(page->EditButton()->isEnabled(), c.edit);
        EXPECT_EQ(page->DeleteButton()->isEnabled(), c.edit);
        EXPECT_EQ(page->PreviousButton()->isVisible(), c.pre);
        EXPECT_EQ(page->NextButton()->isVisible(), c.next);
        EXPECT_EQ(page->UpdateParam().cardid, page->Model()->Card(c.row).cardid);
    }
    // The second showing of the first row came from its cache.
    EXPECT_EQ(Downloads(), (QStringList{"M1", "M2", "M3"}));

    page->NextButton()->click();
    EXPECT_EQ(page->SelectedRow(), 1);
    page->PreviousButton()->click();
    // The second of these clicks comes with row 0 already shown: the selection has to stay at 0
    // instead of running off the top.
    page->PreviousButton()->click();
    EXPECT_EQ(page->SelectedRow(), 0);
}

// The converted XML goes into UpdateParam(), while the model keeps the picture card as downloaded.
// The card type 0x10 is passed on unchanged despite the conversion.
TEST_F(MyquorelTest, OneCardHidesBothArrowsAndAPictureCardIsShownConverted)
{
    const QString picture = Picture();
    // Guards the data file: if it held no picture card, the comparison with the converted XML
    // would prove little.
    ASSERT_TRUE(IsImageCardXml(picture));
    SeedExchange(standin, {{"M1", "P", picture, 0x10}}, "M1");
    auto page = Open();
    EXPECT_FALSE(page->PreviousButton()->isVisible());
    EXPECT_FALSE(page->NextButton()->isVisible());
    EXPECT_EQ(page->UpdateParam().cardxml, ConvertImageCardXml(picture));
    EXPECT_EQ(page->UpdateParam().cardtype, 0x10);
    EXPECT_EQ(page->Model()->Card(0).cardxml, picture);
}

// Runs the empty list twice: answer 1 accepts the offer and opens the make-card dialog, answer 2
// declines it. Both leave the list in its empty state with no name reported.
TEST_F(MyquorelTest, WithoutOwnCardsTheUserIsOfferedToMakeOne)
{
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        SeedExchange(standin, {}, "");
        // Without this the second round would also see the first round's question, and the
        // comparison with a single box would fail.
        prompter.asked.clear();
        prompter.infoAnswers = {answer};
        bool offered = false;
        // The dialog answer is set up only for the accepting round, as declining should open no
        // dialog.
        if (answer == 1)
            driver.AnswerWith<TfrmMakeOtherCard>([&offered](TfrmMakeOtherCard& d) {
                offered = true;
                d.done(2);
            });
        auto page = Open();
        EXPECT_EQ(Boxes(), QStringList{LoadResText(758)});
        EXPECT_EQ(prompter.asked.front().buttons, 1);
        EXPECT_EQ(offered, answer == 1);
        EXPECT_EQ(page->Model()->Count(), 0);
        EXPECT_EQ(page->ListState()->Shown(), ListRead::Empty);
        EXPECT_EQ(page->ListState()->TextLabel()->text(), LoadResText(464));
        EXPECT_TRUE(reports.isEmpty());
    }
}

// The offer depends on the list being empty, not on the default being missing. With no default
// card the captions carry no mark and the seeded order stands.
TEST_F(MyquorelTest, CardsWithoutADefaultAreListedWithoutAnOffer)
{
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}, {"M2", "B", NamedCard("B", {})}}, "");
    auto page = Open();
    EXPECT_EQ(Captions(*page), (QStringList{"A", "B"}));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(MyquorelTest, AFailedLoadShowsTheCodeOverTheListWithRetry)
{
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}}, "M1");
    // Replaces the answer to one request only, so the Retry below gets the seeded list.
    standin.Script(QStringLiteral("enumcard_s"), R"({"returnCode": -1})");
    auto page = Open();
    TListState& state = *page->ListState();
    ASSERT_EQ(state.Shown(), ListRead::Failed);
    // Only the ending is compared, which leaves room for words before the code's text.
    EXPECT_TRUE(state.TextLabel()->text().endsWith(ErrorCodeText(-1))) << state.TextLabel()->text().toStdString();
    EXPECT_TRUE(Boxes().isEmpty()) << "told over the list, not in a box";
    EXPECT_EQ(page->Model()->Count(), 0);
    QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
    EXPECT_EQ(state.Shown(), ListRead::Rows);
    EXPECT_EQ(Captions(*page).size(), 1);

    // A card that failed to download shows nothing and is tried again next time.
    standin.Script(QStringLiteral("downcard"), R"({"returnCode": -1401})");
    // Refreshing drops the card cached after the Retry, so M1 is requested again and meets the
    // scripted -1401.
    page->RefreshButton()->click();
    EXPECT_EQ(page->Model()->Card(0).cardxml, "");
    // Row 0 is selected already; clearing the selection first makes selecting it again a change,
    // which starts the next download.
    page->RowList()->clearSelection();
    page->RowList()->setCurrentIndex(page->Model()->index(0));
    EXPECT_EQ(Downloads(), (QStringList{"M1", "M1", "M1"})) << "after the Retry, the failed one, again";
    EXPECT_FALSE(page->Model()->Card(0).cardxml.isEmpty());
}

// One scripted answer to a send and the box it should lead to. A case sets one of listed, doneText
// and codeText; the test looks at the two numbers first and builds the list only when both are 0.
struct SendCase {
    const char* name;
    QByteArray reply;    // the stand-in's answer to "sendcard"; empty: the request is dropped
    QStringList listed;  // "name=code" under dashes in the box
    int doneText = 0;    // else the box holds this string
    int codeText = 0;    // or the text of this code
};

// A class of its own, so that only the send test repeats for each SendCase and the tests of
// MyquorelTest run once.
class MyquorelSendTest : public MyquorelTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(MyquorelSendTest, OnlyFailingRecipientsAreListed)
{
    const SendCase& c = GetParam();
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}}, "M1");
    auto page = Open();
    // A dropped request gets no answer at all, which Script() with a reply can't express. With
    // times at 5, repeats within that count would be dropped too.
    if (c.reply.isEmpty())
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", "sendcard"}, {"drop", true}, {"times", 5}}));
    else
        standin.Script(QStringLiteral("sendcard"), c.reply);
    PickRecipients({"a=Alice", "b=Bob", "c=Carol", "d=Dave"});
    page->SendButton()->click();

    const QJsonObject body = Bodies(QStringLiteral("sendcard")).value(0);
    EXPECT_EQ(body.value("cardid").toString(), "M1");
    EXPECT_EQ(body.value("autosend").toInt(), 2);
    EXPECT_EQ(body.value("paids").toArray().size(), 4);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(Boxes().size(), 1);
    const QString box = Boxes()[0];
    if (c.doneText != 0 || c.codeText != 0) {
        EXPECT_EQ(box, c.doneText != 0 ? LoadResText(c.doneText) : ErrorCodeText(c.codeText));
        return;
    }
    QString expected;
    // "Carol=-1301" becomes a newline, the dashes, a newline, Carol, a newline and the text of
    // -1301. The order of the lines is the order expected in the box.
    for (const QString& line : c.listed) {
        const QStringList parts = line.split('=');
        expected += QStringLiteral("\n--------------------\n") + parts[0] + "\n" + ErrorCodeText(parts[1].toInt());
    }
    EXPECT_EQ(box, expected);
}

// In allDelivered, Bob's -1001 counts as delivered, so the box holds the plain success text. In
// someFail, Bob is left out again, Carol is listed with her own code, and Dave, whom the answer
// doesn't mention, is listed with -911. In dropped, the failure concerns the whole request, so one
// code text stands without names.
INSTANTIATE_TEST_SUITE_P(
    Send, MyquorelSendTest,
    ::testing::Values(
        SendCase{
            "allDelivered",
            R"({"returns":[{"a":{"returnCode":0}},{"b":{"returnCode":-1001}},{"c":{"returnCode":0}},{"d":{"returnCode":0}}]})",
            {},
            146},
        SendCase{"someFail",
                 R"({"returns":[{"a":{"returnCode":0}},{"b":{"returnCode":-1001}},{"c":{"returnCode":-1301}}]})",
                 {"Carol=-1301", "Dave=-911"}},
        SendCase{"dropped", {}, {}, 0, -404506}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

// Submitting no recipients is told in a box, while leaving the dialog with 2 ends silently. The
// first path goes through the plain send and the second through the template send, so both request
// lists have to stay empty.
TEST_F(MyquorelTest, SendingWithoutRecipientsOrCancelledSendsNothing)
{
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}}, "M1");
    auto page = Open();
    PickRecipients({});
    page->SendButton()->click();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(547)});
    driver.AnswerWith<TfrmAssignCard>([](TfrmAssignCard& d) { d.done(2); });
    page->SendAsTemplateButton()->click();
    EXPECT_TRUE(Bodies(QStringLiteral("sendcard")).isEmpty());
    EXPECT_TRUE(Bodies(QStringLiteral("sendcardfortemp")).isEmpty());
}

// A send the expired session refused (the silent login's repeat refused too) opens the same
// recipients again; their 提交, after the login, sends once more to them.
TEST_F(MyquorelTest, ASendTheExpiredSessionRefusedOffersTheSameRecipientsAgain)
{
    // A session of its own, whatever the tests before left: the send meets -903, the silent login
    // is accepted, and its repeat meets -903 again.
    TSessionStanding::Instance().Reset();
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}}, "M1");
    auto page = Open();
    standin.Script(QStringLiteral("sendcard"), R"({"returnCode":-903})", 2);
    PickRecipients({"peer=Peer"});
    // An optional tells a dialog that never reopened from one that reopened with no recipients.
    std::optional<QStringList> again;
    // The second answer in line: the one from PickRecipients serves the first dialog, this one the
    // dialog that opens after the refusal.
    driver.AnswerWith<TfrmAssignCard>([&again](TfrmAssignCard& d) {
        again = d.GetRecipientIds();
        d.SubmitButton()->click();
    });
    page->SendButton()->click();
    EXPECT_EQ(again, QStringList{"peer"}) << "the recipients as they were";
    const QList<QJsonObject> sent = Bodies(QStringLiteral("sendcard"));
    // Fatal, because sent[2] is read next.
    ASSERT_EQ(sent.size(), 3) << "the refused send, its repeat after the silent login, and the send after";
    EXPECT_EQ(sent[2].value("paids").toArray(), QJsonArray{"peer"});
    ASSERT_EQ(Boxes().size(), 2);
    EXPECT_TRUE(Boxes()[0].contains(ErrorCodeText(-903))) << Boxes()[0].toStdString();
    EXPECT_EQ(Boxes()[1], LoadResText(146));
    // The standing is shared by the whole process, so it is put back for the tests that follow.
    TSessionStanding::Instance().Reset();
}

// The template's name is built from the name on the card, not from its alias "A". The recipient's
// -1502 leads to the same success text as a delivery.
TEST_F(MyquorelTest, SendAsTemplateNamesTheCardAndTakesAlreadySentAsSuccess)
{
    SeedExchange(standin, {{"M1", "A", NamedCard(QStringLiteral("演示用户"), QStringLiteral("演示公司"))}}, "M1");
    auto page = Open();
    standin.Script(QStringLiteral("sendcardfortemp"), R"({"returns":[{"peer":{"returnCode":-1502}}]})");
    PickRecipients({"peer=Peer"});
    page->SendAsTemplateButton()->click();
    const QJsonObject body = Bodies(QStringLiteral("sendcardfortemp")).value(0);
    EXPECT_EQ(body.value("cardid").toString(), "M1");
    EXPECT_EQ(body.value("name").toString(), QStringLiteral("演示用户发来的模板"));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
}

// Deletes the same card three times: declined, refused by the service, and accepted. Only the last
// changes the list.
TEST_F(MyquorelTest, DeleteAsksThenDeletesAndReloads)
{
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}, {"M2", "B", NamedCard("B", {})}}, "M1");
    auto page = Open();
    page->RowList()->setCurrentIndex(page->Model()->index(1));

    prompter.infoAnswers = {2};
    page->DeleteButton()->click();
    EXPECT_TRUE(Bodies(QStringLiteral("deletecards_s")).isEmpty());

    // The refusal sits in the card's own entry under "returns", so the page has to read the result
    // for each card and not just a code for the whole answer.
    standin.Script(QStringLiteral("deletecards_s"), R"({"returns":[{"M2":{"returnCode":-1401}}]})");
    prompter.infoAnswers = {1};
    page->DeleteButton()->click();
    EXPECT_EQ(Boxes().last(), ErrorCodeText(-1401));
    EXPECT_TRUE(page->DeleteButton()->isEnabled());
    EXPECT_EQ(page->Model()->Count(), 2);

    prompter.infoAnswers = {1};
    page->DeleteButton()->click();
    // last() is needed because the refused attempt also left a request.
    EXPECT_EQ(Bodies(QStringLiteral("deletecards_s")).last().value("cardids").toArray(), QJsonArray{"M2"});
    EXPECT_EQ(Boxes().last(), LoadResText(146));
    EXPECT_EQ(Captions(*page), QStringList{QStringLiteral("A") + LoadResText(403)});
    // One list request from opening and one after the successful delete; the refused one caused no
    // reload.
    EXPECT_EQ(Bodies(QStringLiteral("enumcard_s")).size(), 2);
}

// After success the chosen card stays the one shown, now at the top, and its button is disabled
// because it is the default. After a refusal the button stays enabled, so the user can try again.
TEST_F(MyquorelTest, SetDefaultMovesTheCardToTheTop)
{
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}, {"M2", "B", NamedCard("B", {})}}, "M1");
    auto page = Open();
    page->RowList()->setCurrentIndex(page->Model()->index(1));
    ASSERT_TRUE(page->DefaultCardButton()->isEnabled());
    page->DefaultCardButton()->click();
    EXPECT_EQ(Bodies(QStringLiteral("setdefaultcard")).value(0).value("cardid").toString(), "M2");
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_EQ(Captions(*page), (QStringList{QStringLiteral("B") + LoadResText(403), "A"}));
    EXPECT_FALSE(page->DefaultCardButton()->isEnabled());

    standin.Script(QStringLiteral("setdefaultcard"), R"({"returnCode": -1401})");
    // Row 1 is now A, since B moved to the top.
    page->RowList()->setCurrentIndex(page->Model()->index(1));
    page->DefaultCardButton()->click();
    EXPECT_EQ(Boxes().last(), ErrorCodeText(-1401));
    EXPECT_TRUE(page->DefaultCardButton()->isEnabled());
}

// The second row is edited so that the parameters must come from the card shown and not from the
// default card.
TEST_F(MyquorelTest, EditShowsTheUpdatePageWithTheCardShownAndComesBack)
{
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}, {"M2", "B", NamedCard("B", {})}}, "M1");
    auto page = Open();
    page->RowList()->setCurrentIndex(page->Model()->index(1));
    page->EditButton()->click();
    ASSERT_NE(page->UpdateFrame(), nullptr);
    EXPECT_TRUE(page->UpdateFrame()->isVisible());
    EXPECT_FALSE(page->ListPanel()->isVisible());
    ASSERT_TRUE(page->UpdateFrame()->Param().has_value());
    EXPECT_EQ(page->UpdateFrame()->Param()->cardid, "M2");
    EXPECT_EQ(page->UpdateFrame()->Param()->kind, TfmUpdateCard::kOwnCard);
    EXPECT_EQ(page->UpdateFrame()->Param()->cardname, "B");

    // back says whether the list should be showing again, and loads is the total of list requests
    // so far, with the one from opening counted.
    struct Case {
        const char* name;
        TRequestKind kind;
        bool back;
        int loads;
    };
    // A request kind from another page is ignored and leaves the update page up; cancelling
    // returns to the list without a reload.
    for (const Case& c : {Case{"another page's request", MakeCardRequest::OtherCardUploaded, false, 1},
                          Case{"cancelled", UpdateCardRequest::Cancelled, true, 1}}) {
        page->EditButton()->click();
        page->OnUpdateCardRequest(page->UpdateFrame(), c.kind);
        EXPECT_EQ(page->ListPanel()->isVisible(), c.back) << c.name;
        EXPECT_EQ(Bodies(QStringLiteral("enumcard_s")).size(), c.loads) << c.name;
    }
    page->EditButton()->click();
    // Sent through the frame's own OnRequest, which also proves that the page connected its
    // handler; the loop above calls that handler directly. An update both returns to the list and
    // reloads it, bringing the count to 2.
    TFrameRequest updated{page->UpdateFrame(), UpdateCardRequest::Updated, {}};
    page->UpdateFrame()->OnRequest(updated);
    EXPECT_TRUE(page->ListPanel()->isVisible());
    EXPECT_FALSE(page->UpdateFrame()->isVisible());
    EXPECT_EQ(Bodies(QStringLiteral("enumcard_s")).size(), 2);
}

// Result 2 leaves the list alone and result 1 reloads it, so two list requests remain: the one
// from opening and one more.
TEST_F(MyquorelTest, AddingACardReloadsOnlyWhenOneWasMade)
{
    SeedExchange(standin, {{"M1", "A", NamedCard("A", {})}}, "M1");
    auto page = Open();
    for (const int result : {2, 1}) {
        driver.AnswerWith<TfrmMakeOtherCard>([result](TfrmMakeOtherCard& d) { d.done(result); });
        page->AddCardButton()->click();
    }
    EXPECT_EQ(Bodies(QStringLiteral("enumcard_s")).size(), 2);
}

TEST_F(MyquorelTest, LooksRightInEveryLanguage)
{
    SeedExchange(standin,
                 {{"M1", QStringLiteral("我的名片"), NamedCard(QStringLiteral("演示用户"), QStringLiteral("演示公司"))},
                  {"M2", QStringLiteral("一张名字非常非常长的名片，长得放不进左边这一列"), NamedCard("B", {})}},
                 "M1");
    for (const QString& language : testsupport::WindowLanguages()) {
        // Declared before the page, so the page is destroyed while its language is still in force.
        testsupport::CardLanguageScope scope(language);
        auto page = Open();
        const QImage shot = testsupport::Screenshot(*page, QStringLiteral("myquorel_%1").arg(language));
        // The screenshot covers the whole page, so widget rectangles are mapped to page
        // coordinates before colours are measured.
        const QRect list(page->RowList()->mapTo(page.get(), QPoint()), page->RowList()->size());
        // The first row is painted selected.
        EXPECT_GT(
            testsupport::ColourShare(shot, QRect(list.topLeft(), QSize(list.width(), 30)), QColor(204, 220, 231), 2),
            0.5)
            << language.toStdString();
        // The pixel 2 in from the corner serves as the background colour. A share below 0.99 means
        // that over 1% of the viewer differs from it, so something was drawn there.
        const QRect viewer(page->CardView()->mapTo(page.get(), QPoint()), page->CardView()->size());
        EXPECT_LT(testsupport::ColourShare(shot, viewer, shot.pixelColor(viewer.topLeft() + QPoint(2, 2)), 8), 0.99)
            << language.toStdString();
        for (TImageButton* caption : {page->SendButton(), page->SendAsTemplateButton()})
            EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width())
                << language.toStdString();
        EXPECT_GE(page->AddCardButton()->width(),
                  page->AddCardButton()->fontMetrics().horizontalAdvance(LoadResText(528)));
        // The second card has the overlong name. The model keeps it whole and the delegate
        // shortens it to the width of the list.
        const QString shown = page->Model()->index(1).data().toString();
        auto* delegate = qobject_cast<TSymbolRowDelegate*>(page->RowList()->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        EXPECT_TRUE(delegate->ShownCaption(shown, page->RowList()->viewport()->width()).endsWith("..."));
    }
}

}  // namespace
