// Every mark of news the program shows (docs/ARCHITECTURE.md, "Unread marks"), walked through
// every way a session ends: the mark that came while the user looked elsewhere is there at the
// next login, on the area's tab and inside the area, until the user is shown what it marks;
// once seen it is gone for good, at the login after that too.
#include "tests/app/sessionendings.h"

#include "cards/collection/fmquorel.h"
#include "cards/collection/mydefcard.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "company/companykinds.h"
#include "company/companyrows.h"
#include "company/fmcompany.h"
#include "core/store/conversationstore.h"

#include <QDateTime>
#include <QListView>

#include <ostream>
#include <tuple>

namespace {

using TabDot = TfrmMainWindow::TabDot;

constexpr int kPersonNewsPush = 21001;
constexpr int kNoticeNewsPush = 21004;
constexpr const char* kNewsPeer = "10002";
constexpr const char* kOwnPeer = "10003";
constexpr const char* kNewsCompany = "CO1";

enum class Mark { Message, CompanyNotice, CompanyShare, ExchangeRequest };

struct MarkCase {
    const char* name;
    Mark mark;
    int enterArea;  // the area the user works in when the news comes: not the mark's own
    TabDot dot;
};

const MarkCase kMarks[] = {
    {"message", Mark::Message, area::kCards, TabDot::Messages},
    {"companyNotice", Mark::CompanyNotice, area::kMessages, TabDot::Company},
    {"companyShare", Mark::CompanyShare, area::kMessages, TabDot::Company},
    {"exchangeRequest", Mark::ExchangeRequest, area::kMessages, TabDot::Cards},
};

void PrintTo(const MarkCase& markCase, std::ostream* out)
{
    *out << markCase.name;
}

class UnreadMarks : public SessionEndings, public ::testing::WithParamInterface<std::tuple<Ending, MarkCase>> {
protected:
    const MarkCase& Case() const { return std::get<1>(GetParam()); }

    // The user opens the main window on the area they work in.
    bool EnterMain()
    {
        QTest::mouseClick(Start().AreaImage(Case().enterArea), Qt::LeftButton);
        return QTest::qWaitFor([&] { return Main().isVisible() && Main().CurrentArea() == Case().enterArea; }, 5000);
    }

    // The news of the mark. A message comes with the user's own message to another person
    // after it, sent from another computer: the list opens its newest conversation when the
    // user is shown it, and the news must wait in a row of its own to be seen as a dot.
    int PushNews()
    {
        switch (Case().mark) {
        case Mark::Message: {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            const int news = Push(kPersonNewsPush,
                                  {{"sender", kNewsPeer},
                                   {"text", QStringLiteral("news")},
                                   {"date", now - 60'000},
                                   {"cardid", QStringLiteral("C10002")},
                                   {"name", QStringLiteral("李四")},
                                   {"chatobj", 1}});
            Push(kPersonNewsPush,
                 {{"sender", kOwnPeer},
                  {"text", QStringLiteral("mine")},
                  {"date", now},
                  {"cardid", QStringLiteral("C10003")},
                  {"name", QStringLiteral("王五")},
                  {"chatobj", 0}});
            const bool stored =
                QTest::qWaitFor([] { return DbMsgListRow(QString::fromLatin1(kOwnPeer)).has_value(); }, 20000);
            return stored ? news : 0;
        }
        case Mark::CompanyNotice: return Push(kNoticeNewsPush, {{"id1", kNewsCompany}, {"msgtype", 25}});
        case Mark::CompanyShare: return Push(kNoticeNewsPush, {{"id1", kNewsCompany}, {"msgtype", 26}});
        case Mark::ExchangeRequest: return Push(kNoticeNewsPush, {{"id1", kNewsPeer}, {"msgtype", 1}});
        }
        return 0;
    }

    // The user goes to the mark's area by its tab; whether the mark shows there once the area
    // has loaded (as seen, not waited for).
    bool ShownInArea()
    {
        const char* tab = Case().dot == TabDot::Messages ? "MessagesTab"
            : Case().dot == TabDot::Company              ? "CompanyTab"
                                                         : "CardsTab";
        auto* button = Main().findChild<QWidget*>(QLatin1String(tab));
        EXPECT_NE(button, nullptr) << tab;
        if (!button || !QTest::qWaitFor([&] { return button->isVisible(); }, 5000))
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        switch (Case().mark) {
        case Mark::Message: {
            auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
            EXPECT_NE(frame, nullptr);
            if (!frame || !QTest::qWaitFor([&] { return !frame->FirstLoadPending(); }, 10000))
                return false;
            const int row = frame->Model()->FindRow(QString::fromLatin1(kNewsPeer));
            return row >= 0 && frame->Model()->Row(row).record.count > 0;
        }
        case Mark::CompanyNotice:
        case Mark::CompanyShare: {
            TfmCompany* page = LoadedCompanyPage();
            const TCompanyRow* row = page ? page->Model()->Row(CompanyRow(*page)) : nullptr;
            return row && row->mark != rowmark::kNone;
        }
        case Mark::ExchangeRequest: {
            auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
            EXPECT_NE(cards, nullptr);
            return cards && !cards->Strip()->Dot()->isHidden();
        }
        }
        return false;
    }

    // The user is shown what the mark stands for, as they would open it.
    void See()
    {
        switch (Case().mark) {
        case Mark::Message: {
            auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
            ASSERT_NE(frame, nullptr);
            QListView* list = frame->ConversationList();
            const QModelIndex index = frame->Model()->index(frame->Model()->FindRow(QString::fromLatin1(kNewsPeer)));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            ASSERT_EQ(frame->CurrentConversationId(), QString::fromLatin1(kNewsPeer));
            EXPECT_EQ(frame->Model()->Row(index.row()).record.count, 0);
            return;
        }
        case Mark::CompanyNotice:
        case Mark::CompanyShare: {
            TfmCompany* page = LoadedCompanyPage();
            ASSERT_NE(page, nullptr);
            QListView* list = page->CompanyList();
            const int row = CompanyRow(*page);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(page->Model()->index(row)).center());
            EXPECT_EQ(page->Model()->Row(row)->mark, rowmark::kNone);
            return;
        }
        case Mark::ExchangeRequest: {
            auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
            ASSERT_NE(cards, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return cards->Strip()->isVisible(); }, 20000));
            QTest::mouseClick(cards->Strip()->MiddleRow(), Qt::LeftButton);
            EXPECT_EQ(Main().CurrentArea(), area::kExchange) << "the marked strip opens the requests";
            return;
        }
        }
    }

    TfmCompany* LoadedCompanyPage()
    {
        auto* page = dynamic_cast<TfmCompany*>(Main().AreaFrame(area::kCompany));
        EXPECT_NE(page, nullptr);
        constexpr int kRowsOfTwoCompanies = 14;
        if (!page || !QTest::qWaitFor([&] { return page->Model()->Count() == kRowsOfTwoCompanies; }, 20000))
            return nullptr;
        return page;
    }
    int CompanyRow(const TfmCompany& page) const
    {
        const int kind = Case().mark == Mark::CompanyNotice ? rowkind::kNotices : rowkind::kShares;
        return page.Model()->Find(kind, QString::fromLatin1(kNewsCompany));
    }
};

TEST_P(UnreadMarks, AMarkOutlastsTheSessionUntilSeenAndIsGoneForGoodOnceSeen)
{
    const Ending ending = std::get<0>(GetParam());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(EnterMain());
    ASSERT_GT(PushNews(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().NewFlagShown(Case().dot); }, 20000)) << "the tab's dot came";

    ASSERT_NO_FATAL_FAILURE(End(ending));
    ASSERT_TRUE(EnterMain());
    EXPECT_TRUE(Main().NewFlagShown(Case().dot)) << "the tab's dot is there at the next login";
    EXPECT_TRUE(ShownInArea()) << "and the mark in the area";
    ASSERT_NO_FATAL_FAILURE(See());

    ASSERT_NO_FATAL_FAILURE(End(ending));
    ASSERT_TRUE(EnterMain());
    EXPECT_FALSE(Main().NewFlagShown(Case().dot)) << "seen, the tab's dot is gone for good";
    EXPECT_FALSE(ShownInArea()) << "and the mark in the area";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

using UnreadMarksBehindTheList = SessionEndings;

// The conversation list is made behind the area on show when a message comes: making it opens
// no conversation, so the message stays unread, in the store too, and a session ended now
// leaves its dot.
TEST_F(UnreadMarksBehindTheList, AMessageThatCameWhileTheUserWorkedElsewhereStaysUnread)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible() && Main().CurrentArea() == area::kCards; }, 5000));
    ASSERT_GT(Push(kPersonNewsPush,
                   {{"sender", kNewsPeer},
                    {"text", QStringLiteral("news")},
                    {"cardid", QStringLiteral("C10002")},
                    {"name", QStringLiteral("李四")},
                    {"chatobj", 1}}),
              0);
    const QString peer = QString::fromLatin1(kNewsPeer);
    TfmMessage* frame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
            return frame && frame->Model()->FindRow(peer) >= 0;
        },
        20000))
        << "the list has the conversation";
    EXPECT_FALSE(frame->isVisible());
    EXPECT_GT(frame->Model()->Row(frame->Model()->FindRow(peer)).record.count, 0) << "the row keeps its dot";
    const std::optional<tagEnumChatPersonParam> stored = DbMsgListRow(peer);
    ASSERT_TRUE(stored.has_value());
    EXPECT_GT(stored->count, 0) << "and the store its count";
    EXPECT_TRUE(Main().NewFlagShown(TabDot::Messages));
}

// Another account logged in on the same program sees none of the marks of the one that left;
// the first account finds them again at its next login.
TEST_F(UnreadMarksBehindTheList, TheMarksOfAnAccountThatLoggedOffAreNotShownToTheNext)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    ASSERT_GT(Push(kNoticeNewsPush, {{"id1", kNewsCompany}, {"msgtype", 25}}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().NewFlagShown(TabDot::Company); }, 20000));

    driver_.AnswerWith<TfrmLogin>(
        [](TfrmLogin& d) { demoprogram::LogInWithEmailIn(d, QStringLiteral("zhangsan@example.com")); });
    Start().ChangeAccountItem()->trigger();
    ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
    ASSERT_TRUE(Start().LoggedIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    EXPECT_FALSE(Main().NewFlagShown(TabDot::Company)) << "the company dot of the account that left";

    ASSERT_NO_FATAL_FAILURE(End(Ending::LogOff));
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    EXPECT_TRUE(Main().NewFlagShown(TabDot::Company)) << "the first account's own dot is back";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

std::string MarkCaseName(const ::testing::TestParamInfo<std::tuple<Ending, MarkCase>>& info)
{
    return EndingName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Endings, UnreadMarks,
                         ::testing::Combine(::testing::Values(Ending::LogOff, Ending::Exit, Ending::Killed),
                                            ::testing::ValuesIn(kMarks)),
                         MarkCaseName);

}  // namespace
