// The member details beside the groups page's member list and the actions on a member row,
// against the stand-in: the card and company panels with their caches, the member menu,
// the chat request, the card exchange and the removal.
#include "card/imagecard.h"
#include "cards/view/viewcarddetail.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/page/fmgroup.h"
#include "groups/page/memberlistmodel.h"
#include "groups/page/memberrowdelegate.h"
#include "shell/areas/mainrequest.h"
#include "shell/controls/controlcolours.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/groups/grouppagefixture.h"
#include "tests/groups/recordingcardview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Puts the groups page on a chosen group and member row, calls its member actions directly, and
// checks the requests sent, the texts asked and the panels left showing. PageOn() builds the page
// and records what it raises through OnRequest in kinds and chats. RecordingCardViews stands in
// for the card view so that the xml handed over can be read; the test of the panels' look
// registers the real view instead. Replies a test depends on are scripted just before the action
// that uses them. The seeded names end in the member's id, so this row is member JP000 of group J.
const QString kPersonRow = QStringLiteral("成员JP000");

// A successful "downcard" reply, with the card's xml carried as a plain string in returnValue. A
// test that sets hasex expects to find it again in the member's entry in the list.
QByteArray CardReply(const QString& xml, int cardtype, int hasex = 0)
{
    const QJsonObject value{{"carddata", xml}, {"cardtype", cardtype}, {"hasex", hasex}, {"signcount", 0}};
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact);
}

// A successful "getcompanybaseinfo" reply with the three values the company panel shows. Failures
// are scripted with CodeReply() instead.
QByteArray CompanyReply(const QString& name, const QString& person, const QString& tel)
{
    const QJsonObject value{{"name", name}, {"contactperson", person}, {"contacttel", tel}};
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact);
}

QString CardFixture(const char* name)
{
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath(QStringLiteral("tests/card/data/") + name)));
}

QString PictureCard()
{
    return CardFixture("picture_card.xml");
}

class MemberActions : public GroupPage {
protected:
    // The page with group `gid` selected and `row` the current member row.
    std::unique_ptr<TfmGroup> PageOn(const QString& gid, const QString& row)
    {
        auto page = MakePage();
        // The managed groups are searched first and the joined ones next, so a test names a group
        // without saying under which root it hangs.
        TGroupTreeItem* node = ChildNamed(page->ManagedRoot(), "群" + gid);
        if (!node)
            node = ChildNamed(page->JoinedRoot(), "群" + gid);
        // ASSERT_TRUE can't be used here, as a fatal check needs a function returning void. A
        // missing group is reported, yet the code below still runs.
        EXPECT_TRUE(node) << gid.toStdString();
        Select(*page, node);
        // Hooked up after the group is selected, so kinds and chats hold nothing the selection
        // itself may have raised.
        page->OnRequest = [this](TFrameRequest& r) {
            kinds.push_back(r.kind);
            // The payload is null for requests of another kind. It is copied into chats because
            // the request is only borrowed for the duration of the call.
            if (auto* chat = r.PayloadOf<MainRequest::OpenChat, tagOneSendMsgParam>())
                chats.push_back(*chat);
        };
        SetRow(*page, row);
        return page;
    }

    // Choosing a member means setting the list's current index; the tests do nothing more before
    // calling an action. RowNamed() gives -1 for a name not in the list, which is reported here.
    void SetRow(TfmGroup& page, const QString& name)
    {
        const int at = RowNamed(page, name);
        EXPECT_GE(at, 0) << name.toStdString();
        page.MemberList()->setCurrentIndex(page.Members()->index(at));
    }

    // Plain notices are in this list as well as real questions, in the order they came up, so
    // last() is the outcome shown at the end of an action.
    QStringList Asked() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }

    RecordingCardViews views;
    std::vector<TRequestKind> kinds;
    std::vector<tagOneSendMsgParam> chats;
};

TEST_F(MemberActions, APersonsCardIsFetchedOnceAndShownInTheCardPanel)
{
    Seed({GroupJson("J", 0, 2)});
    auto page = PageOn("J", kPersonRow);
    standin.Script("downcard", CardReply("<C><S/></C>", 0, 1));
    page->ShowMemberDetail();
    // The second call has to come from the cache: "downcard" is counted once, while the view has
    // been given the card twice.
    page->ShowMemberDetail();

    ASSERT_EQ(Count("downcard"), 1);
    const QJsonObject body = Bodies("downcard")[0];
    EXPECT_EQ(body["cardid"].toString(), "JP000");
    EXPECT_EQ(body["addtioninfo"].toString(), "J");
    EXPECT_EQ(body["type"].toInt(), 0);
    EXPECT_EQ(body["flag"].toInt(), 1);
    EXPECT_EQ(body["cardclass"].toInt(), 9);

    RecordingCardView* view = RecordingCardViews::Of(page->CardView());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->shown.size(), 2u);
    EXPECT_EQ(view->shown[1].xml, "<C><S/></C>");
    EXPECT_DOUBLE_EQ(view->shown[1].zoom, 1.2);
    EXPECT_EQ(view->shown[1].layout, CardSideLayout::Stacked);
    EXPECT_EQ(view->cardId, "JP000");
    EXPECT_TRUE(page->CardPanel()->isVisible());
    EXPECT_FALSE(page->CompanyPanel()->isVisible());
    EXPECT_EQ(page->CardPanel()->width(), 480);
    EXPECT_TRUE(page->MemberDelegate()->DetailMode());
    const TMemberRow* row = page->Members()->Row(page->MemberList()->currentIndex().row());
    // Read through the model, this shows that the reply was stored in the member's own entry and
    // not just passed to the view.
    EXPECT_EQ(row->member->card.hasex, 1);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(MemberActions, OnlyAPictureCardIsConverted)
{
    const QString picture = PictureCard();
    ASSERT_TRUE(IsImageCardXml(picture));
    // Both rows get the same picture xml and differ in cardtype alone, so the type decides about
    // the conversion and not the content. Two members are needed because the first one's card is
    // cached after it is shown.
    const struct {
        QString row;
        int cardtype;
        QString expect;
    } cases[] = {
        {"成员JP000", 0x10, ConvertImageCardXml(picture)},
        {"成员JP001", 0, picture},
    };
    Seed({GroupJson("J", 0, 2)});
    auto page = PageOn("J", kPersonRow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        SetRow(*page, c.row);
        standin.Script("downcard", CardReply(picture, c.cardtype));
        page->ShowMemberDetail();
        RecordingCardView* view = RecordingCardViews::Of(page->CardView());
        ASSERT_TRUE(view && !view->shown.empty());
        EXPECT_EQ(view->shown.back().xml, c.expect);
    }
    // Without this, a conversion that returned its input unchanged would satisfy both cases above.
    EXPECT_NE(ConvertImageCardXml(picture), picture);
}

TEST_F(MemberActions, AFailedCardFetchHidesThePanelAndAsksAgainNextTime)
{
    Seed({GroupJson("J", 0, 2)});
    auto page = PageOn("J", kPersonRow);
    standin.Script("downcard", CardReply("<C/>", 0));
    page->ShowMemberDetail();
    ASSERT_TRUE(page->CardPanel()->isVisible());

    // Another member is taken because the card of JP000 is already cached and would not be asked
    // for again.
    SetRow(*page, "成员JP001");
    standin.Script("downcard", CodeReply(-1));
    page->ShowMemberDetail();
    EXPECT_FALSE(page->CardPanel()->isVisible());
    EXPECT_FALSE(page->MemberDelegate()->DetailMode());
    EXPECT_TRUE(prompter.asked.empty());

    standin.Script("downcard", CardReply("<C/>", 0));
    page->ShowMemberDetail();
    // One fetch for JP000 and two for JP001: the failed one left nothing in the cache, so the same
    // row asks again.
    EXPECT_EQ(Count("downcard"), 3);
    EXPECT_TRUE(page->CardPanel()->isVisible());
}

TEST_F(MemberActions, ACompanyShowsItsThreeLabelsFilledLiterally)
{
    Seed({CompanyGroup()});
    auto page = PageOn("J", "九号公司");
    // The contact's name contains "%s" on purpose. It must appear as it stands, which fails if a
    // filled-in label is used as a format again.
    standin.Script("getcompanybaseinfo", CompanyReply("九号公司", "%s 王九", "010-9999"));
    page->ShowMemberDetail();
    page->ShowMemberDetail();
    EXPECT_EQ(Count("getcompanybaseinfo"), 1);
    EXPECT_EQ(Bodies("getcompanybaseinfo")[0]["companyid"].toString(), "CO9");
    // Each value is wrapped in U+2068 and U+2069, the Unicode marks that isolate its writing
    // direction from the caption around it.
    EXPECT_EQ(
        page->CompanyText()->toPlainText(),
        QStringLiteral(
            "单位名称：\u2068九号公司\u2069\n单位联系人：\u2068%s 王九\u2069\n单位联系电话：\u2068010-9999\u2069"));
    EXPECT_TRUE(page->CompanyPanel()->isVisible());
    EXPECT_FALSE(page->CardPanel()->isVisible());
    EXPECT_EQ(page->CompanyPanel()->width(), 400);
    EXPECT_EQ(page->CompanyTitle()->text(), LoadResText(502));
    EXPECT_TRUE(page->MemberDelegate()->DetailMode());

    // A person's card takes the company panel's place.
    SetRow(*page, kPersonRow);
    standin.Script("downcard", CardReply("<C/>", 0));
    page->ShowMemberDetail();
    EXPECT_FALSE(page->CompanyPanel()->isVisible());
    EXPECT_TRUE(page->CardPanel()->isVisible());
}

TEST_F(MemberActions, AFailedCompanyFetchKeepsTheEmptyLabelsAndIsNotRepeated)
{
    Seed({CompanyGroup()});
    auto page = PageOn("J", "九号公司");
    standin.Script("getcompanybaseinfo", CodeReply(-1));
    page->ShowMemberDetail();
    page->ShowMemberDetail();
    // Unlike a card, a failed company fetch is remembered: the second call sends nothing and the
    // captions stand without values or isolating marks.
    EXPECT_EQ(Count("getcompanybaseinfo"), 1);
    EXPECT_EQ(page->CompanyText()->toPlainText(), QStringLiteral("单位名称：\n单位联系人：\n单位联系电话："));
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(MemberActions, TheMemberMenuOffersWhatTheRowAllows)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = PageOn("J", kPersonRow);
    enum Kind { Member, Contact };
    // A contact row offers the exchange alone, whatever the viewer's level. On a member row the
    // exchange needs a person, and removal needs a viewer of level 10 and a member below it. The
    // message is missing only for a company seen by a manager, so a company of level 10 leaves
    // such a viewer no item at all.
    const struct {
        const char* name;
        Kind kind;
        int myLevel;
        int type;
        int memberLevel;
        QStringList shown;
    } cases[] = {
        {"contact", Contact, 10, 0, 0, {"MemberExchange"}},
        {"contact, ordinary viewer", Contact, 0, 0, 0, {"MemberExchange"}},
        {"person, ordinary viewer", Member, 0, 0, 0, {"MemberMessage", "MemberExchange"}},
        {"manager person, ordinary viewer", Member, 0, 0, 10, {"MemberMessage", "MemberExchange"}},
        {"company, ordinary viewer", Member, 0, 1, 0, {"MemberMessage"}},
        {"person, manager viewer", Member, 10, 0, 0, {"MemberMessage", "MemberExchange", "MemberRemove"}},
        {"manager person, manager viewer", Member, 10, 0, 10, {"MemberMessage", "MemberExchange"}},
        {"company, manager viewer: only remove", Member, 10, 1, 0, {"MemberRemove"}},
        {"manager company, manager viewer: no item", Member, 10, 1, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries are built by hand, not seeded, so that the levels and types can be combined
        // freely without a fetch for each case.
        auto member = std::make_shared<TMemberEntry>();
        member->member.id = "X";
        member->member.type = c.type;
        member->member.memlevel = c.memberLevel;
        member->member.viewerlevel = c.myLevel;
        TMemberRow row;
        row.member = member;
        // A contact row keeps its member entry too, so the case also shows that the contact part
        // takes precedence in the menu.
        if (c.kind == Contact) {
            row.contact = std::make_shared<TContactEntry>();
            row.contact->viewerLevel = c.myLevel;
        }
        std::vector<TMemberRow> rows;
        rows.push_back(row);
        page->Members()->Reset(std::move(rows));
        page->MemberList()->setCurrentIndex(page->Members()->index(0));
        page->MemberMenuPopup();
        QStringList shown;
        // Items are compared by object name, which does not depend on the language, and in menu
        // order, since the lists must match position by position.
        for (QAction* a : page->MemberMenu()->actions())
            if (a->isVisible())
                shown << a->objectName();
        EXPECT_EQ(shown, c.shown);
    }
    for (const char* name : {"MemberMessage", "MemberExchange", "MemberRemove"})
        EXPECT_FALSE(page->MemberMenuItem(QString::fromLatin1(name))->text().isEmpty());
    EXPECT_EQ(page->MemberMenuItem("MemberRemove")->text(), LoadResText(125));

    // With no row selected the items stay as they were.
    page->Members()->Reset({});
    // The last case above hid all the items, so staying as they were means staying hidden.
    page->MemberMenuPopup();
    EXPECT_FALSE(page->MemberMenuItem("MemberMessage")->isVisible());
    EXPECT_FALSE(page->MemberMenuItem("MemberRemove")->isVisible());
}

TEST_F(MemberActions, AMessageToAPersonCarriesTheMemberAndTheGroup)
{
    Seed({GroupJson("J", 0, 1), GroupJson("T", 0, 1, 1)});
    auto page = PageOn("J", kPersonRow);
    standin.Script("downcard", CardReply("<C>p</C>", 0));
    // The card is shown first so that its xml is at hand; the chat request is then expected to
    // carry it in text2.
    page->ShowMemberDetail();
    page->SendMemberMessage();
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(kinds, std::vector<TRequestKind>{MainRequest::OpenChat});
    const tagOneSendMsgParam& chat = chats[0];
    EXPECT_EQ(chat.peerId, "JP000");
    EXPECT_EQ(chat.displayName, kPersonRow);
    EXPECT_EQ(chat.chatKind, 11);
    EXPECT_EQ(chat.text1, "JP000");
    EXPECT_EQ(chat.text2, "<C>p</C>");
    EXPECT_EQ(chat.text3, "J");
    EXPECT_EQ(chat.mode, ChatRequestMode::Open);
    EXPECT_TRUE(chat.recipients.isEmpty());

    // In a group of another type nothing is sent.
    Select(*page, ChildNamed(page->JoinedRoot(), "群T"));
    SetRow(*page, "成员TP000");
    page->SendMemberMessage();
    EXPECT_EQ(chats.size(), 1u);
}

TEST_F(MemberActions, AnExchangeAsksFromTheUsersCardInTheGroup)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = PageOn("J", kPersonRow);
    standin.Script("requestex", CodeReply(0));
    page->ExchangeCards();
    ASSERT_EQ(Count("getgroupinfo"), 1);
    EXPECT_EQ(Bodies("getgroupinfo")[0]["groupid"].toString(), "J");
    ASSERT_EQ(Count("requestex"), 1);
    const QJsonObject ask = Bodies("requestex")[0];
    // The user's own card comes from the group's details, which is why "getgroupinfo" goes out
    // before "requestex". The member's card is the peer.
    EXPECT_EQ(ask["cardid"].toString(), "C10001");
    EXPECT_EQ(ask["peercardid"].toString(), "JP000");
    EXPECT_EQ(ask["source"].toInt(), 2);
    EXPECT_EQ(Asked(), QStringList{LoadResText(146)});

    // With the group's details refused there is no card to ask from, so the count of "requestex"
    // stays at 1 and the error text for -7 is the last thing shown.
    standin.Script("getgroupinfo", CodeReply(-7));
    page->ExchangeCards();
    EXPECT_EQ(Count("requestex"), 1) << "no group, no exchange request";
    EXPECT_EQ(Asked().last(), ErrorCodeText(-7));
}

class Removal : public MemberActions {
protected:
    // Group M, where the viewer has level 10, gets a further member P7 who also has level 10. The
    // other members remain ordinary ones that may be removed.
    void SetUp() override
    {
        MemberActions::SetUp();
        QJsonObject g = GroupJson("M", 10, 2);
        // toObject() returns a copy, so the enlarged object has to be put back into g before
        // seeding.
        QJsonObject members = g["members"].toObject();
        members["P7"] = MemberJson("P7", 10, 0, "王经理");
        g["members"] = members;
        Seed({g});
    }
};

TEST_F(Removal, AnAdministratorIsNeverAskedFor)
{
    auto page = PageOn("M", "王经理");
    page->RemoveMember();
    // The notice is the only text shown: the removal stops before the confirming question, and no
    // "outgroup" is sent.
    EXPECT_EQ(Asked(), QStringList{LoadResText(509)});
    EXPECT_EQ(Count("outgroup"), 0);
}

TEST_F(Removal, ACancelledQuestionSendsNothing)
{
    auto page = PageOn("M", "成员MP001");
    // Here 2 is the answer that cancels; the tests that go through with the removal give 1.
    prompter.infoAnswers = {2};
    page->RemoveMember();
    EXPECT_EQ(Asked(), QStringList{LoadResText(510).replace("%s", IsolatedName(QStringLiteral("成员MP001")))});
    EXPECT_EQ(Count("outgroup"), 0);
}

TEST_F(Removal, SuccessFetchesPageOneAgainAndHidesBothPanels)
{
    auto page = PageOn("M", "成员MP001");
    standin.Script("downcard", CardReply("<C/>", 0));
    page->ShowMemberDetail();
    ASSERT_TRUE(page->CardPanel()->isVisible());
    // Opening the page has already fetched the members, so the test counts from here and expects
    // exactly one fetch more after the removal.
    const int fetches = Count("enumgroupmember");
    // Two answers are queued because two boxes come up: the confirming question and then the
    // notice of the result.
    prompter.infoAnswers = {1, 1};
    page->RemoveMember();
    ASSERT_EQ(Count("outgroup"), 1);
    EXPECT_EQ(Bodies("outgroup")[0]["groupid"].toString(), "M");
    EXPECT_EQ(Bodies("outgroup")[0]["generalid"].toString(), "MP001");
    EXPECT_EQ(Asked().last(), LoadResText(146));
    EXPECT_EQ(Count("enumgroupmember"), fetches + 1);
    EXPECT_EQ(Bodies("enumgroupmember").last()["pageno"].toInt(), 1);
    EXPECT_FALSE(page->CardPanel()->isVisible());
    EXPECT_FALSE(page->CompanyPanel()->isVisible());
    EXPECT_FALSE(page->MemberDelegate()->DetailMode());
    EXPECT_EQ(RowNamed(*page, "成员MP001"), -1);
}

TEST_F(Removal, AFailureLeavesTheListAsItWas)
{
    auto page = PageOn("M", "成员MP001");
    const QStringList before = Names(*page);
    const int fetches = Count("enumgroupmember");
    standin.Script("outgroup", CodeReply(-5));
    prompter.infoAnswers = {1, 1};
    page->RemoveMember();
    EXPECT_EQ(Asked().last(), ErrorCodeText(-5));
    // The member stays listed and no new fetch is made, so the list was neither edited ahead of
    // the reply nor loaded again after it.
    EXPECT_EQ(Names(*page), before);
    EXPECT_EQ(Count("enumgroupmember"), fetches);
}

TEST_F(MemberActions, TheDetailPanelsAsAUserSeesThem)
{
    // Registered before PageOn() builds a page, so that the card is really painted and not merely
    // recorded.
    RegisterCardDetailView();
    Seed({CompanyGroup()});
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        auto page = PageOn("J", kPersonRow);
        page->resize(1100, 600);
        standin.Script("downcard", CardReply(CardFixture("one_side.xml"), 0));
        page->ShowMemberDetail();
        // The hovered row is a different one from the current row, so that its ground shows the
        // hover colour and not the selection's.
        const int hot = RowNamed(*page, "成员JP001");
        const QRect r = page->MemberList()->visualRect(page->Members()->index(hot));
        page->MemberMouseMove(r.topLeft() + QPoint(5, 5));
        const QImage shot = testsupport::Screenshot(*page, QStringLiteral("groupcardpanel_%1").arg(language));
        const auto in = [&](QWidget* w, const QRect& area) {
            return QRect(w->mapTo(page.get(), area.topLeft()), area.size());
        };
        QWidget* panel = page->CardPanel();
        ASSERT_TRUE(panel->isVisible()) << lang;
        EXPECT_EQ(panel->width(), 480) << lang;
        const QRect panelArea = in(panel, panel->rect());
        // A column one pixel wide just left of the panel, over its full height.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(panelArea.left() - 1, panelArea.top(), 1, panelArea.height()),
                                           QColor(199, 201, 202)),
                  0.95)
            << lang << " the gap between list and panel";
        // The panel's own ground lies under the card view, whose white canvas fills it.
        EXPECT_EQ(BackgroundColour(panel), QColor(240, 240, 240)) << lang;
        EXPECT_EQ(page->CardView()->Widget()->geometry(), panel->rect()) << lang;
        // A patch of 40 by 20 in the lower left corner shows bare canvas. The next check covers
        // the whole panel and needs just over one per cent of it not to be white, which is the
        // card.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(panelArea.left(), panelArea.bottom() - 20, 40, 20), Qt::white),
                  0.95)
            << lang << " the canvas";
        EXPECT_LT(testsupport::ColourShare(shot, panelArea, Qt::white), 0.99) << lang << " the card";
        // right() + 1 is the edge just past the row, so the 20 pixel square starts 40 before it
        // and is centred in height. For a row ending at pixel 399 and 40 high, it covers 360 to
        // 379 across and starts 10 down.
        const QRect more =
            in(page->MemberList()->viewport(), QRect(r.right() + 1 - 40, r.top() + (r.height() - 20) / 2, 20, 20));
        EXPECT_LT(testsupport::ColourShare(shot, more, QColor(235, 245, 255)), 0.9) << lang << " the more icon";
        EXPECT_GT(testsupport::ColourShare(shot,
                                           in(page->MemberList()->viewport(), QRect(r.left() + 3, r.top() + 2, 10, 10)),
                                           QColor(235, 245, 255)),
                  0.95)
            << lang << " the hot row";

        SetRow(*page, "九号公司");
        standin.Script("getcompanybaseinfo", CompanyReply("九号公司", "王九", "010-9999"));
        page->ShowMemberDetail();
        const QImage company = testsupport::Screenshot(*page, QStringLiteral("groupcompanypanel_%1").arg(language));
        QLabel* title = page->CompanyTitle();
        EXPECT_EQ(page->CompanyPanel()->width(), 400) << lang;
        EXPECT_EQ(title->height(), 41) << lang;
        EXPECT_GT(testsupport::ColourShare(company, in(title, QRect(2, 2, 20, 37)), QColor(79, 129, 189)), 0.95)
            << lang;
        // The advance of the translated title must not exceed the label's width, or the title
        // would be cut off in that language.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << lang;
        const QRect text = in(page->CompanyText()->viewport(), page->CompanyText()->viewport()->rect());
        EXPECT_LT(testsupport::ColourShare(company, text, Qt::white), 0.99) << lang << " the company text";
        EXPECT_FALSE(page->CardPanel()->isVisible());
    }
}

TEST_F(MemberActions, TheCurrentMemberShowsTheFocusMark)
{
    Seed({GroupJson("J", 0, 2)});
    auto page = PageOn("J", kPersonRow);
    // Guards the next check, which should have a second row beside the current one.
    ASSERT_GT(page->Members()->rowCount(), 1);
    // An empty text means no fault was found. It is compared as a std::string so that a failure
    // prints the fault in readable form.
    EXPECT_EQ(testsupport::RowFocusMarkFault(page->MemberList()).toStdString(), "");
}

}  // namespace
