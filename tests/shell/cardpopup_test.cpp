/*
 * Tests the popup that shows a received business card, and the small date picker. A popup is
 * filled by SetCard and then either shown, to look at its buttons and click Exchange, or run with
 * exec, where a ModalDriver set up beforehand clicks inside it. The message button ends the popup
 * with result 1 and leaves a chat record that the caller takes once; Exchange talks to the service
 * and keeps the popup open. The picker answers its date however it was closed.
 */
#include "core/data/userinfo.h"
#include "core/store/conversationstore.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/cardpopup/datetimesel.h"
#include "shell/cardpopup/shownewcard.h"
#include "shell/cardpopup/shownewcardframe.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

// The card file from the source tree that most tests here show; the expected names and texts below
// come from it.
QString CardXml()
{
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath("tests/card/data/one_side.xml")));
}

class CardPopupTest : public AccountWindowFixture {};

TEST_F(CardPopupTest, ButtonsShowByOwnerAndExchangeState)
{
    struct Case {
        QString userId;
        int hasex;
        bool message, exchange;
    };
    // The two buttons depend on separate things: the message button needs a user id, the exchange
    // button needs hasex 0. The four rows are all the combinations.
    const Case cases[] = {
        {"", 0, false, true}, {"", 1, false, false}, {"10002", 0, true, true}, {"10002", 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user '" << c.userId.toStdString() << "' hasex " << c.hasex);
        TfrmShowNewCard popup;
        popup.ShowExchangeButton(c.hasex == 0);
        popup.SetCard(CardXml(), "C10004", c.userId, CardSideLayout::Stacked);
        // isVisible is true only when the parents are shown too, so the popup is shown before the
        // buttons are asked.
        popup.show();
        EXPECT_EQ(popup.CardFrame()->MessageButton()->isVisible(), c.message);
        EXPECT_EQ(popup.CardFrame()->ExchangeButton()->isVisible(), c.exchange);
    }
}

TEST_F(CardPopupTest, MessageButtonEndsWithTheChatRecord)
{
    TfrmShowNewCard popup;
    popup.SetCard(CardXml(), "C10004", "10002", CardSideLayout::SideBySide);
    ASSERT_NE(popup.CardFrame()->CardText(), nullptr) << "no card view installed in this test";
    // Name and company on a line each, with the ampersand and angle brackets as plain characters
    // and not as XML entities.
    EXPECT_EQ(popup.CardFrame()->CardText()->text(), QStringLiteral("张三\nSmith & Sons <Ltd>"));
    ModalDriver driver;
    // Set up before exec, which does not return until the popup has closed.
    driver.AnswerWith<TfrmShowNewCard>(
        [](TfrmShowNewCard& d) { QTest::mouseClick(d.CardFrame()->MessageButton(), Qt::LeftButton); });
    EXPECT_EQ(popup.exec(), 1);
    // The record is handed over, not copied: a second call gives nothing, as the last check shows.
    const auto chat = popup.TakeChatRecord();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->peerId, QStringLiteral("10002"));
    EXPECT_EQ(chat->displayName, QStringLiteral("张三"));
    EXPECT_EQ(chat->chatKind, 12);
    EXPECT_EQ(chat->text1, QStringLiteral("C10004"));
    // The card travels in the record as the same XML that SetCard was given.
    EXPECT_EQ(chat->text2, CardXml());
    EXPECT_EQ(chat->text3, QString());
    EXPECT_EQ(chat->mode, ChatRequestMode::Open);
    EXPECT_FALSE(popup.TakeChatRecord()) << "taken once";
}

// A card without a name item: the chat opens under the name the peer already has, never an
// empty one that would replace it.
TEST_F(CardPopupTest, MessageOnANamelessCardKeepsTheKnownName)
{
    tagLoginParam me;
    me.userid = QStringLiteral("10001");
    g_UserInfo.Set(me);
    tagEnumChatPersonParam known;
    known.senduserid = QStringLiteral("10002");
    known.name = QStringLiteral("李四");
    // Only 10002 gets a stored conversation, and with it a known name; 10003 stays unknown.
    ASSERT_EQ(DbMsgListSave(known, 1), 1);
    // The only item on this card holds a company, so no name can be read from it.
    const QString nameless = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><C><S><NO>1</NO>"
                                            "<I><TP>102</TP><T>某公司</T></I></S></C>");
    const struct {
        const char* name;
        QString userId;
        // The name expected in the record: the stored one for 10002, and for 10003, of whom
        // nothing is stored, the user id itself.
        QString shown;
    } cases[] = {{"known peer", "10002", "李四"}, {"unknown peer", "10003", "10003"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmShowNewCard popup;
        popup.SetCard(nameless, "C10009", c.userId, CardSideLayout::Stacked);
        ModalDriver driver;
        driver.AnswerWith<TfrmShowNewCard>(
            [](TfrmShowNewCard& d) { QTest::mouseClick(d.CardFrame()->MessageButton(), Qt::LeftButton); });
        ASSERT_EQ(popup.exec(), 1);
        const auto chat = popup.TakeChatRecord();
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->displayName, c.shown);
    }
    // g_UserInfo is global; the login set above must not reach the tests that follow.
    g_UserInfo.Clear();
}

TEST_F(CardPopupTest, ClosingByTheTitleBarGivesNoRecord)
{
    TfrmShowNewCard popup;
    popup.SetCard(CardXml(), "C10004", "10002", CardSideLayout::Stacked);
    ModalDriver driver;
    driver.AnswerWith<TfrmShowNewCard>([](TfrmShowNewCard& d) { QTest::mouseClick(d.CloseImage(), Qt::LeftButton); });
    // 1 is kept for the message button, so any other result tells the caller that there is no
    // record to take.
    EXPECT_NE(popup.exec(), 1);
    EXPECT_FALSE(popup.TakeChatRecord());
}

TEST_F(CardPopupTest, ExchangeAsksWithTheDefaultCardAndStaysOpen)
{
    TfrmShowNewCard popup;
    popup.SetCard(CardXml(), "C10004", "10002", CardSideLayout::Stacked);
    popup.show();
    QTest::mouseClick(popup.CardFrame()->ExchangeButton(), Qt::LeftButton);
    // One click makes two requests: the first fetches the user's default card, the second offers
    // that card in exchange for the one shown.
    EXPECT_EQ(Bodies("getdefaultcard").size(), 1);
    ASSERT_EQ(Bodies("requestex").size(), 1);
    const QJsonObject body = Bodies("requestex").first();
    // cardid is the user's own card from the first answer, peercardid the card given to SetCard.
    EXPECT_EQ(body["cardid"].toString(), QStringLiteral("C10001"));
    EXPECT_EQ(body["peercardid"].toString(), QStringLiteral("C10004"));
    EXPECT_EQ(body["source"].toInt(), 4);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_TRUE(popup.isVisible());
}

TEST_F(CardPopupTest, NoDefaultCardShowsTheFailureOnceAndAsksNothingMore)
{
    standin.Script("getdefaultcard", R"({"returnCode":-1401})");
    TfrmShowNewCard popup;
    popup.SetCard(CardXml(), "C10004", "10002", CardSideLayout::Stacked);
    popup.show();
    QTest::mouseClick(popup.CardFrame()->ExchangeButton(), Qt::LeftButton);
    // Exactly one box: the failure of the first request is reported and the exchange, which has no
    // card to offer, is not sent.
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-1401)});
    EXPECT_TRUE(Bodies("requestex").isEmpty());
}

TEST_F(CardPopupTest, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmShowNewCard popup;
        popup.SetCard(CardXml(), "C10004", "10002", CardSideLayout::Stacked);
        const QImage shot = testsupport::Screenshot(popup, QStringLiteral("shownewcard_") + language);
        // 590 by 522 of content becomes 592 by 564 with the frame and title.
        ASSERT_EQ(shot.size(), QSize(590 + 2, 522 + 42));
        // The line under the button bar.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, 41 + 40, 590, 1), QColor(199, 201, 202)), 0.95);
        TfmShowNewCard* f = popup.CardFrame();
        // Captions differ in length between languages; the message button has to end left of the
        // exchange button in each of them.
        EXPECT_LT(f->MessageButton()->geometry().right(), f->ExchangeButton()->x());
    }
}

// GetDateText reads the date in the edit whichever way the picker was closed. Only the result of
// exec tells OK, which gives 1, from Escape, so a caller that cares has to look at it.
TEST(DateTimeSel, AnswersTheShownDateHoweverItCloses)
{
    {
        TfrmDateTimeSel picker;
        EXPECT_EQ(picker.GetDateText(), QDate::currentDate().toString(Qt::ISODate)) << "today at first";
        EXPECT_EQ(picker.DateEdit()->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        picker.DateEdit()->setDate(QDate(2015, 10, 15));
        testsupport::ModalDriver driver;
        driver.AnswerWith<TfrmDateTimeSel>([](TfrmDateTimeSel& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); });
        EXPECT_EQ(picker.exec(), 1);
        EXPECT_EQ(picker.GetDateText(), QDate(2015, 10, 15).toString(Qt::ISODate));
    }
    {
        // A new picker, so that the date read after Escape cannot be left over from the run that
        // ended with OK.
        TfrmDateTimeSel picker;
        picker.DateEdit()->setDate(QDate(2015, 10, 15));
        testsupport::ModalDriver driver;
        driver.AnswerWith<TfrmDateTimeSel>([](TfrmDateTimeSel& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        EXPECT_NE(picker.exec(), 1);
        EXPECT_EQ(picker.GetDateText(), QStringLiteral("2015-10-15"));
    }
}

TEST(DateTimeSel, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmDateTimeSel picker;
        const QImage shot = testsupport::Screenshot(picker, QStringLiteral("datetimesel_") + language);
        ASSERT_EQ(shot.size(), QSize(297 + 2, 211 + 42));
        // A patch of 30 by 30 pixels near the top left corner of the content, where only the
        // background shows.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(2, 45, 30, 30), QColor(240, 244, 246)), 0.95);
    }
}

}  // namespace
