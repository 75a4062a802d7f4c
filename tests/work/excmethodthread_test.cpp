#include "tests/common/testsupport.h"
#include "tests/work/methodthreadcase.h"
#include "work/threads/excmethodthread.h"
#include "work/threads/mycardsjson.h"

namespace {

using ExcCase = MethodThreadCase<tagExcParam, ExchangeOp>;

// Reads through value(), so it is meant for lists that a row expects to be present; rows for a
// failed list test the member itself instead. Ids keep the order of the list.
QStringList ExchangeIds(const auto& list)
{
    QStringList ids;
    for (const auto& item : list.value())
        ids << item->cardid;
    return ids;
}

// Gives RunCases a factory instead of a thread, since operation, record and window differ from row
// to row. The record is a shared_ptr, so the test can still read what the thread wrote into it.
auto MakeExcThread()
{
    return [](ExchangeOp op, std::shared_ptr<tagExcParam> rec, WinId w) {
        return std::make_shared<TExcMethodThread>(op, rec, w);
    };
}

// Sets just the members that the JSON depends on. A null alias becomes the id in lower case, so
// "C" is shown as "c" and the two cannot be confused in an expected text.
auto ExchangedCard(const char* id, int source = 0, const char* alias = nullptr)
{
    auto c = std::make_unique<tagEnumcard_sParam>();
    c->cardid = QString::fromUtf8(id);
    c->alias = alias ? QString::fromUtf8(alias) : c->cardid.toLower();
    c->source = source;
    return c;
}

// Takes the cards by value and moves them into the vector in argument order. An initializer list
// cannot do this, because its elements can only be copied and unique_ptr has no copy.
template <class... C>
std::vector<std::unique_ptr<tagEnumcard_sParam>> Cards(C... cards)
{
    std::vector<std::unique_ptr<tagEnumcard_sParam>> list;
    (list.push_back(std::move(cards)), ...);
    return list;
}

class ExcMethodThreadTest : public MethodThreadTest {};

TEST_F(ExcMethodThreadTest, EveryOperationAgainstTheService)
{
    // Serves the operations whose only input is a card id. It keeps the bare pointer, so the id
    // must be a string literal.
    auto card = [](const char* id) { return [id](tagExcParam& p) { p.cardid = id; }; };
    // The members of a row are its name, the operation, the step that fills the record, the
    // scripted answers by path, the expected calls, the check and the expected code. nullptr
    // stands for no preparation or no check. The braced list copies the rows into the vector, so
    // whatever a row's functions capture must be copyable.
    const std::vector<ExcCase> cases = {
        {"OwnCardsAndDefault: own cards and the default card",
         ExchangeOp::OwnCardsAndDefault,
         nullptr,
         {},
         {{"enumcard_s", R"({"pageno":0,"countperpage":0})"}, {"getdefaultcard"}},
         [](const tagExcParam& p) {
             // Own cards have a total of their own in owncardtotal; the general result member is
             // not used for it.
             EXPECT_EQ(p.owncardtotal, 1);
             EXPECT_EQ(ExchangeIds(p.owncards), QStringList{"C10001"});
             ASSERT_TRUE(p.defaultcard);
             EXPECT_EQ(p.defaultcard->cardid, "C10001");
         },
         0},
        {"OwnCardsAndDefault: with a failed card list does not ask for the default card",
         ExchangeOp::OwnCardsAndDefault,
         nullptr,
         {{"enumcard_s", R"({"returnCode":-5})"}},
         {{"enumcard_s"}},
         [](const tagExcParam& p) {
             // The list failed with -5 and the expected calls end there. Asking for the default
             // card as well would replace that code with the one of the second call.
             EXPECT_FALSE(p.owncards);
             EXPECT_FALSE(p.defaultcard);
             EXPECT_EQ(p.owncardtotal, 0);
         },
         -5},
        {"OwnCardsAndDefault: without a default card",
         ExchangeOp::OwnCardsAndDefault,
         nullptr,
         {{"getdefaultcard", R"({"returnCode":-701})"}},
         {{"enumcard_s"}, {"getdefaultcard"}},
         [](const tagExcParam& p) {
             // The missing default card sets the code to -701, but the list read before it stays
             // in the record.
             EXPECT_TRUE(p.owncards);
             EXPECT_FALSE(p.defaultcard);
         },
         -701},
        {"WaitingRequests: cards waiting for an answer, from every source",
         ExchangeOp::WaitingRequests,
         nullptr,
         {},
         {{"enumcard_n_o", R"({"pageno":0,"countperpage":0,"source":-1})"}},
         [](const tagExcParam& p) {
             EXPECT_EQ(ExchangeIds(p.requests), QStringList{"C10004"});
             // Here result is a count, while for the sending and answering operations it is 1 or
             // 0.
             EXPECT_EQ(p.result, 1) << "the total";
         },
         0},
        {"SendCard: sends a card; each recipient's code comes back",
         ExchangeOp::SendCard,
         [](tagExcParam& p) {
             p.cardid = "C10001";
             p.recipients = {"peer", "ghost"};
         },
         {},
         {{"sendcard", R"({"cardid":"C10001","paids":["peer","ghost"]})"}},
         [](const tagExcParam& p) {
             // Peer was served and ghost was not, and that makes the whole result 0. The
             // recipients are overwritten with "id=code" entries, so a second run needs the plain
             // ids filled in again.
             EXPECT_EQ(p.result, 0);
             EXPECT_EQ(p.recipients, (QStringList{"peer=0", "ghost=-911"}));
         },
         -911},
        {"SendCard: to a recipient who holds the card already succeeds",
         ExchangeOp::SendCard,
         [](tagExcParam& p) {
             p.cardid = "C10001";
             p.recipients = {"peer"};
         },
         {},
         {{"sendcard"}},
         [](const tagExcParam& p) {
             // A recipient who has the card already counts as served: result is 1, although the
             // entry and the code both say -1001.
             EXPECT_EQ(p.result, 1);
             EXPECT_EQ(p.recipients, QStringList{"peer=-1001"});
         },
         -1001},
        {"SendAsTemplate: sends a card as a template with its note",
         ExchangeOp::SendAsTemplate,
         [](tagExcParam& p) {
             p.cardid = "C10001";
             // For this operation text is the note, which the request carries under the key name.
             p.text = "请查收";
             p.recipients = {"peer"};
         },
         {},
         {{"sendcardfortemp", R"({"cardid":"C10001","name":"请查收","paids":["peer"]})"}},
         [](const tagExcParam& p) {
             EXPECT_EQ(p.result, 1);
             EXPECT_EQ(p.recipients, QStringList{"peer=0"});
         },
         0},
        {"AnswerRequest: accepts a card into a folder",
         ExchangeOp::AnswerRequest,
         [](tagExcParam& p) {
             p.cardid = "C10004";
             // For an answer text is the folder id, not a note, so a record reused from another
             // operation must have it set anew.
             p.text = "F1";
             p.action = 0;
         },
         {},
         {{"receivecard", R"({"actions":[{"action":0,"cardid":"C10004","foldid":"F1"}]})"}},
         [](const tagExcParam& p) { EXPECT_EQ(p.result, 1); },
         0},
        {"AnswerRequest: refusing a card no longer waiting",
         ExchangeOp::AnswerRequest,
         [](tagExcParam& p) {
             p.cardid = "C10004";
             // A refusal leaves text unset, and the request then carries an empty foldid.
             p.action = 1;
         },
         {},
         {{"receivecard", R"({"actions":[{"action":1,"cardid":"C10004","foldid":""}]})"}},
         [](const tagExcParam& p) { EXPECT_EQ(p.result, 0); },
         -702},
        {"SetDefault: makes a card the default",
         ExchangeOp::SetDefault,
         card("C10001"),
         {},
         {{"setdefaultcard", R"({"cardid":"C10001"})"}},
         [](const tagExcParam& p) { EXPECT_EQ(p.result, 1); },
         0},
        {"SetDefault: of a card not owned",
         ExchangeOp::SetDefault,
         card("C10002"),
         {},
         {{"setdefaultcard"}},
         [](const tagExcParam& p) { EXPECT_EQ(p.result, 0); },
         -702},
        {"OwnCardTotal: keeps only the total",
         ExchangeOp::OwnCardTotal,
         nullptr,
         {{"enumcard_s",
           R"({"returnCode":0,"returnValue":{"cards":[{"cardid":"C1","alias":"a","source":0}],"tcount":9}})"}},
         {{"enumcard_s", R"({"pageno":1,"countperpage":1})"}},
         [](const tagExcParam& p) {
             // The answer holds one card and tcount 9: the total is taken from tcount, and the
             // card that came with it is not kept in the record. Asking for a page of one card
             // keeps the answer small.
             EXPECT_EQ(p.owncardtotal, 9);
             EXPECT_FALSE(p.owncards);
         },
         0},
        {"OwnCardsJson: own cards as JSON",
         ExchangeOp::OwnCardsJson,
         nullptr,
         {},
         {{"enumcard_s", R"({"pageno":0,"countperpage":0})"}, {"getdefaultcard"}},
         [](const tagExcParam& p) { EXPECT_EQ(p.text, R"([{"id":"C10001","name":"我的名片","alias":"我的名片"}])"); },
         0},
        {"DeleteOwnCard: deletes an own card",
         ExchangeOp::DeleteOwnCard,
         card("C10001"),
         {},
         {{"deletecards_s", R"({"cardids":["C10001"]})"}},
         [](const tagExcParam& p) { EXPECT_EQ(p.result, 1); },
         0},
        {"DeleteOwnCard: of a card already gone",
         ExchangeOp::DeleteOwnCard,
         card("C10001"),
         {},
         {{"deletecards_s"}},
         [](const tagExcParam& p) { EXPECT_EQ(p.result, 0); },
         -702},
        {"a value past the last operation still reports",
         static_cast<ExchangeOp>(9),
         [](tagExcParam& p) { p.result = 4; },
         {},
         {},
         [](const tagExcParam& p) { EXPECT_EQ(p.result, 4); },
         kUntouched},
        {"a negative value too", static_cast<ExchangeOp>(-1), nullptr, {}, {}, nullptr, kUntouched},
    };
    // The last two rows cast 9 and -1 to the enum. No call may reach the service for them, and
    // with 9 the record keeps the result 4 it started with, so an unknown operation must fall
    // through without touching the record.
    RunCases(cases, MakeExcThread());
}

// Checks how the two answers combine into the text, and when the second one is requested: not
// after a failed or an empty list, but still when the list has cards that are all filtered out
// later.
TEST_F(ExcMethodThreadTest, OwnCardsJsonFromTheService)
{
    // Sources 0, 100 and 3: A and C count as own cards, B does not.
    const QByteArray three = R"({"returnCode":0,"returnValue":{"cards":[)"
                             R"({"cardid":"A","alias":"甲","source":0},)"
                             R"({"cardid":"B","alias":"乙","source":100},)"
                             R"({"cardid":"C","alias":"丙","source":3}],"tcount":3}})";
    // The card id alone is enough here, because the name and alias in the text come from the list.
    const QByteArray defaultC = R"({"returnCode":0,"returnValue":{"cardid":"C"}})";
    // Compares the whole text, so a change in spacing or member order fails as well.
    auto json = [](const char* want) {
        return [want](const tagExcParam& p) { EXPECT_EQ(p.text, QString::fromUtf8(want)); };
    };
    // From A, B, C with default C the text becomes C, A; with no default it is A, C and the code
    // -701 comes along with a usable text. Setting "old" before the failed list proves that the
    // earlier text is cleared and not left for the caller to take as current.
    const std::vector<ExcCase> cases = {
        {"default card first, other sources left out",
         ExchangeOp::OwnCardsJson,
         nullptr,
         {{"enumcard_s", three}, {"getdefaultcard", defaultC}},
         {{"enumcard_s"}, {"getdefaultcard"}},
         json(R"([{"id":"C","name":"丙","alias":"丙"},{"id":"A","name":"甲","alias":"甲"}])"),
         0},
        {"no default card keeps the order",
         ExchangeOp::OwnCardsJson,
         nullptr,
         {{"enumcard_s", three}, {"getdefaultcard", R"({"returnCode":-701})"}},
         {{"enumcard_s"}, {"getdefaultcard"}},
         json(R"([{"id":"A","name":"甲","alias":"甲"},{"id":"C","name":"丙","alias":"丙"}])"),
         -701},
        {"a failed list gives the empty text and asks no more",
         ExchangeOp::OwnCardsJson,
         [](tagExcParam& p) { p.text = "old"; },
         {{"enumcard_s", R"({"returnCode":-5})"}},
         {{"enumcard_s"}},
         json(""),
         -5},
        {"an empty list gives the empty text, not an empty array",
         ExchangeOp::OwnCardsJson,
         nullptr,
         {{"enumcard_s", R"({"returnCode":0,"returnValue":{"cards":[],"tcount":0}})"}},
         {{"enumcard_s"}},
         json(""),
         0},
        {"no card of an own source",
         ExchangeOp::OwnCardsJson,
         nullptr,
         {{"enumcard_s",
           R"({"returnCode":0,"returnValue":{"cards":[{"cardid":"B","alias":"乙","source":-1}],"tcount":1}})"}},
         {{"enumcard_s"}, {"getdefaultcard"}},
         json(""),
         0},
    };
    RunCases(cases, MakeExcThread());
}

// Pins the rules without a service: which sources are kept, that just one card moves to the front,
// and that nothing to list means an empty text.
TEST(MyCardsJson, ListsOwnSourcesWithTheDefaultFirst)
{
    // Holds the cards by unique_ptr, which makes the row movable but not copyable. Its cards are
    // gone after the one call that uses them.
    struct Row {
        const char* name;
        std::vector<std::unique_ptr<tagEnumcard_sParam>> cards;
        const char* defaultId;
        const char* want;
    };
    // An array and not a vector, as the rows cannot be copied out of a braced list. The bounds are
    // tried on both sides: -1 goes, 0 and 99 stay, 100 goes. In the row with two cards D, the
    // first moves ahead of X and the second keeps its place. A default D from source 100 is
    // filtered out and does not come back through being the default.
    Row rows[] = {
        {"sources 0 to 99 stay",
         Cards(ExchangedCard("A", 0), ExchangedCard("B", -1), ExchangedCard("C", 99), ExchangedCard("D", 100),
               ExchangedCard("E", 250)),
         "", R"([{"id":"A","name":"a","alias":"a"},{"id":"C","name":"c","alias":"c"}])"},
        {"only the first card of the default id moves",
         Cards(ExchangedCard("X"), ExchangedCard("D", 0, "1"), ExchangedCard("D", 0, "2")), "D",
         R"([{"id":"D","name":"1","alias":"1"},{"id":"X","name":"x","alias":"x"},{"id":"D","name":"2","alias":"2"}])"},
        {"the rest keep their order",
         Cards(ExchangedCard("A"), ExchangedCard("B"), ExchangedCard("C"), ExchangedCard("D")), "C",
         R"([{"id":"C","name":"c","alias":"c"},{"id":"A","name":"a","alias":"a"},)"
         R"({"id":"B","name":"b","alias":"b"},{"id":"D","name":"d","alias":"d"}])"},
        {"a default card of another source is not listed", Cards(ExchangedCard("A"), ExchangedCard("D", 100)), "D",
         R"([{"id":"A","name":"a","alias":"a"}])"},
        {"an unknown default id moves nothing", Cards(ExchangedCard("A"), ExchangedCard("B")), "Q",
         R"([{"id":"A","name":"a","alias":"a"},{"id":"B","name":"b","alias":"b"}])"},
        {"nothing left", Cards(ExchangedCard("B", -5), ExchangedCard("D", 100)), "B", ""},
        {"nothing at all", Cards(), "", ""},
    };
    // Taken by non-const reference because the call below moves the cards out.
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MyCardsJson(std::move(r.cards), QString::fromUtf8(r.defaultId)), QString::fromUtf8(r.want));
    }
}

// The pages parse this text; Python's json module reads it back with its members in order and
// every character as it was, including ones no ANSI code page holds.
TEST(MyCardsJson, OutsideParserReadsEveryCharacterBack)
{
    // Without the outside parser there is nothing to compare with, so the test is skipped and not
    // failed.
    if (!testsupport::HaveTool(testsupport::Python3()))
        GTEST_SKIP() << "python3 missing";
    // These need escaping or lie outside the 16-bit range, and a script tag may not be altered for
    // the reader. Take care when editing: a hex escape runs on through following hex digits, so
    // \x07 and \x7f need another kind of character after them. The null QString at the end equals
    // an empty one in the comparison.
    const QStringList aliases = {
        QString::fromUtf8("引号\"与\\反斜杠"),
        QString::fromUtf8("换行\n制表\t响铃\x07删除\x7f"),
        QString::fromUtf8("😀 𠀀 é ß </script>"),
        QString(),
    };
    std::vector<std::unique_ptr<tagEnumcard_sParam>> cards;
    for (int i = 0; i < aliases.size(); ++i) {
        auto c = ExchangedCard("id");
        // Puts a quote into the id too: the second card is C1".
        c->cardid = QStringLiteral("C%1\"").arg(i);
        c->alias = aliases[i];
        cards.push_back(std::move(c));
    }
    // With no default id and source 0 for all, the text lists the cards in the order of aliases,
    // which the loop below depends on.
    const QString text = MyCardsJson(std::move(cards), QString());
    // Python returns an object as a list of [key, value] pairs so that the order of members
    // survives; a QJsonObject would not keep it. ASCII escapes in the output and the explicit
    // UTF-8 decoding keep the locale out of the result.
    const auto r = testsupport::Run(
        testsupport::Python3(),
        {"-c",
         "import json,sys\n"
         "v=json.loads(sys.stdin.buffer.read().decode('utf-8'),object_pairs_hook=lambda p:[list(x) for x in p])\n"
         "sys.stdout.write(json.dumps(v,ensure_ascii=True))"},
        text.toUtf8());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // If the output cannot be parsed the array is empty, and the next check fails with that output
    // shown.
    const QJsonArray objects = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(objects.size(), aliases.size()) << r.out.toStdString();
    for (int i = 0; i < aliases.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonArray members = objects[i].toArray();
        // Exactly three pairs: an extra or doubled member would be visible, since the pairs are
        // not merged by key.
        ASSERT_EQ(members.size(), 3);
        const QStringList keys = {members[0][0].toString(), members[1][0].toString(), members[2][0].toString()};
        EXPECT_EQ(keys, (QStringList{"id", "name", "alias"}));
        EXPECT_EQ(members[0][1].toString(), QStringLiteral("C%1\"").arg(i));
        EXPECT_EQ(members[1][1].toString(), aliases[i]);
        EXPECT_EQ(members[2][1].toString(), aliases[i]);
    }
}

}  // namespace
