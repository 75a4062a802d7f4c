#include "tests/common/testsupport.h"
#include "tests/work/operationcase.h"
#include "work/operations/exchangeops.h"
#include "work/operations/mycardsjson.h"

namespace {

// Tells IdsOf which member is the id, so a row compares a whole list at once and a missing or
// extra card fails it as well as a wrong id.
QStringList ExchangeIds(const auto& list)
{
    return IdsOf(list, [](const auto& item) { return item.cardid; });
}

// Builds a card with just the members the JSON depends on. Without an alias it takes the id in
// lower case, so "A" is shown as "a" and a mix-up of id and alias would show in the expected text.
auto ExchangedCard(const char* id, int source = 0, const char* alias = nullptr)
{
    auto c = std::make_unique<tagEnumcard_sParam>();
    c->cardid = QString::fromUtf8(id);
    c->alias = alias ? QString::fromUtf8(alias) : c->cardid.toLower();
    c->source = source;
    return c;
}

// Collects cards into a vector that owns them. A braced list would have to copy its elements,
// which unique_ptr forbids, so the fold moves them in one by one from left to right. Cards() with
// no argument gives an empty vector.
template <class... C>
std::vector<std::unique_ptr<tagEnumcard_sParam>> Cards(C... cards)
{
    std::vector<std::unique_ptr<tagEnumcard_sParam>> list;
    (list.push_back(std::move(cards)), ...);
    return list;
}

class ExchangeOpsTest : public OperationCaseTest {};

TEST_F(ExchangeOpsTest, EveryOperationAgainstTheService)
{
    // Returns the step that fills the record. It captures by value because the arguments of sendTo
    // are gone when the row runs; the card and the note are kept as bare pointers, so pass string
    // literals. The note travels in the request's name.
    const auto sendTo = [](const char* card, QStringList paids, const char* note = "") {
        return [=](tagSendCard& p) {
            p.request.cardid = QString::fromUtf8(card);
            p.request.paids = paids;
            p.request.name = QString::fromUtf8(note);
        };
    };
    // Action 0 accepts the card into the folder, and action 1 refuses it, with an empty folder id.
    const auto answer = [](const char* card, int action, const char* folder) {
        return [=](tagAnswerRequest& p) {
            p.request.cardid = QString::fromUtf8(card);
            p.request.action = action;
            p.request.foldid = QString::fromUtf8(folder);
        };
    };
    // Generic because the operations have record types of their own that share a result member.
    // That member is a success flag in most uses here, but a count for OwnCardTotal: its row
    // scripts a single card with tcount 9 and wants 9, so the number comes from tcount and not
    // from the length of the list.
    const auto accepted = [](int want) { return [want](const auto& p) { EXPECT_EQ(p.result, want); }; };
    RunCases({
        OperationRow(
            "OwnCardsAndDefault: own cards and the default card", ExchangeOps::OwnCardsAndDefault, nullptr, {},
            {{"enumcard_s", R"({"pageno":0,"countperpage":0})"}, {"getdefaultcard"}},
            [](const tagOwnCardsAndDefault& p) {
                EXPECT_EQ(p.total, 1);
                EXPECT_EQ(ExchangeIds(p.cards), QStringList{"C10001"});
                ASSERT_TRUE(p.defaultCard);
                EXPECT_EQ(p.defaultCard->cardid, "C10001");
            },
            0),
        OperationRow(
            "OwnCardsAndDefault: with a failed card list does not ask for the default card",
            ExchangeOps::OwnCardsAndDefault, nullptr, {{"enumcard_s", R"({"returnCode":-5})"}}, {{"enumcard_s"}},
            [](const tagOwnCardsAndDefault& p) {
                // The expected calls stop at enumcard_s: after a failed list the second request
                // would be pointless, and its code would hide the -5.
                EXPECT_FALSE(p.cards);
                EXPECT_FALSE(p.defaultCard);
                EXPECT_EQ(p.total, 0);
            },
            -5),
        OperationRow(
            "OwnCardsAndDefault: without a default card", ExchangeOps::OwnCardsAndDefault, nullptr,
            {{"getdefaultcard", R"({"returnCode":-701})"}}, {{"enumcard_s"}, {"getdefaultcard"}},
            [](const tagOwnCardsAndDefault& p) {
                // A user without a default card still gets the list, although the operation ends
                // with -701. A caller that looks at the code alone would throw away good cards.
                EXPECT_TRUE(p.cards);
                EXPECT_FALSE(p.defaultCard);
            },
            -701),
        OperationRow(
            "WaitingRequests: cards waiting for an answer, from every source", ExchangeOps::WaitingRequests, nullptr,
            {}, {{"enumcard_n_o", R"({"pageno":0,"countperpage":0,"source":-1})"}},
            [](const tagWaitingRequests& p) {
                EXPECT_EQ(ExchangeIds(p.result), QStringList{"C10004"});
                EXPECT_EQ(p.total, 1);
            },
            0),
        OperationRow(
            "SendCard: sends a card; each recipient's code comes back", ExchangeOps::SendCard,
            sendTo("C10001", {"peer", "ghost"}), {}, {{"sendcard", R"({"cardid":"C10001","paids":["peer","ghost"]})"}},
            [](const tagSendCard& p) {
                // One failed recipient makes the whole result 0, even though the card reached the
                // other one. The paids are rewritten in place from "peer" to "peer=0", so after
                // the run they are no longer plain ids that could be sent again.
                EXPECT_EQ(p.result, 0);
                EXPECT_EQ(p.request.paids, (QStringList{"peer=0", "ghost=-911"}));
            },
            -911),
        OperationRow(
            "SendCard: to a recipient who holds the card already succeeds", ExchangeOps::SendCard,
            sendTo("C10001", {"peer"}), {}, {{"sendcard"}},
            [](const tagSendCard& p) {
                // For the result, -1001 counts as success, unlike the -911 above, while the code
                // still reports it. Result and code can therefore disagree.
                EXPECT_EQ(p.result, 1);
                EXPECT_EQ(p.request.paids, QStringList{"peer=-1001"});
            },
            -1001),
        OperationRow(
            "SendAsTemplate: sends a card as a template with its note", ExchangeOps::SendAsTemplate,
            sendTo("C10001", {"peer"}, "请查收"), {},
            {{"sendcardfortemp", R"({"cardid":"C10001","name":"请查收","paids":["peer"]})"}},
            [](const tagSendCard& p) {
                EXPECT_EQ(p.result, 1);
                EXPECT_EQ(p.request.paids, QStringList{"peer=0"});
            },
            0),
        OperationRow(
            "AnswerRequest: accepts a card into a folder", ExchangeOps::AnswerRequest, answer("C10004", 0, "F1"), {},
            {{"receivecard", R"({"actions":[{"action":0,"cardid":"C10004","foldid":"F1"}]})"}}, accepted(1), 0),
        OperationRow(
            "AnswerRequest: refusing a card no longer waiting", ExchangeOps::AnswerRequest, answer("C10004", 1, ""), {},
            {{"receivecard", R"({"actions":[{"action":1,"cardid":"C10004","foldid":""}]})"}}, accepted(0), -702),
        OperationRow(
            "SetDefault: makes a card the default", ExchangeOps::SetDefault,
            [](tagSetDefaultCard& p) { p.request.cardid = "C10001"; }, {},
            {{"setdefaultcard", R"({"cardid":"C10001"})"}}, accepted(1), 0),
        OperationRow(
            "SetDefault: of a card not owned", ExchangeOps::SetDefault,
            [](tagSetDefaultCard& p) { p.request.cardid = "C10002"; }, {}, {{"setdefaultcard"}}, accepted(0), -702),
        OperationRow(
            "OwnCardTotal: keeps only the total", ExchangeOps::OwnCardTotal, nullptr,
            {{"enumcard_s",
              R"({"returnCode":0,"returnValue":{"cards":[{"cardid":"C1","alias":"a","source":0,"cardtype":0,)"
              R"("status":1,"signcount":0,"inputtime":1700000000000,"lasttime":1700000000000}],"tcount":9}})"}},
            {{"enumcard_s", R"({"pageno":1,"countperpage":1})"}}, accepted(9), 0),
        OperationRow("OwnCardTotal: a failed list counts no card", ExchangeOps::OwnCardTotal, nullptr,
                     {{"enumcard_s", R"({"returnCode":-5})"}}, {{"enumcard_s"}}, accepted(0), -5),
        OperationRow(
            "OwnCardsJson: own cards as JSON", ExchangeOps::OwnCardsJson, nullptr, {},
            {{"enumcard_s", R"({"pageno":0,"countperpage":0})"}, {"getdefaultcard"}},
            [](const tagOwnCardsJson& p) {
                // The alias fills both name and alias in the text.
                EXPECT_EQ(p.result, R"([{"id":"C10001","name":"我的名片","alias":"我的名片"}])");
            },
            0),
        OperationRow(
            "DeleteOwnCard: deletes an own card", ExchangeOps::DeleteOwnCard,
            [](tagDeleteOwnCard& p) { p.cardId = "C10001"; }, {}, {{"deletecards_s", R"({"cardids":["C10001"]})"}},
            accepted(1), 0),
        OperationRow(
            "DeleteOwnCard: of a card already gone", ExchangeOps::DeleteOwnCard,
            [](tagDeleteOwnCard& p) { p.cardId = "C10001"; }, {}, {{"deletecards_s"}}, accepted(0), -702),
    });
}

// Follows OwnCardsJson from the service's answers to the text, including when the default card is
// asked for: a failed or empty list ends the work after one call, while a list whose cards all get
// filtered out still leads to the second call.
TEST_F(ExchangeOpsTest, OwnCardsJsonFromTheService)
{
    // The keys of an own card that the list's JSON does not depend on.
    const QByteArray rest =
        R"("cardtype":0,"status":1,"signcount":0,"inputtime":1700000000000,"lasttime":1700000000000)";
    // The shared members are spliced into each card. They have no brace or comma at their ends, so
    // the piece before must end with a comma and the piece after must close the object. The
    // sources 0, 100 and 3 make B the one card to be left out.
    const QByteArray three = R"({"returnCode":0,"returnValue":{"cards":[)"
                             R"({"cardid":"A","alias":"甲","source":0,)"
        + rest
        + R"(},)"
          R"({"cardid":"B","alias":"乙","source":100,)"
        + rest
        + R"(},)"
          R"({"cardid":"C","alias":"丙","source":3,)"
        + rest + R"(}],"tcount":3}})";
    const QByteArray defaultC =
        R"({"returnCode":0,"returnValue":{"cardid":"C","alias":"丙","source":3,"autoreply":0,)" + rest + "}}";
    // Wants the exact text, so the order of the cards and of their members counts too.
    auto json = [](const char* want) {
        return [want](const tagOwnCardsJson& p) { EXPECT_EQ(p.result, QString::fromUtf8(want)); };
    };
    // With C as default, the list A, B, C loses B for its source 100 and moves C to the front,
    // giving C, A. Without a default it stays A, C and the code is -701, though the text is good.
    // The failed list starts from "old" to show that a stale text is cleared.
    RunCases({
        OperationRow("default card first, other sources left out", ExchangeOps::OwnCardsJson, nullptr,
                     {{"enumcard_s", three}, {"getdefaultcard", defaultC}}, {{"enumcard_s"}, {"getdefaultcard"}},
                     json(R"([{"id":"C","name":"丙","alias":"丙"},{"id":"A","name":"甲","alias":"甲"}])"), 0),
        OperationRow("no default card keeps the order", ExchangeOps::OwnCardsJson, nullptr,
                     {{"enumcard_s", three}, {"getdefaultcard", R"({"returnCode":-701})"}},
                     {{"enumcard_s"}, {"getdefaultcard"}},
                     json(R"([{"id":"A","name":"甲","alias":"甲"},{"id":"C","name":"丙","alias":"丙"}])"), -701),
        OperationRow(
            "a failed list gives the empty text and asks no more", ExchangeOps::OwnCardsJson,
            [](tagOwnCardsJson& p) { p.result = "old"; }, {{"enumcard_s", R"({"returnCode":-5})"}}, {{"enumcard_s"}},
            json(""), -5),
        OperationRow("an empty list gives the empty text, not an empty array", ExchangeOps::OwnCardsJson, nullptr,
                     {{"enumcard_s", R"({"returnCode":0,"returnValue":{"cards":[],"tcount":0}})"}}, {{"enumcard_s"}},
                     json(""), 0),
        OperationRow("no card of an own source", ExchangeOps::OwnCardsJson, nullptr,
                     {{"enumcard_s",
                       R"({"returnCode":0,"returnValue":{"cards":[{"cardid":"B","alias":"乙","source":-1,)" + rest
                           + R"(}],"tcount":1}})"}},
                     {{"enumcard_s"}, {"getdefaultcard"}}, json(""), 0),
    });
}

TEST(MyCardsJson, ListsOwnSourcesWithTheDefaultFirst)
{
    // A row owns its cards and gives them away when it runs, so it can be used only once.
    struct Row {
        const char* name;
        std::vector<std::unique_ptr<tagEnumcard_sParam>> cards;
        const char* defaultId;
        const char* want;
    };
    // A plain array builds its rows in place; a vector filled from a braced list would need to
    // copy them. With default D, the cards X, D "1", D "2" become D "1", X, D "2": the second D
    // stays where it was. Cards from sources -5, -1, 100 and 250 drop out, and when none is left
    // the text is empty, not "[]".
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
    // The reference must not be const, or the move below could not take the cards out of the row.
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MyCardsJson(std::move(r.cards), QString::fromUtf8(r.defaultId)), QString::fromUtf8(r.want));
    }
}

// The pages parse this text; Python's json module reads it back with its members in order and
// every character as it was, including ones no ANSI code page holds.
TEST(MyCardsJson, OutsideParserReadsEveryCharacterBack)
{
    TESV_NEED_TOOL(testsupport::Python3());
    // Quote, backslash, control characters, characters beyond the 16-bit range and a closing
    // script tag. A hex escape in a literal swallows all hex digits that follow, so \x07 and \x7f
    // must not stand before one. The null QString compares equal to an empty one, so it must come
    // back without characters.
    const QStringList aliases = {
        QString::fromUtf8("引号\"与\\反斜杠"),
        QString::fromUtf8("换行\n制表\t响铃\x07删除\x7f"),
        QString::fromUtf8("😀 𠀀 é ß </script>"),
        QString(),
    };
    std::vector<std::unique_ptr<tagEnumcard_sParam>> cards;
    for (int i = 0; i < aliases.size(); ++i) {
        auto c = ExchangedCard("id");
        // The id holds a quote as well, such as C0" for the first card, so escaping is tested on
        // ids too.
        c->cardid = QStringLiteral("C%1\"").arg(i);
        c->alias = aliases[i];
        cards.push_back(std::move(c));
    }
    // No default id is given, so the cards keep their order and index i below still belongs to
    // aliases[i]. They all have source 0, so none is filtered out.
    const QString text = MyCardsJson(std::move(cards), QString());
    // The hook turns an object into a list of [key, value] pairs, because reading it into a
    // QJsonObject would lose the order of the members. Input is decoded as UTF-8 explicitly and
    // output is pure ASCII, so the locale of the Python process cannot change a character.
    const auto r = testsupport::Run(
        testsupport::Python3(),
        {"-c",
         "import json,sys\n"
         "v=json.loads(sys.stdin.buffer.read().decode('utf-8'),object_pairs_hook=lambda p:[list(x) for x in p])\n"
         "sys.stdout.write(json.dumps(v,ensure_ascii=True))"},
        text.toUtf8());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Output that is not JSON gives an empty array here, which the size check then reports along
    // with the raw text.
    const QJsonArray objects = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(objects.size(), aliases.size()) << r.out.toStdString();
    for (int i = 0; i < aliases.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonArray members = objects[i].toArray();
        // A repeated key would show here, since the pair lists keep duplicates that an object
        // would merge.
        ASSERT_EQ(members.size(), 3);
        const QStringList keys = {members[0][0].toString(), members[1][0].toString(), members[2][0].toString()};
        EXPECT_EQ(keys, (QStringList{"id", "name", "alias"}));
        EXPECT_EQ(members[0][1].toString(), QStringLiteral("C%1\"").arg(i));
        EXPECT_EQ(members[1][1].toString(), aliases[i]);
        EXPECT_EQ(members[2][1].toString(), aliases[i]);
    }
}

}  // namespace
