#include "card/ecard.h"
#include "cards/designer/fmcard.h"
#include "cards/make/fmupdatecard.h"
#include "cards/make/frmtempate.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/boxes/inputbox.h"
#include "tests/cards/makecardfixture.h"
#include "work/facades/cards.h"

#include <QLineEdit>
#include <QTest>

namespace {

class UpdateCardPageTest : public MakeCardFixture {
protected:
    void SetUp() override
    {
        MakeCardFixture::SetUp();
        // This records every notice the page sends its host, so a test can prove that an aborted
        // update reported nothing as well as that a finished one reported Updated.
        page.OnRequest = [this](TFrameRequest& r) {
            hostRequests.push_back(r.kind);
            EXPECT_EQ(r.sender, &page);
        };
    }

    // Only the designer's return code matters here; the XML is dropped. 0 means the card can be
    // written out, while 100 is what a fresh, still blank card gives, as after NewClick.
    int CheckCode()
    {
        QString xml;
        return page.Designer()->GetCardXml(0, xml);
    }

    TfmUpdateCard page;
    std::vector<TRequestKind> hostRequests;
};

tagfmUpdateCardParam OwnCardParam(const QString& xml)
{
    return {QStringLiteral("C10001"), xml, 0, TfmUpdateCard::kOwnCard, QStringLiteral("我的名片")};
}

TEST_F(UpdateCardPageTest, OwnCardWithItsNameUnchangedRenamesBeforeUpdating)
{
    page.SetParam(OwnCardParam(CardFixture(QStringLiteral("one_side.xml"))));
    QString offered;
    // The box opens inside DoneClick, so its answer must be queued first. The lambda notes the
    // offered text before closing, and done(1) confirms without editing, so the alias sent later
    // must be the offered name.
    driver.AnswerWith<TfrmInputBox>([&offered](TfrmInputBox& box) {
        offered = box.Edit()->text();
        box.done(1);
    });
    prompter.infoAnswers = {1};
    page.DoneClick();

    EXPECT_EQ(offered, QStringLiteral("我的名片"));
    const QStringList paths = Paths();
    // The list is compared in order: the alias goes out before the card data. ASSERT stops the
    // test here because the lines below index the first body of each request.
    ASSERT_EQ(paths, (QStringList{QStringLiteral("setcardalias"), QStringLiteral("updatecard_s")}));
    const auto alias = Bodies(QStringLiteral("setcardalias"));
    EXPECT_EQ(alias[0].value("cardid").toString(), QStringLiteral("C10001"));
    EXPECT_EQ(alias[0].value("alias").toString(), QStringLiteral("我的名片"));
    const auto update = Bodies(QStringLiteral("updatecard_s"));
    EXPECT_EQ(update[0].value("cardid").toString(), QStringLiteral("C10001"));
    // The fallback -1 keeps a missing field from passing as a real 0.
    EXPECT_EQ(update[0].value("type").toInt(-1), 0);
    EXPECT_TRUE(update[0].value("carddata").toString().contains(QStringLiteral("张三")));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_EQ(hostRequests, std::vector<TRequestKind>{UpdateCardRequest::Updated});
}

TEST_F(UpdateCardPageTest, RefusedRenameSendsNoUpdate)
{
    // The rename is the first of two requests. Refusing it must stop the second, show the
    // service's error text, leave the host uninformed and keep the card in the designer.
    standin.Script(QStringLiteral("setcardalias"), R"({"returnCode":-1401})");
    page.SetParam(OwnCardParam(CardFixture(QStringLiteral("one_side.xml"))));
    driver.AnswerWith<TfrmInputBox>([](TfrmInputBox& box) { box.done(1); });
    page.DoneClick();
    EXPECT_EQ(Paths(), QStringList{QStringLiteral("setcardalias")});
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-1401)});
    EXPECT_TRUE(hostRequests.empty());
    EXPECT_EQ(CheckCode(), 0) << "the edited card stays for another try";
}

TEST_F(UpdateCardPageTest, BlankNameOrCancelledNameBoxSendsNothing)
{
    page.SetParam(OwnCardParam(CardFixture(QStringLiteral("one_side.xml"))));
    driver.AnswerWith<TfrmInputBox>([](TfrmInputBox& box) {
        // Three spaces are confirmed with done(1), so the page itself has to treat a name of
        // blanks as no name.
        box.Edit()->setText(QStringLiteral("   "));
        box.done(1);
    });
    page.DoneClick();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(533)});
    driver.AnswerWith<TfrmInputBox>([](TfrmInputBox& box) { box.done(2); });
    page.DoneClick();
    // Boxes() still holds the message from the first round. An unchanged list therefore shows that
    // cancelling the name box, done(2), adds no message of its own.
    EXPECT_EQ(Boxes(), QStringList{LoadResText(533)});
    EXPECT_TRUE(Paths().isEmpty());
}

TEST_F(UpdateCardPageTest, SomeoneElsesCardIsSentWithoutAName)
{
    const QString cardId = CtrlUploadCard_c(CardFixture(QStringLiteral("one_side.xml")), 11, 0);
    ASSERT_FALSE(cardId.isEmpty());
    // The upload above is recorded as a request too. Clearing leaves Paths() with the update
    // alone.
    standin.Admin(QStringLiteral("clear"));
    // The page gets another document than the one uploaded, and an empty name. No name box is
    // answered in this test, since this kind goes straight to the update.
    page.SetParam({cardId, CardFixture(QStringLiteral("two_sides.xml")), 0, TfmUpdateCard::kOtherCard, QString()});
    prompter.infoAnswers = {1};
    page.DoneClick();

    EXPECT_EQ(Paths(), QStringList{QStringLiteral("updatecard_c")});
    const auto update = Bodies(QStringLiteral("updatecard_c"));
    EXPECT_EQ(update[0].value("cardid").toString(), cardId);
    EXPECT_TRUE(update[0].value("carddata").toString().contains(QStringLiteral("John Smith")));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_EQ(hostRequests, std::vector<TRequestKind>{UpdateCardRequest::Updated});
}

TEST_F(UpdateCardPageTest, EmptyCardXmlNeverSendsTheCardShownBefore)
{
    page.SetParam(
        {QStringLiteral("CA"), CardFixture(QStringLiteral("one_side.xml")), 0, TfmUpdateCard::kOtherCard, {}});
    // The second load has no document. If it left card CA in the designer, the click below would
    // send CA's data under the id CB.
    page.SetParam({QStringLiteral("CB"), QString(), 0, TfmUpdateCard::kOtherCard, {}});
    page.DoneClick();
    // Text 5170 comes from SetParam and the check text for 100 from DoneClick, which finds no
    // finished card to send.
    EXPECT_EQ(Boxes(), (QStringList{LoadResText(5170), CardCheckText(100)})) << "said, and 新建 declined";
    EXPECT_TRUE(Paths().isEmpty());
    EXPECT_TRUE(hostRequests.empty());
}

// A document that did not arrive or that holds no side: the page says so and offers a new card.
TEST_F(UpdateCardPageTest, AnUnreadableCardIsNamedAndANewOneOffered)
{
    for (const QString& xml : {QString(), QStringLiteral("<C/>"), QStringLiteral("not a card")}) {
        SCOPED_TRACE(xml.toStdString());
        // The record grows across rounds, so it is emptied before each load to see that load's
        // question alone.
        prompter.asked.clear();
        prompter.infoAnswers = {1};
        page.SetParam({QStringLiteral("CB"), xml, 0, TfmUpdateCard::kOtherCard, {}});
        ASSERT_EQ(Boxes(), QStringList{LoadResText(5170)});
        EXPECT_EQ(prompter.asked[0].buttons, 1) << "OK and Cancel";
        ASSERT_NE(page.Designer()->CurrentCard(), nullptr);
        EXPECT_FALSE(page.Designer()->CurrentCard()->Sides().empty()) << "a new card to edit";
    }
    prompter.asked.clear();
    page.SetParam(OwnCardParam(CardFixture(QStringLiteral("one_side.xml"))));
    EXPECT_TRUE(Boxes().isEmpty()) << "a readable card asks nothing";
}

TEST_F(UpdateCardPageTest, OtherKindsSendNothingAndReportNoSuccess)
{
    // Kind 3 takes neither the own-card nor the other-card path, so even a valid card leads to no
    // request, message or notice.
    page.SetParam({QStringLiteral("C10001"), CardFixture(QStringLiteral("one_side.xml")), 0, 3, {}});
    page.DoneClick();
    EXPECT_TRUE(Paths().isEmpty());
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(hostRequests.empty());
}

TEST_F(UpdateCardPageTest, CancelReportsZeroAndSendsNothing)
{
    page.SetParam(OwnCardParam(CardFixture(QStringLiteral("one_side.xml"))));
    page.CancelClick();
    EXPECT_EQ(hostRequests, std::vector<TRequestKind>{UpdateCardRequest::Cancelled});
    EXPECT_TRUE(Paths().isEmpty());
    EXPECT_EQ(CheckCode(), 0);
}

TEST_F(UpdateCardPageTest, TemplateCancelledKeepsTheCardAndSaysNoneChosen)
{
    page.SetParam(OwnCardParam(CardFixture(QStringLiteral("one_side.xml"))));
    // The template dialog ends with 2, its cancel result. The page reports that and must not have
    // touched the loaded card, which the name in the XML below confirms.
    driver.AnswerWith<TfrmTempate>([](TfrmTempate& d) { d.done(2); });
    page.TemplateClick();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(536)});
    QString xml;
    ASSERT_EQ(page.Designer()->GetCardXml(0, xml), 0);
    EXPECT_TRUE(xml.contains(QStringLiteral("张三")));
}

TEST_F(UpdateCardPageTest, NewAsksBeforeDroppingTheCard)
{
    page.SetParam(OwnCardParam(CardFixture(QStringLiteral("one_side.xml"))));
    // Answer 1 agrees to drop the card. The code 100 below then shows that the old card was
    // replaced by a blank one.
    prompter.infoAnswers = {1};
    page.NewClick();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(529)});
    EXPECT_EQ(CheckCode(), 100);
}

}  // namespace
