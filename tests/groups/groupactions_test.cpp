// The group actions of the groups page's tree menu against the stand-in: the chat requests,
// invitations with their report, leaving, dismissing, the settings swap, the QR code and the
// user's card in the group.
#include "cards/pickers/assigncard.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/group2dqrcode.h"
#include "groups/groupsetting.h"
#include "groups/grpcard/grpcardlistmodel.h"
#include "groups/grpcard/setgrpcard.h"
#include "groups/page/fmgroup.h"
#include "groups/page/invitereport.h"
#include "groups/page/memberlistmodel.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/modaldriver.h"
#include "tests/common/testsupport.h"
#include "tests/groups/grouppagefixture.h"
#include "tests/groups/recordingcardview.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class GroupActions : public GroupPage {
protected:
    std::unique_ptr<TfmGroup> Page()
    {
        auto page = MakePage();
        // The handler captures the fixture, so the page must not outlive it. Each kind is
        // recorded, but a payload only when the request is an OpenChat one, as PayloadOf gives
        // null for others.
        page->OnRequest = [this](TFrameRequest& r) {
            kinds.push_back(r.kind);
            if (auto* chat = r.PayloadOf<MainRequest::OpenChat, tagOneSendMsgParam>())
                chats.push_back(*chat);
        };
        return page;
    }

    // Lists the texts of all prompts since the fixture began, in order, which is why some tests
    // take only the last entry or the part after a remembered count.
    QStringList Asked() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }

    // Answers the invitation dialog with `lines` ("id=name") picked and 提交 clicked.
    void InviteWith(testsupport::ModalDriver& modals, const QStringList& lines)
    {
        // Has to be called before the action that opens the dialog, since a modal dialog returns
        // to the test only after it has closed. `lines` is captured by copy because the handler
        // runs later. An empty list skips the picking and submits with nobody chosen.
        modals.AnswerWith<TfrmAssignCard>([lines](TfrmAssignCard& d) {
            if (!lines.isEmpty())
                d.UsersPicked(lines, 2);
            d.SubmitClick();
        });
    }

    // Kinds of all requests in order, kept apart from `chats` so that a test can show that nothing
    // besides the expected requests was sent.
    std::vector<TRequestKind> kinds;
    std::vector<tagOneSendMsgParam> chats;
};

// The next sub-group list the page asks for holds one managed group, `gid`.
void ScriptSubGroup(const testsupport::Standin& standin, const QString& gid)
{
    const QJsonObject item{{"groupid", gid}, {"groupname", "群" + gid}, {"groupno", "8" + gid}, {"memlevel", 10},
                           {"grouptype", 0}, {"memcount", 1},           {"groupremark", ""},    {"grouplogo", ""}};
    standin.Script("enumadmingroup", Listed("groups", QJsonArray{item}));
}

TEST_F(GroupActions, TheGroupChatAndTheDoubleClickOpenTheGroup)
{
    // The second argument is the level: 0 puts a group under the joined root, and 10 under the
    // managed one.
    Seed({GroupJson("J", 0, 1)});
    auto page = Page();
    // Nothing has been selected yet, so the action runs on a root and must send no request.
    page->OpenGroupChat();
    EXPECT_TRUE(chats.empty()) << "a root is no group";
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    page->MenuItem("SendToAll")->trigger();
    // The signal is emitted directly, which runs the page's handler without needing the item's
    // place on the screen.
    emit page->Tree()->itemDoubleClicked(page->Tree()->currentItem(), 0);
    ASSERT_EQ(chats.size(), 2u);
    for (const tagOneSendMsgParam& chat : chats) {
        EXPECT_EQ(chat.peerId, "J");
        EXPECT_EQ(chat.displayName, "群J");
        EXPECT_EQ(chat.chatKind, 2);
        EXPECT_EQ(chat.mode, ChatRequestMode::Open);
        EXPECT_TRUE(chat.recipients.isEmpty());
    }
    // Two entries for two actions: the earlier try on the root left no request of any kind.
    EXPECT_EQ(kinds, (std::vector<TRequestKind>{MainRequest::OpenChat, MainRequest::OpenChat}));
}

TEST_F(GroupActions, ChosenMembersFollowTheGroupsOwnLine)
{
    Seed({GroupJson("J", 0, 2), GroupJson("K", 0, 1)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    page->MenuItem("SendToChosen")->trigger();
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].mode, ChatRequestMode::SendToGroupsKeepFirst);
    // The group's own line comes first, followed by the members in the order of their rows,
    // whether or not any row is selected.
    QStringList expected{"J=群J"};
    for (int i = 0; i < page->Members()->Count(); ++i)
        expected << page->Members()->Row(i)->member->member.id + "=" + page->Members()->Row(i)->Name();
    // One line for the group and three for members. The assertion stops an empty member list from
    // making the comparison below trivially true.
    ASSERT_EQ(expected.size(), 4);
    EXPECT_TRUE(expected.contains("JP001=成员JP001"));
    EXPECT_EQ(chats[0].recipients, expected);

    // A group whose members were never fetched sends its own line only.
    {
        // With the tree's signals blocked, K becomes the current item without the page noticing
        // and fetching its members. The block ends with this scope, before the action runs.
        const QSignalBlocker quiet(page->Tree());
        page->Tree()->setCurrentItem(ChildNamed(page->JoinedRoot(), "群K"));
    }
    page->SendToChosenMembers();
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[1].recipients, QStringList{"K=群K"});
}

TEST_F(GroupActions, ARootSendsToItsDirectChildrenOnly)
{
    Seed({GroupJson("M", 10, 0), GroupJson("N", 10, 0)});
    auto page = Page();
    ScriptSubGroup(standin, "S");
    Select(*page, ChildNamed(page->ManagedRoot(), "群M"));
    // Makes sure that S really hangs below M. Without it, the absence of S from the recipients
    // would prove nothing.
    ASSERT_EQ(ChildTexts(ChildNamed(page->ManagedRoot(), "群M")), QStringList{"群S"});
    Select(*page, page->ManagedRoot());
    page->MenuItem("SendToGroups")->trigger();
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].mode, ChatRequestMode::SendToGroups);
    QStringList lines = chats[0].recipients;
    // S is a child of M and not of the root, so only M and N are listed.
    EXPECT_EQ(lines, (QStringList{"M=群M", "N=群N"}));
}

TEST(InviteReport, OnlyFailedRecipientsMakeBlocks)
{
    const auto name = [](const QString& id) { return "名" + id; };
    const QString block = QStringLiteral("\n--------------------\n");
    // Codes 0 and 203 count as success. From "A=0", "B=-2", "C=203" only B gets a block, made of
    // the separator, its name and its error text.
    const struct {
        const char* what;
        QStringList lines;
        // Used only when no line yields a failure. "A=x" reads as code 0, so no block is made and
        // the report is the text of -1 alone. In "a=b=-2" the last '=' splits the line, which
        // leaves "a=b" as the id.
        int last;
        QString report;
    } cases[] = {
        {"one of three failed", {"A=0", "B=-2", "C=203"}, -2, block + "名B\n" + ErrorCodeText(-2)},
        {"two failed, in order",
         {"A=-2", "B=-5"},
         -5,
         block + "名A\n" + ErrorCodeText(-2) + block + "名B\n" + ErrorCodeText(-5)},
        {"no codes at all", {"A", "B"}, -404505, ErrorCodeText(-404505)},
        {"an unreadable code counts as 0", {"A=x"}, -1, ErrorCodeText(-1)},
        {"an id holding '='", {"a=b=-2"}, -2, block + "名a=b\n" + ErrorCodeText(-2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InviteFailureReport(c.lines, name, c.last), c.report) << c.what;
}

// Builds the reply to an invitation as an array with one object per recipient, so the order is
// kept. {"A1", 0} becomes {"returns":[{"A1":{"returnCode":0}}]}.
QByteArray BatchReply(const QList<QPair<QString, int>>& codes)
{
    QJsonArray returns;
    for (const auto& [id, code] : codes)
        returns.append(QJsonObject{{id, QJsonObject{{"returnCode", code}}}});
    return QJsonDocument(QJsonObject{{"returns", returns}}).toJson(QJsonDocument::Compact);
}

TEST_F(GroupActions, AnInvitationReportsTheOneRecipientThatFailed)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    testsupport::ModalDriver modals;
    InviteWith(modals, {"A1=甲", "B2=乙", "C3=丙"});
    // The reply has to be in place before the menu item is triggered, because the dialog, the
    // request and the report all run within that one call.
    standin.Script("invitejoingroup", BatchReply({{"A1", 0}, {"B2", -2}, {"C3", 203}}));
    page->MenuItem("Invite")->trigger();
    EXPECT_EQ(modals.Answered(), 1);
    // The three recipients travel in one request, not in one each.
    ASSERT_EQ(Count("invitejoingroup"), 1);
    const QJsonObject body = Bodies("invitejoingroup")[0];
    EXPECT_EQ(body["groupid"].toString(), "J");
    EXPECT_EQ(body["ids"].toArray(), (QJsonArray{"A1", "B2", "C3"}));
    EXPECT_EQ(body["remark"].toString(), "");
    // B2 appears under the name picked in the dialog. C3 is missing because its 203 is no failure.
    EXPECT_EQ(Asked(), QStringList{"\n--------------------\n乙\n" + ErrorCodeText(-2)});
    // A failure of one recipient inside the batch must not start a new login, unlike the failed
    // leave further down.
    EXPECT_EQ(relogins, 0);
}

TEST_F(GroupActions, AnInvitationThatWentThroughSaysSo)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    testsupport::ModalDriver modals;
    InviteWith(modals, {"A1=甲", "C3=丙"});
    // 0 and 203 are both successes, so the plain success text is shown instead of a report.
    standin.Script("invitejoingroup", BatchReply({{"A1", 0}, {"C3", 203}}));
    page->InviteClick();
    EXPECT_EQ(Asked(), QStringList{LoadResText(506)});
}

TEST_F(GroupActions, AnInvitationWithNobodySendsNothing)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    testsupport::ModalDriver modals;
    InviteWith(modals, {});
    page->InviteClick();
    // Closing the dialog without 提交 asks nothing at all.
    modals.AnswerWith<TfrmAssignCard>([](TfrmAssignCard& d) {
        d.UsersPicked(QStringList{"A1=甲"}, 2);
        // Rejecting after a pick shows that the choice alone sends nothing and that the message
        // about an empty choice belongs to submitting.
        d.reject();
    });
    page->InviteClick();
    // Both dialogs were really opened, so the single message and the missing request are not due
    // to a dialog that never came up.
    EXPECT_EQ(modals.Answered(), 2);
    EXPECT_EQ(Asked(), QStringList{LoadResText(505)});
    EXPECT_EQ(Count("invitejoingroup"), 0);
}

TEST_F(GroupActions, AnInvitationThatNeverReachedTheServiceSaysWhy)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    testsupport::ModalDriver modals;
    modals.AnswerWith<TfrmAssignCard>([](TfrmAssignCard& d) {
        d.UsersPicked(QStringList{"A1=甲", "B2=乙"}, 2);
        // The service is cut off only inside the open dialog. The page has loaded by then, so it
        // is the submitted invitation that fails.
        UseUnreachableService();
        d.SubmitClick();
    });
    page->InviteClick();
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(Asked().last(), ErrorCodeText(-404505));
    EXPECT_EQ(relogins, 0);
}

TEST_F(GroupActions, LeavingReloadsTheTreeWithoutTheGroup)
{
    Seed({GroupJson("J", 0, 1), GroupJson("K", 0, 1)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    // Answer 2 declines the question, so no request may leave.
    prompter.infoAnswers = {2};
    page->MenuItem("Exit")->trigger();
    EXPECT_EQ(Count("exitgroup"), 0) << "cancelled";
    // Taken after the declined try, so the differences below belong to the confirmed one alone.
    const int loads = Count("enumgroup");
    const int pending = Count("enumapplygroup");
    // The first 1 confirms the question and the second closes the success message.
    prompter.infoAnswers = {1, 1};
    page->ExitClick();
    ASSERT_EQ(Count("exitgroup"), 1);
    EXPECT_EQ(Bodies("exitgroup")[0]["groupid"].toString(), "J");
    EXPECT_EQ(Count("enumgroup"), loads + 1);
    EXPECT_EQ(Count("enumapplygroup"), pending) << "no pending lists";
    EXPECT_EQ(ChildTexts(page->JoinedRoot()), QStringList{"群K"});
    const QString question = LoadResText(507).replace("%s", IsolatedName(QStringLiteral("群J")));
    // The question appears twice, once for the declined try and once for the confirmed one.
    EXPECT_EQ(Asked(), (QStringList{question, question, LoadResText(508)}));
}

TEST_F(GroupActions, AManagerCannotLeaveAndAFailedLeaveSaysWhy)
{
    Seed({GroupJson("M", 10, 1), GroupJson("J", 0, 1)});
    auto page = Page();
    Select(*page, ChildNamed(page->ManagedRoot(), "群M"));
    page->ExitClick();
    // For a managed group the action ends before it even asks.
    EXPECT_TRUE(prompter.asked.empty());

    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    standin.Script("exitgroup", CodeReply(-903));
    prompter.infoAnswers = {1, 1};
    page->ExitClick();
    EXPECT_EQ(Asked().last(), ErrorCodeText(-903));
    // The refusal with -903 leads to one new login, and the group stays in the tree.
    EXPECT_EQ(relogins, 1);
    EXPECT_TRUE(ChildNamed(page->JoinedRoot(), "群J"));
}

TEST_F(GroupActions, DismissingRemovesTheSubtreeWithoutAReload)
{
    Seed({GroupJson("M", 10, 2), GroupJson("N", 10, 0)});
    auto page = Page();
    // The item leaves the tree with the dismissal, so `m` is not used after that step.
    TGroupTreeItem* m = ChildNamed(page->ManagedRoot(), "群M");
    ScriptSubGroup(standin, "S");
    Select(*page, m);
    ASSERT_EQ(ChildTexts(m), QStringList{"群S"});
    page->Tab(GroupTab::Notices)->click();
    // A QPointer turns null when its widget is destroyed, which is how the check below sees that
    // the group's lists are gone.
    QPointer<QWidget> notices = m->Entry()->notices;
    ASSERT_TRUE(notices);
    // The notices load on their own after the tab is clicked. Waiting for their request puts the
    // dismissal after that load has begun.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Count("enumresource") > 0; }, 5000)) << "the notices loaded";
    const QStringList rows = Names(*page);
    const int loads = Count("enumgroup");
    const int fetches = Count("enumgroupmember");
    // Prompts may already have been recorded, so the comparison below starts at this index.
    const qsizetype before = prompter.asked.size();
    prompter.infoAnswers = {1, 1};
    page->MenuItem("Dismiss")->trigger();
    ASSERT_EQ(Count("dismissgroup"), 1);
    EXPECT_EQ(Bodies("dismissgroup")[0]["groupid"].toString(), "M");
    EXPECT_EQ(Asked().mid(before), (QStringList{LoadResText(883), LoadResText(146)}));
    EXPECT_EQ(ChildTexts(page->ManagedRoot()), QStringList{"群N"});
    // Neither the groups nor the members were fetched again: the subtree is taken out locally.
    EXPECT_EQ(Count("enumgroup"), loads);
    EXPECT_EQ(Count("enumgroupmember"), fetches);
    EXPECT_TRUE(notices.isNull()) << "the group's lists went with it";
    // The notices page that was on show is destroyed, so the right side has to fall back to the
    // member area and the selection to the root.
    EXPECT_EQ(page->RightArea()->currentWidget(), page->MemberArea());
    EXPECT_EQ(page->SelectedItem(), page->ManagedRoot());
    // The member rows shown belonged to the dismissed group, yet they must keep their names after
    // its entry is gone.
    EXPECT_EQ(Names(*page), rows) << "the rows on show stay readable";
}

TEST_F(GroupActions, DismissingAsksFirstAndOnlyAManagedGroup)
{
    Seed({GroupJson("M", 10, 0), GroupJson("J", 0, 0)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    page->DismissClick();
    EXPECT_TRUE(prompter.asked.empty());
    Select(*page, ChildNamed(page->ManagedRoot(), "群M"));
    prompter.infoAnswers = {2};
    page->DismissClick();
    standin.Script("dismissgroup", CodeReply(-9));
    prompter.infoAnswers = {1, 1};
    page->DismissClick();
    // Of the three tries only the last reached the service: J is not managed, and the second try
    // was declined.
    EXPECT_EQ(Count("dismissgroup"), 1);
    EXPECT_EQ(Asked().last(), ErrorCodeText(-9));
    EXPECT_TRUE(ChildNamed(page->ManagedRoot(), "群M"));
}

TEST_F(GroupActions, ARenamedGroupShowsItsNewName)
{
    Seed({GroupJson("M", 10, 2)});
    auto page = Page();
    TGroupTreeItem* m = ChildNamed(page->ManagedRoot(), "群M");
    Select(*page, m);
    testsupport::ModalDriver modals;
    modals.AnswerWith<TfrmGroupSetting>([](TfrmGroupSetting& d) {
        d.NameEdit()->setText(QStringLiteral("新名字"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        // A dialog that stayed open after OK would block the test for good. Closing it here lets
        // the checks below report the failure.
        if (d.isVisible())
            d.reject();
    });
    prompter.infoAnswers = {1};
    page->MenuItem("Settings")->trigger();
    EXPECT_EQ(modals.Answered(), 1);
    EXPECT_EQ(Count("modifygroup"), 1);
    // The same item is updated in place, both its text and the group data stored behind it.
    EXPECT_EQ(m->text(0), "新名字");
    EXPECT_EQ(m->Entry()->group.groupname, "新名字");
}

TEST_F(GroupActions, TheQrCodeCarriesTheGroupsPage)
{
    ASSERT_TRUE(testsupport::HaveTool("zbarimg")) << "run scripts/install-deps";
    Seed({GroupJson("1001", 0, 0)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群1001"));
    QTemporaryDir dir;
    const QString png = dir.filePath("qr.png");
    testsupport::ModalDriver modals;
    modals.AnswerWith<TfrmGroup2DQRCode>([png](TfrmGroup2DQRCode& d) {
        // The picture is enlarged twofold before decoding so that each module of the symbol covers
        // more pixels. The grab has to happen here, while the dialog exists.
        d.Panel()->grab().toImage().scaled(d.Panel()->size() * 2).save(png);
        d.reject();
    });
    page->MenuItem("QrCode")->trigger();
    ASSERT_EQ(modals.Answered(), 1);
    const auto r = testsupport::Run("zbarimg", {"--raw", "-q", "-Sbinary", png});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    // Only the end is compared, since the start depends on the address of the service. trimmed()
    // removes any line end the tool adds.
    EXPECT_TRUE(r.out.trimmed().endsWith("/qr.html?action=2&groupid=1001&cardremark=")) << r.out.constData();
}

TEST_F(GroupActions, MyGroupCardSetsTheCardAndFetchesTheMembersAgain)
{
    // Declared before the page and therefore destroyed after it.
    RecordingCardViews views;
    Seed({GroupJson("J", 0, 2)});
    auto page = Page();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const int fetches = Count("enumgroupmember");
    testsupport::ModalDriver modals;
    // The list, and then the first card, come from the stand-in through workers behind waits of
    // the dialog's own; the answer can come while one of them runs, so it waits for them without
    // holding them up: it looks again from a timer until the first card is in.
    QDeadlineTimer listed(30000);
    // A std::function rather than a plain lambda, because it has to call itself again from the
    // timer. It captures locals by reference, which works because triggering the menu item returns
    // only once the dialog has closed.
    std::function<void(TfmSetGrpCard&)> okOnceListed = [&](TfmSetGrpCard& d) {
        // A row can be listed before its card has arrived, so both the row and its text are needed
        // before OK.
        if (d.Cards()->Count() == 0 || d.Cards()->Row(0)->card.cardxml.isEmpty()) {
            if (listed.hasExpired()) {
                ADD_FAILURE() << "no card listed";
                d.reject();
                return;
            }
            // Naming the dialog as the timer's context drops a pending call if the dialog is
            // destroyed first, so `d` is never used after its end.
            QTimer::singleShot(10, &d, [&okOnceListed, &d] { okOnceListed(d); });
            return;
        }
        d.OkClick();
    };
    modals.AnswerWith<TfmSetGrpCard>([&](TfmSetGrpCard& d) {
        EXPECT_EQ(d.GroupId(), "J");
        okOnceListed(d);
    });
    prompter.infoAnswers = {1};
    page->MenuItem("MyGroupCard")->trigger();
    EXPECT_EQ(modals.Answered(), 1);
    ASSERT_EQ(Count("changecard"), 1);
    EXPECT_EQ(Bodies("changecard")[0]["groupid"].toString(), "J");
    EXPECT_EQ(Bodies("changecard")[0]["newcardid"].toString(), "C10001");
    EXPECT_FALSE(Bodies("changecard")[0].contains("cardid"));
    // One more fetch than before the dialog, and it starts again at page 1.
    EXPECT_EQ(Count("enumgroupmember"), fetches + 1);
    EXPECT_EQ(Bodies("enumgroupmember").last()["pageno"].toInt(), 1);
}

}  // namespace
