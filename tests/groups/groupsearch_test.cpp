// The group search dialog against the stand-in: what a key sends, the rows a reply makes and
// how they are drawn, the column splitters, and applying to join from a row's button.
#include "core/base/globals.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/join/groupjoinmessage.h"
#include "groups/join/groupsearch.h"
#include "groups/join/groupsearchdelegate.h"
#include "groups/join/groupsearchmodel.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a successful search reply, code 0 with the groups under returnValue. Each inner list must
// hold at least four strings in the order id, number, name, remark, because they are read by
// position without a length check. tcount is taken from the list, so it always agrees with the
// rows.
QByteArray SearchReply(const QList<QStringList>& groups)
{
    QJsonArray list;
    for (const QStringList& g : groups)
        list.append(QJsonObject{{"groupid", g[0]}, {"groupno", g[1]}, {"groupname", g[2]}, {"groupremark", g[3]}});
    const QJsonObject value{{"groups", list}, {"tcount", int(list.size())}};
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact);
}

// A reply with a code and no returnValue. It serves both a search that fails and the answers to a
// join, where the code alone decides the outcome.
QByteArray GroupSearchCodeReply(int code)
{
    return QJsonDocument(QJsonObject{{"returnCode", code}}).toJson(QJsonDocument::Compact);
}

// Used as name and as remark of the second row in SearchThree. The cutting test also compares what
// was drawn with a prefix of this text.
const QString kLong =
    QStringLiteral("一个名字非常非常长的群组，长到任何一列都放不下它的全部文字，所以必须截断显示才行");

class GroupSearch : public StandinFixture {
protected:
    // The synchronous runner lets a test read the model or the recorded requests straight after
    // the click, with no waiting. The prompt hook counts calls in relogins instead of showing a
    // login.
    void SetUp() override
    {
        StandinFixture::SetUp();
        SetOperationRunner(&sync);
        SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    }
    // Both hooks refer to this fixture, one through the captured this and one through the address
    // of sync, so they are cleared before the fixture goes away.
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }
    // Searches for `key` with three found groups scripted as the reply.
    void SearchThree(TfrmGroupSearch& dlg)
    {
        // The reply is scripted before the click, because the search has finished when SearchClick
        // returns. Row 0 is an ordinary group, row 1 has two overlong texts and row 2 has an empty
        // remark.
        standin.Script(
            "searchgroup",
            SearchReply(
                {{"G1", "10001", "销售群", "卖东西"}, {"G2", "10002", kLong, kLong}, {"G3", "10003", "Alpha", ""}}));
        dlg.KeyEdit()->setText("群");
        dlg.SearchClick();
    }
    // visualRect answers in viewport coordinates, which is why Click below sends its events to the
    // viewport and not to the list itself.
    QRect RowRect(TfrmGroupSearch& dlg, int row) const { return dlg.ResultList()->visualRect(dlg.Model()->index(row)); }
    void Click(TfrmGroupSearch& dlg, const QPoint& at) const
    {
        QTest::mouseClick(dlg.ResultList()->viewport(), Qt::LeftButton, {}, at);
    }

    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
    int relogins = 0;
};

TEST_F(GroupSearch, KeysMadeOfNothingOrPercentSignsAreRefusedOthersGoOutUnchanged)
{
    struct Case {
        QString key;
        bool sent;
    };
    // Only an empty key or one made purely of percent signs is refused. Two spaces still go out,
    // and " ab " keeps its outer spaces, so nothing is trimmed on the way.
    const Case cases[] = {{"", false}, {"%", false}, {"%%%", false}, {"%a%", true}, {" ab ", true}, {"  ", true}};
    for (const Case& c : cases) {
        // Requests and prompts outlive the dialog of one case, so both records are emptied here;
        // otherwise the counts below would include earlier cases.
        ClearRequests();
        prompter.asked.clear();
        TfrmGroupSearch dlg;
        dlg.KeyEdit()->setText(c.key);
        dlg.SearchClick();
        const QList<QJsonObject> sent = Bodies("searchgroup");
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1) << c.key.toStdString();
            EXPECT_EQ(sent[0]["like"].toString(), c.key);
            EXPECT_TRUE(prompter.asked.empty()) << c.key.toStdString();
        } else {
            EXPECT_TRUE(sent.isEmpty()) << c.key.toStdString();
            ASSERT_EQ(prompter.asked.size(), 1u) << c.key.toStdString();
            EXPECT_EQ(prompter.asked[0].text, LoadResText(654));
            EXPECT_EQ(prompter.asked[0].title, "");
        }
        EXPECT_TRUE(dlg.EmptyPicture()->isHidden());
        EXPECT_FALSE(dlg.ResultList()->isHidden());
    }
}

TEST_F(GroupSearch, RowsFollowTheReplyAndANewSearchReplacesThem)
{
    TfrmGroupSearch dlg;
    SearchThree(dlg);
    ASSERT_EQ(dlg.Model()->rowCount(), 3);
    EXPECT_EQ(dlg.Model()->Record(0)->groupid, "G1");
    EXPECT_EQ(dlg.Model()->Record(1)->groupid, "G2");
    EXPECT_EQ(dlg.Model()->Record(2)->groupno, "10003");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(relogins, 0);

    standin.Script("searchgroup", SearchReply({{"G9", "19999", "Zeta", "z"}}));
    // The key typed by SearchThree is still in the field, so this click searches again. One row
    // afterwards shows that the model was replaced; appending would have given four.
    dlg.SearchClick();
    ASSERT_EQ(dlg.Model()->rowCount(), 1);
    EXPECT_EQ(dlg.Model()->Record(0)->groupid, "G9");
    // Asking for a row past the end gives a null pointer, here index 1 with a single row left.
    EXPECT_EQ(dlg.Model()->Record(1), nullptr);

    // Nothing found: an empty list and no message.
    standin.Script("searchgroup", SearchReply({}));
    dlg.SearchClick();
    EXPECT_EQ(dlg.Model()->rowCount(), 0);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(GroupSearch, AFailedSearchIsSilentAndAnExpiredSessionAsksForTheLogin)
{
    struct Case {
        int code;
        int relogins;
    };
    // Code -903 must raise the login prompt once and -1 must not. Neither may show a message,
    // unlike a failed join, which does report its code.
    for (const Case c : {Case{-903, 1}, Case{-1, 0}}) {
        relogins = 0;
        TfrmGroupSearch dlg;
        standin.Script("searchgroup", GroupSearchCodeReply(c.code));
        dlg.KeyEdit()->setText("abc");
        dlg.SearchClick();
        EXPECT_EQ(dlg.Model()->rowCount(), 0) << c.code;
        EXPECT_TRUE(prompter.asked.empty()) << c.code;
        EXPECT_EQ(relogins, c.relogins) << c.code;
    }
}

TEST_F(GroupSearch, EveryDrawnTextFitsItsColumnAndALongOneEndsInDots)
{
    TfrmGroupSearch dlg;
    SearchThree(dlg);
    // Measuring with the delegate's own font keeps the widths comparable with those it used for
    // cutting.
    const QFontMetrics fm(dlg.Delegate()->Font());
    for (int row = 0; row < 3; ++row) {
        const QStringList drawn = dlg.Delegate()->DrawnTexts(row);
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(fm.horizontalAdvance(drawn[c]), dlg.Delegate()->ColumnWidth(c)) << row << "/" << c;
    }
    // The group's texts are set apart from each other, as every name from outside is.
    EXPECT_EQ(dlg.Delegate()->DrawnTexts(0),
              (QStringList{IsolatedName("10001"), IsolatedName("销售群"), IsolatedName("卖东西")}));
    const QStringList cut = dlg.Delegate()->DrawnTexts(1);
    // U+2068, the first strong isolate, which opens a text from outside. In a cut text it stays in
    // front, so mid(1) below skips it before comparing with kLong.
    const QString isolate = QString(QChar(0x2068));
    ASSERT_TRUE(cut[1].startsWith(isolate)) << cut[1].toStdString();
    EXPECT_TRUE(cut[1].endsWith("...") && kLong.startsWith(cut[1].mid(1).chopped(3))) << cut[1].toStdString();
    EXPECT_TRUE(cut[2].endsWith("..."));
    EXPECT_GT(cut[2].size(), cut[1].size()) << "the introduction column is wider";
    // The cut keeps every character that still fits: one more would not.
    const QString head = cut[1].chopped(3);
    EXPECT_GT(fm.horizontalAdvance(isolate + kLong.left(head.size()) + "..."), dlg.Delegate()->ColumnWidth(1));

    // Characters outside the basic plane are never cut in half.
    const QString faces = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60);
    const QString f = TGroupSearchDelegate::CutToWidth(fm, faces, 100);
    EXPECT_LE(fm.horizontalAdvance(f), 100);
    EXPECT_FALSE(f.chopped(3).back().isHighSurrogate());
    // A text that already fits comes back as it is, without dots.
    EXPECT_EQ(TGroupSearchDelegate::CutToWidth(fm, "abc", 100), "abc");
}

TEST_F(GroupSearch, SplittersMoveOnlyBetween23AndTheHeaderWidth)
{
    TfrmGroupSearch dlg;
    const int width = dlg.ResultHeader()->width();
    struct Case {
        int splitter;
        int x;
        int column;  // width of the splitter's column afterwards, -1 unchanged
    };
    // The cases share one dialog and build on each other. The first column begins at 20, so x 23
    // gives 3 and x 200 gives 180. Later columns are measured from the splitter before: 400 - 200
    // = 200, then width - 400. Both limits, 23 and the header width, are themselves accepted.
    const Case cases[] = {{0, 22, -1},   {0, -5, -1},   {1, width + 1, -1},     {0, 23, 3},
                          {0, 200, 180}, {1, 400, 200}, {2, width, width - 400}};
    for (const Case& c : cases) {
        const int before = dlg.Delegate()->ColumnWidth(c.splitter);
        const QPoint where = dlg.Splitter(c.splitter)->pos();
        dlg.DragSplitter(c.splitter, c.x);
        if (c.column < 0) {
            EXPECT_EQ(dlg.Delegate()->ColumnWidth(c.splitter), before) << c.x;
            EXPECT_EQ(dlg.Splitter(c.splitter)->pos(), where) << c.x;
        } else {
            EXPECT_EQ(dlg.Delegate()->ColumnWidth(c.splitter), c.column) << c.x;
            EXPECT_EQ(dlg.Splitter(c.splitter)->x(), c.x);
            // The next column's label moves along, 6 to the right of the splitter, so x 200 puts
            // it at 206. The last splitter has no label after it.
            if (c.splitter < 2) {
                EXPECT_EQ(dlg.HeaderLabel(c.splitter + 1)->x(), c.x + 6);
            }
        }
    }
}

TEST_F(GroupSearch, DraggingASplitterWithTheMouseResizesItsColumn)
{
    TfrmGroupSearch dlg;
    dlg.show();
    SearchThree(dlg);
    QLabel* s = dlg.Splitter(0);
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(1, 5));
    // The event is built by hand so that it reports the left button as held during the move, which
    // is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(31, 5), s->mapToGlobal(QPointF(31, 5)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(31, 5));
    // The splitter's left edge follows the mouse: 145 + 31 in the header.
    EXPECT_EQ(s->x(), 176);
    // The first column begins at 20, so a splitter at 176 leaves 156.
    EXPECT_EQ(dlg.Delegate()->ColumnWidth(0), 156);
    // Released: moving again does nothing.
    QMouseEvent after(QEvent::MouseMove, QPointF(60, 5), s->mapToGlobal(QPointF(60, 5)), Qt::NoButton, {}, {});
    QApplication::sendEvent(s, &after);
    EXPECT_EQ(dlg.Delegate()->ColumnWidth(0), 156);
}

TEST_F(GroupSearch, AClickBesideTheButtonSelectsTheButtonAsksAndCancelSendsNothing)
{
    TfrmGroupSearch dlg;
    dlg.show();
    SearchThree(dlg);
    testsupport::ModalDriver modals;
    // The centre of the row lies outside its button, so the click only makes the row current. No
    // answer is registered yet, and a dialog opening here would be listed as unexpected.
    Click(dlg, RowRect(dlg, 1).center());
    EXPECT_EQ(dlg.ResultList()->currentIndex().row(), 1);
    EXPECT_EQ(modals.Answered(), 0);
    EXPECT_TRUE(modals.Unexpected().isEmpty());

    bool asked = false;
    // The answer is registered before the click because the dialog opens and closes within it.
    // done(2) is the cancel result, and the typed text shows that a written message is dropped
    // with it.
    modals.AnswerWith<TfrmGroupjoinmessage>([&asked](TfrmGroupjoinmessage& m) {
        asked = true;
        m.MessageEdit()->setPlainText("let me in");
        m.done(2);
    });
    const QRect button = dlg.Delegate()->ButtonRect(RowRect(dlg, 2));
    QTest::mouseMove(dlg.ResultList()->viewport(), button.center());
    EXPECT_EQ(dlg.ResultList()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    Click(dlg, button.center());
    EXPECT_TRUE(asked);
    // Row 1 was current before, so the button's click also moves the selection to its own row.
    EXPECT_EQ(dlg.ResultList()->currentIndex().row(), 2);
    EXPECT_TRUE(Bodies("jointogroup").isEmpty());
    EXPECT_EQ(dlg.Joined(), 0);
    QTest::mouseMove(dlg.ResultList()->viewport(), RowRect(dlg, 0).center());
    EXPECT_EQ(dlg.ResultList()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// One answer of the service to a join and what the dialog should make of it: the text shown, the
// value of Joined() and the number of login prompts.
struct JoinCase {
    const char* name;
    int code;
    int message;  // string id, or 0 for the code's own text
    int joined;
    int relogins;
};

// Takes over the whole GroupSearch fixture, so the parameterised cases have the same runner,
// prompt counter and search helpers.
class JoinAnswer : public GroupSearch, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinAnswer, SendsTheMessageAndWordsTheServicesAnswer)
{
    const JoinCase& c = GetParam();
    TfrmGroupSearch dlg;
    dlg.show();
    SearchThree(dlg);
    standin.Script("jointogroup", GroupSearchCodeReply(c.code));
    testsupport::ModalDriver modals;
    modals.AnswerWith<TfrmGroupjoinmessage>([](TfrmGroupjoinmessage& m) {
        m.MessageEdit()->setPlainText("我是销售部的");
        m.done(1);
    });
    Click(dlg, dlg.Delegate()->ButtonRect(RowRect(dlg, 0)).center());

    const QList<QJsonObject> sent = Bodies("jointogroup");
    ASSERT_EQ(sent.size(), 1);
    // The whole object is compared, so a missing or additional field fails too. The two card
    // fields are sent empty.
    EXPECT_EQ(sent[0],
              (QJsonObject{{"groupid", "G1"}, {"cardid", ""}, {"remark", "我是销售部的"}, {"cardremark", ""}}));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, c.message ? LoadResText(c.message) : ErrorCodeText(c.code));
    EXPECT_EQ(prompter.asked[0].title, "");
    EXPECT_EQ(dlg.Joined(), c.joined);
    EXPECT_EQ(relogins, c.relogins);
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
}

// Only code 0 raises the joined count; 202 has its own message but counts as not joined. The last
// two show the code's own text, and -903 also asks for the login.
INSTANTIATE_TEST_SUITE_P(Codes, JoinAnswer,
                         ::testing::Values(JoinCase{"joined", 0, 656, 1, 0}, JoinCase{"asked", 202, 618, 0, 0},
                                           JoinCase{"expired", -903, 0, 0, 1}, JoinCase{"refused", -2304, 0, 0, 0}),
                         [](const auto& i) { return testsupport::CaseName(i.param.name); });

// No search has run, so the list has no rows and nothing can be current. With no answer
// registered, a message dialog would turn up in Unexpected().
TEST_F(GroupSearch, JoiningWithoutASelectedRowDoesNothing)
{
    TfrmGroupSearch dlg;
    testsupport::ModalDriver modals;
    dlg.JoinSelectedGroup();
    EXPECT_TRUE(modals.Unexpected().isEmpty());
    EXPECT_TRUE(Bodies("jointogroup").isEmpty());
}

}  // namespace

namespace {

TEST_F(GroupSearch, TheSearchButtonAndEnterOnTheCurrentRowWorkFromTheKeyboard)
{
    TfrmGroupSearch dlg;
    dlg.show();
    const QByteArray found = SearchReply({{"G1", "10001", "销售群", "卖东西"}, {"G2", "10002", "Beta", ""}});
    dlg.KeyEdit()->setText("群");
    standin.Script("searchgroup", found);
    QTest::mouseClick(dlg.SearchButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.Model()->rowCount(), 2);
    standin.Script("searchgroup", found);
    dlg.SearchButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dlg.SearchButton(), Qt::Key_Space);
    // The count covers both searches, one from the mouse click and one from the space key.
    EXPECT_EQ(Bodies("searchgroup").size(), 2);
    ASSERT_EQ(dlg.Model()->rowCount(), 2);
    EXPECT_EQ(dlg.SearchButton()->accessibleName(), LoadResText(425));

    standin.Script("jointogroup", GroupSearchCodeReply(0));
    testsupport::ModalDriver modals;
    modals.AnswerWith<TfrmGroupjoinmessage>([](TfrmGroupjoinmessage& m) { m.done(1); });
    dlg.ResultList()->setFocus(Qt::TabFocusReason);
    // Making row 1 current and pressing Return must join G2 without the mouse. The assertion on
    // two rows above ensures that this index exists.
    dlg.ResultList()->setCurrentIndex(dlg.Model()->index(1));
    QTest::keyClick(dlg.ResultList(), Qt::Key_Return);
    EXPECT_EQ(modals.Answered(), 1);
    EXPECT_TRUE(modals.Unexpected().isEmpty()) << modals.Unexpected().join(",").toStdString();
    const QList<QJsonObject> sent = Bodies("jointogroup");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["groupid"].toString(), "G2");
    EXPECT_EQ(dlg.Joined(), 1);
}

TEST_F(GroupSearch, TheCurrentFoundGroupShowsTheFocusMark)
{
    TfrmGroupSearch dlg;
    dlg.show();
    SearchThree(dlg);
    ASSERT_EQ(dlg.Model()->rowCount(), 3);
    // The helper returns a description of what is wrong, empty when the mark is right. Comparing
    // strings puts that description into the failure output.
    EXPECT_EQ(testsupport::RowFocusMarkFault(dlg.ResultList()).toStdString(), "");
}

}  // namespace
