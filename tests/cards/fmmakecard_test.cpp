/*
 * Drives the card-making page through its click handlers and checks the uploads the service
 * received, the boxes shown, the requests made to the host and the card the designer holds
 * afterwards. Answers are queued first, on driver for dialogs, on prompter for message boxes and
 * on standin for service replies, because a click handler returns only once its dialogs have been
 * answered. The designer's check code then tells what became of the card: 100 for an untouched new
 * card, 0 for a filled one that passes the check.
 */
#include "cards/designer/fmcard.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/make/frmtempate.h"
#include "core/base/globals.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/boxes/inputbox.h"
#include "shell/waitbox/showinfo.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/drainqueue.h"
#include "tests/common/joiningrunner.h"
#include "work/facades/cards.h"
#include "work/operationrunner.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

using MakeCardPageTest = MakeCardFixture;

// The XML is returned whatever the check says, so a caller that cares whether the card passed has
// to hand in code.
QString CardXmlOf(TfmMakecard& page, int* code = nullptr)
{
    QString xml;
    const int c = page.Designer()->GetCardXml(0, xml);
    if (code)
        *code = c;
    return xml;
}

// Lets a test tell a kept card from a replaced one without comparing XML: after loading
// one_side.xml this gives 0, and after the page starts a new card it gives 100.
int CheckCodeOf(TfmMakecard& page)
{
    int code = 0;
    CardXmlOf(page, &code);
    return code;
}

// A named card whose picture alone is over the card's picture budget.
QString CardWithLargePicture()
{
    // Random pixels hardly compress, so the PNG stays near its raw size of 420 x 420 x 3 = 529,200
    // bytes, and Base64 adds another third. A plain picture of the same size would shrink to very
    // little and pass the check.
    QImage noise(420, 420, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every run; the unsigned multiplication below wraps
    // around, which is well defined.
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            // The shift drops the generator's low bits, which repeat in short cycles, and leaves
            // 24 bits, just enough for red, green and blue.
            noise.setPixel(x, y, seed >> 8);
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    QString card = NamedCard(QStringLiteral("张三"), QString());
    const QString picture = QStringLiteral("<I><TP>202</TP><T>%1</T><P><x>60.00</x><y>5.00</y><h>10.00</h>"
                                           "<w>20.00</w><d>0</d></P></I>")
                                .arg(QString::fromLatin1(png.toBase64()));
    // The picture goes in front of each place where the card has this marker. Its own position
    // block starts with x, so it does not contain the marker itself. A card without the marker
    // would come back with no picture added.
    return card.replace(QStringLiteral("<P><h>"), picture + QStringLiteral("<P><h>"));
}

// Must be called before the click that opens the name box. A null name accepts the text the box
// already holds, while an empty but non-null one would clear it, hence the test for isNull rather
// than isEmpty.
void AnswerName(testsupport::ModalDriver& driver, const QString& name, int result = 1)
{
    driver.AnswerWith<TfrmInputBox>([name, result](TfrmInputBox& box) {
        if (!name.isNull())
            box.Edit()->setText(name);
        box.done(result);
    });
}

TEST_F(MakeCardPageTest, OwnCardIsUploadedWithItsNameAndTheDesignerStartsAfresh)
{
    TfmMakecard page;
    std::vector<TRequestKind> hostRequests;
    page.OnRequest = [&](TFrameRequest& r) { hostRequests.push_back(r.kind); };
    // Called by hand in place of the timer's first tick. It puts a new card into the designer, so
    // it has to come before LoadCardXml or it would replace the loaded card.
    page.NewCardTimeout();
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    // Taken before the click, because a successful upload leaves an empty card in the designer and
    // there would be nothing left to compare with carddata.
    const QString sent = CardXmlOf(page);
    QString prompt, initial;
    driver.AnswerWith<TfrmInputBox>([&](TfrmInputBox& box) {
        prompt = box.PromptLabel()->text();
        initial = box.Edit()->text();
        // The spaces around the name are there to show that it is trimmed: the alias below is
        // expected without them.
        box.Edit()->setText(QStringLiteral("  销售名片 "));
        box.done(1);
    });
    prompter.infoAnswers = {1};

    page.DoneClick();

    EXPECT_EQ(prompt, LoadResText(535));
    EXPECT_EQ(initial, LoadResText(532));
    const auto bodies = Bodies(QStringLiteral("uploadcard_s"));
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0].value("carddata").toString(), sent);
    EXPECT_EQ(bodies[0].value("alias").toString(), QStringLiteral("销售名片"));
    EXPECT_EQ(bodies[0].value("tempid").toString(), QString());
    // A missing key also reads as an empty string, so the line above cannot tell an empty tempid
    // from an absent one.
    EXPECT_TRUE(bodies[0].contains("tempid"));
    // The default of -1 keeps a missing type from passing as 0.
    EXPECT_EQ(bodies[0].value("type").toInt(-1), 0);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_EQ(hostRequests, std::vector<TRequestKind>{MainRequest::ShowMyCards});
    EXPECT_EQ(CheckCodeOf(page), 100) << "the designer should hold a new empty card";

    // Reads the list back from the service, so the test covers the stored card and its trimmed
    // name as well as the request that was sent.
    int total = 0;
    const auto cards = CtrlEnumcard_s(&total, 0, 0);
    ASSERT_TRUE(cards);
    const bool listed =
        std::any_of(cards->begin(), cards->end(), [](const auto& c) { return c->alias == QStringLiteral("销售名片"); });
    EXPECT_TRUE(listed);
}

TEST_F(MakeCardPageTest, SomeoneElsesCardInTheDialogIsConfirmedUploadedAndEndsTheDialog)
{
    TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
    TfmMakecard& page = *dialog.Page();
    EXPECT_EQ(dialog.windowTitle(), LoadResText(809));
    EXPECT_EQ(page.CardOwner, MadeCardOwner::Other);
    // The first answer confirms the upload and the second closes the message after it. No name is
    // queued, since someone else's card is uploaded without asking for one.
    prompter.infoAnswers = {1, 1};
    // exec blocks until the dialog ends, so the page's steps are queued beforehand and run inside
    // the dialog's own event loop. The upload is what ends the dialog with 1.
    QTimer::singleShot(0, &dialog, [&] {
        page.NewCardTimeout();
        page.Designer()->LoadCardXml(CardFixture(QStringLiteral("two_sides.xml")));
        page.DoneClick();
    });

    EXPECT_EQ(dialog.exec(), 1);

    EXPECT_EQ(Boxes(), (QStringList{LoadResText(534), LoadResText(146)}));
    const auto bodies = Bodies(QStringLiteral("uploadcard_c"));
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0].value("source").toInt(), 11);
    EXPECT_EQ(bodies[0].value("type").toInt(-1), 0);
    EXPECT_FALSE(bodies[0].value("carddata").toString().isEmpty());
    EXPECT_TRUE(Bodies(QStringLiteral("uploadcard_s")).isEmpty());
}

TEST_F(MakeCardPageTest, OwnCardDialogHasItsTitleAndMakesTheUsersCard)
{
    TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::User);
    EXPECT_EQ(dialog.windowTitle(), LoadResText(528));
    EXPECT_EQ(dialog.Page()->CardOwner, MadeCardOwner::User);
}

TEST_F(MakeCardPageTest, UploadDeclinedAtTheConfirmationSendsNothing)
{
    TfmMakecard page;
    page.CardOwner = MadeCardOwner::Other;
    page.NewCardTimeout();
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    // An answer of 2 declines, where 1 would confirm. The question is then the only box, with no
    // success message after it.
    prompter.infoAnswers = {2};
    page.DoneClick();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(534)});
    EXPECT_FALSE(Paths().contains(QStringLiteral("uploadcard_c")));
}

// A card the check refuses, or a name that is empty after trimming: its message and no upload.
TEST_F(MakeCardPageTest, FinishStopsBeforeUploadingWhatIsNotReady)
{
    struct Case {
        const char* what;
        QString card;  // null: the untouched new card
        QString name;  // null: the name box is not expected
        QString message;
    };
    const Case cases[] = {
        {"empty card", QString(), QString(), CardCheckText(100)},
        {"no name", NamedCard(QString(), QStringLiteral("只有公司")), QString(), LoadResText(523)},
        {"pictures too large", CardWithLargePicture(), QString(), CardCheckText(-201)},
        {"blank name", CardFixture(QStringLiteral("one_side.xml")), QStringLiteral(" \t "), LoadResText(533)},
    };
    EXPECT_TRUE(CardCheckText(-201).contains(QStringLiteral("200")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prompter belongs to the fixture and outlives the case, while the page is new each
        // time. Without clearing, Boxes() would still list the messages of earlier cases.
        prompter.asked.clear();
        TfmMakecard page;
        page.NewCardTimeout();
        if (!c.card.isNull())
            page.Designer()->LoadCardXml(c.card);
        // For the blank name this is 0: the card passes, the name box is answered with a space and
        // a tab, trimming leaves nothing, text 533 is shown and the code must still be 0.
        const int before = CheckCodeOf(page);
        if (!c.name.isNull())
            AnswerName(driver, c.name);
        page.DoneClick();
        EXPECT_EQ(Boxes(), QStringList{c.message});
        // Nothing left pending proves that the name box really opened in the case that queued an
        // answer for it.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(CheckCodeOf(page), before) << "the card stays as it was";
    }
    // Checked once after the loop, as the recorded paths cover all the cases together.
    EXPECT_FALSE(Paths().contains(QStringLiteral("uploadcard_s")));
}

TEST_F(MakeCardPageTest, TooLongReplyNamesTheFailureAndKeepsTheCard)
{
    standin.Script(QStringLiteral("uploadcard_s"), R"({"returnCode":-1})");
    TfmMakecard page;
    int hostCalls = 0;
    page.OnRequest = [&](TFrameRequest&) { ++hostCalls; };
    page.NewCardTimeout();
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    AnswerName(driver, QString());
    page.DoneClick();

    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, QStringLiteral("操作失败"));
    EXPECT_EQ(prompter.asked[0].text, QStringLiteral("名片文本超长"));
    // A code of 0 rather than 100 shows that the filled card is still there, so the user can
    // shorten it and try again.
    EXPECT_EQ(CheckCodeOf(page), 0);
    EXPECT_EQ(hostCalls, 0);
    EXPECT_EQ(relogins, 0);
}

TEST_F(MakeCardPageTest, ExpiredSessionShowsItsMessageThenAsksForTheLoginOnce)
{
    // Also the silent login's second try meets the expired session.
    standin.Script(QStringLiteral("uploadcard_s"), R"({"returnCode":-903})", 2);
    TfmMakecard page;
    page.NewCardTimeout();
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    AnswerName(driver, QString());
    page.DoneClick();

    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-903)});
    // Both refused tries together lead to a single message and a single request for the login.
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(CheckCodeOf(page), 0);
}

// The service makes the card but answers 0 without its id: the card is made all the same, so
// the page starts anew and its host reads the list again, and the user is told what is known;
// nothing is uploaded twice. A reply without a value at all is told alike.
TEST_F(MakeCardPageTest, ACardAnsweredWithoutItsIdIsMadeOnceAndTheListReadAgain)
{
    struct Case {
        const char* name;
        MadeCardOwner owner;
        const char* path;
        QJsonObject script;
        TRequestKind request;
    };
    const Case cases[] = {
        {"own card", MadeCardOwner::User, "uploadcard_s", {{"omit", QJsonArray{"cardid"}}}, MainRequest::ShowMyCards},
        {"someone else's card",
         MadeCardOwner::Other,
         "uploadcard_c",
         {{"omit", QJsonArray{"cardid"}}},
         MakeCardRequest::OtherCardUploaded},
        {"own card, no value",
         MadeCardOwner::User,
         "uploadcard_s",
         {{"reply", QJsonObject{{"returnCode", 0}}}},
         MainRequest::ShowMyCards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        // Uploads add up over the loop and two cases share uploadcard_s, so the growth is checked
        // rather than the total: the first case starts from 0, the third from 1.
        const qsizetype sentBefore = Bodies(c.path).size();
        // The case table is const, so the path is added to a copy.
        QJsonObject script = c.script;
        script["path"] = c.path;
        standin.Admin("script", QJsonDocument(script));
        TfmMakecard page;
        page.CardOwner = c.owner;
        std::vector<TRequestKind> hostRequests;
        page.OnRequest = [&](TFrameRequest& r) { hostRequests.push_back(r.kind); };
        page.NewCardTimeout();
        page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
        // The user's own card goes through the name box, someone else's through a confirmation, so
        // each needs its answer in a different queue.
        if (c.owner == MadeCardOwner::User)
            AnswerName(driver, QStringLiteral("展会名片"));
        else
            prompter.infoAnswers = {1};

        page.DoneClick();

        EXPECT_EQ(Bodies(c.path).size(), sentBefore + 1);
        // Stops here on an empty list, on which last() must not be called. Only the last box is
        // compared, because someone else's card has its confirmation ahead of it.
        ASSERT_FALSE(Boxes().isEmpty());
        EXPECT_EQ(Boxes().last(), UnknownOutcomeText(false, kResultMadeWithoutId));
        EXPECT_EQ(hostRequests, std::vector<TRequestKind>{c.request}) << "the list is not read again";
        EXPECT_EQ(CheckCodeOf(page), 100) << "the page still holds the card it made";
        EXPECT_TRUE(page.UploadedCardId().isEmpty());
        EXPECT_EQ(driver.Pending(), 0);
        // An answer left unused here would otherwise be given to a question in the next case.
        prompter.infoAnswers.clear();
    }
}

// The owner's window going away closes the wait box before the reply: the upload is given up,
// reported as a failed request, and the card stays for another try.
TEST_F(MakeCardPageTest, UploadGivenUpBeforeItsReplyIsAFailedRequest)
{
    // The delayed reply keeps the wait box open long enough for the queued answer to close it
    // first.
    standin.Admin(QStringLiteral("script"),
                  QJsonDocument(QJsonObject{{"path", "uploadcard_s"}, {"delay", 1.5}, {"times", 1}}));
    testsupport::JoiningOperationRunner threads;
    TfmMakecard page;
    int hostCalls = 0;
    page.OnRequest = [&](TFrameRequest&) { ++hostCalls; };
    page.NewCardTimeout();
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    AnswerName(driver, QString());
    // Starts as true so that the check below also fails if the wait box never appears.
    bool timesOut = true;
    driver.AnswerWith<TfrmShowInfo>([&timesOut](TfrmShowInfo& box) {
        timesOut = box.TimeoutRunning();
        // Goes through QDialog, where done is public; the call is virtual, so an override in the
        // box still runs.
        static_cast<QDialog&>(box).done(2);
    });
    page.DoneClick();

    EXPECT_FALSE(timesOut) << "an upload waits for its real outcome";
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(kResultRequestFailed)});
    EXPECT_EQ(hostCalls, 0);
    EXPECT_EQ(CheckCodeOf(page), 0);
    // The abandoned upload ends on its own; wait for it so that it cannot touch the next test.
    threads.WaitAll();
    // Giving up does not take the request back: the service still received the upload, once, and
    // the page did not repeat it.
    EXPECT_EQ(Bodies(QStringLiteral("uploadcard_s")).size(), 1);
}

// Which question 新建 and 模板 ask, and what the card is afterwards.
TEST_F(MakeCardPageTest, NewAndTemplateAskOnlyBeforeDroppingAFilledCard)
{
    SeedTemplates({QJsonObject{{"tempid", "TA"},
                               {"name", "蓝色"},
                               {"temptype", 0},
                               {"tempdata", CardFixture(QStringLiteral("two_sides.xml"))}}});
    enum class Button { New, Template };
    enum class Dialog { None, Cancel, Ok };
    struct Case {
        const char* what;
        Button button;
        bool filled;
        int answer;       // to the question, when one is asked
        Dialog dialog;    // what the template dialog is answered
        int question;     // text id asked, 0 none
        int codeAfter;    // the designer's check code afterwards
        int message = 0;  // text id shown after the dialog
    };
    // Confirming the template question drops the filled card before a template is picked. With
    // answer 1 and the dialog cancelled the code therefore ends at 100, not 0. With answer 2 the
    // dialog never opens and the card stays at 0.
    const Case cases[] = {
        {"new on an empty card", Button::New, false, 0, Dialog::None, 0, 100},
        {"new on a filled card, cancelled", Button::New, true, 2, Dialog::None, 529, 0},
        {"new on a filled card, confirmed", Button::New, true, 1, Dialog::None, 529, 100},
        {"template on an empty card, dialog cancelled", Button::Template, false, 0, Dialog::Cancel, 0, 100},
        {"template on a filled card, question cancelled", Button::Template, true, 2, Dialog::None, 688, 0},
        {"template on a filled card, dialog cancelled", Button::Template, true, 1, Dialog::Cancel, 688, 100},
        {"template chosen", Button::Template, true, 1, Dialog::Ok, 688, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.asked.clear();
        TfmMakecard page;
        page.NewCardTimeout();
        if (c.filled)
            page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
        // Queued only when a question is expected, so that no leftover answer reaches a later
        // case.
        if (c.question)
            prompter.infoAnswers = {c.answer};
        if (c.dialog != Dialog::None) {
            const bool ok = c.dialog == Dialog::Ok;
            // ok is captured by value because it goes out of scope with this block, before the
            // click below runs the lambda.
            driver.AnswerWith<TfrmTempate>([ok](TfrmTempate& d) {
                // Accepting has to wait until the template's XML has arrived; closing the dialog
                // at once would choose nothing.
                if (ok)
                    EndWhen(
                        d, [&d] { return !d.GetTemplateXml().isEmpty(); }, 1);
                else
                    d.done(2);
            });
        }
        if (c.button == Button::New)
            page.NewClick();
        else
            page.TemplateClick();
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(Boxes(), c.question ? QStringList{LoadResText(c.question)} : QStringList());
        EXPECT_EQ(CheckCodeOf(page), c.codeAfter);
        // The code 0 would also fit the old filled card, so a text from the seeded template is
        // looked for to prove the swap.
        if (c.dialog == Dialog::Ok) {
            EXPECT_TRUE(CardXmlOf(page).contains(QStringLiteral("John Smith")));
        }
    }
}

TEST_F(MakeCardPageTest, TemplateThatFailedToDownloadIsReportedAsNoneChosen)
{
    SeedTemplates({QJsonObject{{"tempid", "TA"},
                               {"name", "蓝色"},
                               {"temptype", 0},
                               {"tempdata", CardFixture(QStringLiteral("two_sides.xml"))}}});
    standin.Script(QStringLiteral("downloadtemp"), R"({"returnCode":-1501})");
    TfmMakecard page;
    page.NewCardTimeout();
    // Waits until the download has been requested and the dialog is enabled again, then accepts it
    // with no template XML. The page answers with text 536 and keeps its new empty card.
    driver.AnswerWith<TfrmTempate>([this](TfrmTempate& d) {
        EndWhen(
            d, [this, &d] { return d.isEnabled() && Bodies(QStringLiteral("downloadtemp")).size() == 1; }, 1);
    });
    page.TemplateClick();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(536)});
    EXPECT_EQ(CheckCodeOf(page), 100);
}

TEST_F(MakeCardPageTest, FileOpenedBeforeTheFirstTickIsKept)
{
    testsupport::TempHome files;
    // A separate page writes the file, so the page under test below still has its first tick ahead
    // of it.
    TfmMakecard writer;
    writer.NewCardTimeout();
    writer.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    // The name is given without an extension; the file is opened below as first.QOC, so saving has
    // to add it.
    prompter.fileAnswers = {files.Path() + QStringLiteral("/first")};
    writer.SaveAsClick();

    TfmMakecard page;
    // NewCardTimeout is deliberately not called on this page. If the timer were not running here,
    // the test would prove nothing.
    ASSERT_TRUE(page.Timer()->isActive());
    page.OpenCardFile(files.Path() + QStringLiteral("/first.QOC"));
    // A stopped timer never ticks again, so no first tick is left to replace the card.
    ASSERT_FALSE(page.Timer()->isActive());
    // Lets events already queued for the page run before the card is judged. A code of 100
    // afterwards would mean that a new card had replaced the opened one.
    ASSERT_TRUE(testsupport::DrainQueued(&page));
    EXPECT_EQ(CheckCodeOf(page), 0);
    EXPECT_TRUE(Boxes().isEmpty());
}

}  // namespace
