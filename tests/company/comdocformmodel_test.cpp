// The form model of company documents: the field list read and sorted, the read-only texts,
// the values put back into an editor and the values text written.
#include "company/documents/comdocformmodel.h"
#include "core/json/jsonparse.h"
#include "tests/common/scopedtz.h"
#include "tests/common/testsupport.h"

#include <json/reader.h>
#include <json/writer.h>

#include <QDateTime>

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::ScopedTz;

// Builds a model through its two setters. Without a second argument the values text is a null
// string, which stands for a form that has nothing stored.
ComdocFormModel ModelOf(const QString& fields, const QString& values = {})
{
    ComdocFormModel m;
    m.SetFields(fields);
    m.SetValues(values);
    return m;
}

QStringList Ids(const ComdocFormModel& m)
{
    QStringList out;
    for (const auto& f : m.Fields())
        out << f.id;
    return out;
}

// Inputs by field index.
std::function<TFieldInput(int)> Inputs(std::map<int, TFieldInput> inputs)
{
    // The map is captured by copy, so the function stays usable after the argument is gone. An
    // index without an entry yields a default input, like an editor nobody touched.
    return [inputs](int i) {
        const auto it = inputs.find(i);
        return it == inputs.end() ? TFieldInput{} : it->second;
    };
}

// The sort has to be stable: x and z share 2, y and w share 1, and the result is y, w, x, z. A
// field without a sort counts as 0 and so comes before one with 1. Text that is no JSON array
// gives an empty list and no error.
TEST(ComdocFormModel, FieldsComeInSortOrderWithTiesInArrayOrder)
{
    const struct {
        const char* name;
        QString fields;
        QStringList ids;
    } cases[] = {
        {"3, 1, 2", R"([{"id":"c","sort":3},{"id":"a","sort":1},{"id":"b","sort":2}])", {"a", "b", "c"}},
        {"ties keep their order",
         R"([{"id":"x","sort":2},{"id":"y","sort":1},{"id":"z","sort":2},{"id":"w","sort":1}])",
         {"y", "w", "x", "z"}},
        {"no sort is 0", R"([{"id":"b","sort":1},{"id":"a"}])", {"a", "b"}},
        {"not an array", R"({"id":"a"})", {}},
        {"not JSON", "[{", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ids(ModelOf(c.fields)), c.ids) << c.name;
}

TEST(ComdocFormModel, MissingOrWrongTypedKeysTakeTheirDefaults)
{
    // The second element has a value of the wrong type under each of its keys, and none of them is
    // converted: the string "14" does not become datatype 14, nor does true become a must of 1.
    const ComdocFormModel m = ModelOf(
        R"([{"id":"a"},)"
        R"({"id":7,"datatype":"14","length":2.5,"must":true,"sort":"9","prefix":5,"suffix":null,"option":{"id":"x"}},)"
        R"({"id":"c","datatype":17,"length":10,"must":1,"multi":1,"sort":20,"prefix":"类型","suffix":"项",)"
        R"("option":[{"id":"o1","text":"甲","sort":2,"status":1},{"id":"o2","text":"乙"},5]}])");
    ASSERT_EQ(m.Fields().size(), 3u);
    // Field 0 lacks the keys and field 1 has them with wrong types; both must come out alike.
    // Their sort is 0 for both, which keeps them in array order ahead of the third field with its
    // 20.
    for (int i : {0, 1}) {
        const tagComDocTypeDataParam& f = m.Fields()[size_t(i)];
        EXPECT_EQ(f.datatype, 10) << i << ": no datatype gives a memo";
        EXPECT_EQ(f.length, 0) << i;
        EXPECT_EQ(f.must, 0) << i;
        EXPECT_EQ(f.sort, 0) << i;
        EXPECT_TRUE(f.prefix.isEmpty()) << i;
        EXPECT_TRUE(f.suffix.isEmpty()) << i;
        EXPECT_TRUE(f.options.isEmpty()) << i;
    }
    EXPECT_EQ(m.Fields()[1].id, "") << "a numeric id is no id";
    const tagComDocTypeDataParam& c = m.Fields()[2];
    EXPECT_EQ(c.datatype, 17);
    EXPECT_EQ(c.length, 10);
    EXPECT_EQ(c.must, 1);
    EXPECT_EQ(c.multi, 1);
    EXPECT_EQ(c.prefix, "类型");
    EXPECT_EQ(c.suffix, "项");
    ASSERT_EQ(c.options.size(), 2) << "an element that is no object is no option";
    EXPECT_EQ(c.options[0].id, "o1");
    EXPECT_EQ(c.options[0].text, "甲");
    EXPECT_EQ(c.options[0].sort, 2);
    EXPECT_EQ(c.options[0].status, 1);
    EXPECT_EQ(c.options[1].text, "乙");
}

// No element has a sort, so the indexes follow the array: t is 0, d 1, h 2, dt 3, i 4, n 5, m 6, c
// 7 and u 8. Tests below address fields by these numbers, so a new type belongs at the end.
// Datatype 99 is one the model does not know.
const QString kEveryType = R"([)"
                           R"({"id":"t","datatype":10,"prefix":"事由"},)"
                           R"({"id":"d","datatype":11},{"id":"h","datatype":12},{"id":"dt","datatype":13},)"
                           R"({"id":"i","datatype":14},{"id":"n","datatype":15},{"id":"m","datatype":16},)"
                           R"({"id":"c","datatype":17,"option":[{"id":"o1","text":"甲"},{"id":"o2","text":"乙"}]},)"
                           R"({"id":"u","datatype":99}])";

TEST(ComdocFormModel, EachDataTypeReadsItsValueAsTheReadOnlyText)
{
    // POSIX counts zones west of Greenwich as positive, so "CST-8" lies eight hours east:
    // 1704157200 seconds are 01:00 UTC and 09:00 here.
    ScopedTz zone("CST-8");                   // China's zone without a zone database: no daylight saving
    const qint64 nineOClock = 1704157200000;  // 2024-01-02 09:00 in China (date -d)
    // Numbers are shown with at most 15 significant digits: 0.1234567890123456 is rounded to
    // 0.123456789012346, 0.00001 turns into 1e-05, and 100.0 loses its fraction. Dates and hours
    // have no leading zeros. A value of the wrong type, or a choice that matches no option, reads
    // as empty text and not as the raw value.
    const struct {
        const char* name;
        QString value;  // the element's members besides "id"
        QString id;
        QString text;
    } cases[] = {
        {"text", R"("value":"回家探亲")", "t", "回家探亲"},
        {"date", QStringLiteral(R"("value":%1)").arg(nineOClock), "d", "2024-1-2"},
        {"time", QStringLiteral(R"("value":%1)").arg(nineOClock), "h", "9:00"},
        {"date and time", QStringLiteral(R"("value":%1)").arg(nineOClock), "dt", "2024-1-2 9:00"},
        {"whole number", R"("value":42)", "i", "42"},
        {"whole number 0", R"("value":0)", "i", "0"},
        {"number", R"("value":12.5)", "n", "12.5"},
        {"small number", R"("value":0.00001)", "n", "1e-05"},
        {"long number", R"("value":0.1234567890123456)", "n", "0.123456789012346"},
        {"amount with its currency", R"("value":12.5,"additional":"CNY")", "m", "12.5 人民币"},
        {"amount of a currency nobody has", R"("value":100.0,"additional":"XYZ")", "m", "100 XYZ"},
        {"choice", R"("value":"o2")", "c", "乙"},
        {"choice matching nothing", R"("value":"o9")", "c", ""},
        {"null value", R"("value":null)", "t", ""},
        {"no value", R"("other":1)", "t", ""},
        {"a string where a number belongs", R"("value":"12")", "n", ""},
        {"unknown type", R"("value":"x")", "u", ""},
    };
    for (const auto& c : cases) {
        ComdocFormModel m = ModelOf(kEveryType, QStringLiteral(R"([{"id":"%1",%2}])").arg(c.id, c.value));
        // The currency list is set on the field itself, as the template text has none. With it CNY
        // is shown by its name, while XYZ, which is not on the list, is shown as its code.
        m.Fields()[6].currencies = {{"CNY", "人民币"}, {"USD", "美元"}};
        const auto field =
            std::find_if(m.Fields().begin(), m.Fields().end(), [&](const auto& f) { return f.id == c.id; });
        // An ASSERT, because the line below dereferences the iterator.
        ASSERT_NE(field, m.Fields().end());
        EXPECT_EQ(m.ReadOnlyText(*field), c.text) << c.name;
    }
    // The child process inherits TZ, so the named zone is set for this one run and the test's zone
    // put back after it. The tool takes seconds, hence the moment without its last three zeros.
    qputenv("TZ", "Asia/Shanghai");
    const auto date = testsupport::Run("date", {"-d", "@1704157200", "+%Y-%m-%d %H:%M"}, {});
    qputenv("TZ", "CST-8");
    EXPECT_EQ(date.out.trimmed(), "2024-01-02 09:00") << "the outside clock agrees on the moment";
}

TEST(ComdocFormModel, AChoiceWithoutOptionsAndValuesThatAreNoArrayReadEmpty)
{
    // The stored id "o1" has no option to give it a text, and the id itself is not shown in its
    // place.
    const ComdocFormModel noOptions = ModelOf(R"([{"id":"c","datatype":17}])", R"([{"id":"c","value":"o1"}])");
    EXPECT_EQ(noOptions.ReadOnlyText(noOptions.Fields()[0]), "");
    // An object, text that does not parse and a null string behave alike: there is nothing to show
    // and nothing to put into an editor.
    for (const QString& values : {QString(R"({"id":"t","value":"x"})"), QString("not json"), QString()}) {
        const ComdocFormModel m = ModelOf(R"([{"id":"t"}])", values);
        EXPECT_EQ(m.ReadOnlyText(m.Fields()[0]), "") << values.toStdString();
        TFieldInput in;
        EXPECT_FALSE(m.StoredInput(m.Fields()[0], &in)) << values.toStdString();
    }
    // The first element with the id and a value counts.
    const ComdocFormModel twice = ModelOf(R"([{"id":"t"}])", R"([{"id":"t","value":"一"},{"id":"t","value":"二"}])");
    EXPECT_EQ(twice.ReadOnlyText(twice.Fields()[0]), "一");
    // A null value counts as none, just like a missing one, so the search passes the first two
    // elements and stops at the third.
    const ComdocFormModel nullFirst =
        ModelOf(R"([{"id":"t"}])", R"([{"id":"t","value":null},{"id":"t"},{"id":"t","value":"二"}])");
    EXPECT_EQ(nullFirst.ReadOnlyText(nullFirst.Fields()[0]), "二");
}

// A template of `count` text fields, none of them required.
QString TextFields(int count)
{
    QStringList fields;
    // arg() replaces both places with the same number: 2 gives the id "f2" and the sort 2, so the
    // shown order is the array's order.
    for (int i = 0; i < count; ++i)
        fields << QStringLiteral(R"({"id":"f%1","datatype":10,"sort":%1})").arg(i);
    return u'[' + fields.join(u',') + u']';
}

// The limit itself is still allowed; one field more refuses the template. A refused template
// leaves no fields at all, not the first kMaxFields of them, so that nobody fills in and sends
// part of a form.
TEST(ComdocFormModel, ATemplateOfOverTheMostFieldsIsRefusedWholeAndCollectsNothing)
{
    const int most = ComdocFormModel::kMaxFields;
    const struct {
        int count;
        bool refused;
    } cases[] = {{most, false}, {most + 1, true}, {10 * most, true}};
    for (const auto& c : cases) {
        ComdocFormModel m = ModelOf(TextFields(c.count), R"([{"id":"f0","value":"一"}])");
        EXPECT_EQ(int(m.Fields().size()), c.refused ? 0 : c.count) << c.count;
        EXPECT_EQ(m.Refused(), c.refused) << c.count;
        const TCollectResult r = m.Collect([](int) { return TFieldInput{QStringLiteral("写了"), 0, -1}; });
        EXPECT_EQ(r.ok, !c.refused) << c.count;
        // A refused template differs from a wrong input: ok is false, yet failed is -1 and message
        // is 0. A caller must therefore check failed before using it as an index.
        if (c.refused) {
            EXPECT_EQ(r.text, "") << c.count;
            EXPECT_EQ(r.failed, -1) << c.count;
            EXPECT_EQ(r.message, 0) << c.count;
        }
        m.SetFields(R"([{"id":"t"}])");
        EXPECT_FALSE(m.Refused()) << "a template taken afterwards clears the refusal";
        EXPECT_EQ(m.Fields().size(), 1u);
    }
}

// The elements are counted at the array's top before it is read: commas in strings (escaped
// quotes too) and in options count for nothing. Python's reader counts the same elements.
TEST(ComdocFormModel, OnlyTheTemplatesOwnElementsCountTowardsTheMost)
{
    const int most = ComdocFormModel::kMaxFields;
    // Read as JSON, the prefix is a,b","[{, and so holds quotes, commas and opening brackets. A
    // count that did not follow strings and their escapes would go wrong on each of them.
    const QString field = R"({"id":"f","prefix":"a,b\",\"[{,","option":[{"id":"o1"},{"id":"o2"}]})";
    // The elements share one id, which does not matter here: elements are counted, not distinct
    // ids. The blank and line break in front of the bracket have to be skipped before the text is
    // known to be an array.
    const auto fields = [&field](int count, const QString& gap) {
        QStringList all;
        for (int i = 0; i < count; ++i)
            all << field;
        return " \n[" + all.join(u',' + gap) + "]";
    };
    // The cut text loses 30 characters inside its last element, so the comma that takes it past
    // the limit is still there, and it is refused although it is no valid JSON. In the nested case
    // the commas lie deeper than the outer array, which has a single element.
    const struct {
        const char* name;
        QString text;
        bool refused;
    } cases[] = {
        {"the most, with commas in strings and options", fields(most, ""), false},
        {"the most, spaced", fields(most, " \n\t"), false},
        {"one more", fields(most + 1, ""), true},
        {"one more in a text whose end is cut", fields(most + 1, "").chopped(30), true},
        {"one element holding many", "[[" + fields(3 * most, "").trimmed() + "]]", false},
        {"no array", "{\"a\":[" + QString(",1").repeated(3 * most).mid(1) + "]}", false},
    };
    for (const auto& c : cases) {
        const ComdocFormModel m = ModelOf(c.text);
        EXPECT_EQ(m.Refused(), c.refused) << c.name;
        const auto counted = testsupport::Run(
            "python3", {"-c", "import json,sys; v=json.load(sys.stdin); print(len(v) if isinstance(v, list) else 0)"},
            c.text.toUtf8());
        // Python has no count for the cut text, so the case ends here, once it is certain that a
        // refusal was expected.
        if (counted.exitCode != 0) {
            EXPECT_TRUE(c.refused) << c.name << " is no JSON: only a count past the most refuses it";
            continue;
        }
        const int elements = counted.out.trimmed().toInt();
        EXPECT_EQ(elements > most, c.refused) << c.name;
        // In the nested case this asks for one field although the element is an array and no
        // object. Fields are thus not dropped for their type in the way options are.
        EXPECT_EQ(int(m.Fields().size()), c.refused ? 0 : elements) << c.name;
    }
}

TEST(ComdocFormModel, StoredValuesGoBackIntoTheEditorButAMomentOf0DoesNot)
{
    ComdocFormModel m = ModelOf(kEveryType,
                                R"([{"id":"t","value":"说明"},{"id":"d","value":0},)"
                                R"({"id":"h","value":1704157200000},{"id":"i","value":0},)"
                                R"({"id":"n","value":0.5},{"id":"m","value":3,"additional":"USD"},)"
                                R"({"id":"c","value":"o9"},{"id":"u","value":"kept"}])");
    m.Fields()[6].currencies = {{"CNY", "人民币"}, {"USD", "美元"}};
    // A 0 is treated by type: the date's 0 is no moment and is not put back, while the whole
    // number 0 returns as "0". USD is second in the currency list, hence choice 1. The stored "o9"
    // matches no option, yet the call returns true with choice -1, which selects nothing. The
    // unknown type returns false even though it has a value.
    const struct {
        int field;
        bool put;
        QString text;
        qint64 moment;
        int choice;
    } cases[] = {
        {0, true, "说明", 0, -1}, {1, false, {}, 0, -1}, {2, true, {}, 1704157200000, -1},
        {3, false, {}, 0, -1},    {4, true, "0", 0, -1}, {5, true, "0.5", 0, -1},
        {6, true, "3", 0, 1},     {7, true, {}, 0, -1},  {8, false, {}, 0, -1},
    };
    for (const auto& c : cases) {
        TFieldInput in;
        ASSERT_EQ(m.StoredInput(m.Fields()[size_t(c.field)], &in), c.put) << c.field;
        // After a false return the input was not filled, so its members mean nothing to the test.
        if (!c.put)
            continue;
        EXPECT_EQ(in.text, c.text) << c.field;
        EXPECT_EQ(in.moment, c.moment) << c.field;
        EXPECT_EQ(in.choice, c.choice) << c.field;
    }
}

TEST(ComdocFormModel, CollectWritesTheValuesInShownOrderAndStopsAtTheFirstRefusal)
{
    ComdocFormModel m = ModelOf(
        R"([{"id":"n","datatype":15,"sort":3},{"id":"t","datatype":10,"sort":1,"must":1},)"
        R"({"id":"i","datatype":14,"sort":2},{"id":"m","datatype":16,"sort":4,"must":1},)"
        R"({"id":"c","datatype":17,"sort":5,"option":[{"id":"o1","text":"甲"}]},{"id":"d","datatype":11,"sort":6}])");
    // Indexes count in shown order, here t, i, n, m, c, d, and not in the order of the array
    // above. The same holds for the inputs handed to Collect and for the index in `failed`.
    m.Fields()[3].currencies = {{"CNY", "人民币"}};
    // The members are text, moment and choice, with -1 for nothing chosen. Choice is an index into
    // the currencies for an amount and into the options for a choice field.
    const TFieldInput t{" 回家 ", 0, -1}, i{"007", 0, -1}, n{"12.5", 0, -1}, amount{"100", 0, 0}, choice{{}, 0, 0},
        date{{}, 1704157200000, -1};
    const auto all = std::map<int, TFieldInput>{{0, t}, {1, i}, {2, n}, {3, amount}, {4, choice}, {5, date}};

    const TCollectResult ok = m.Collect(Inputs(all));
    ASSERT_TRUE(ok.ok);
    // The memo is trimmed, "007" becomes the number 7, and the amount is written as a double,
    // 100.0. Keys within an element stand in alphabetical order, which puts "additional" before
    // "id", and the text ends with a line break.
    EXPECT_EQ(ok.text.toStdString(),
              R"([{"id":"t","value":"回家"},{"id":"i","value":7},{"id":"n","value":12.5},)"
              R"({"additional":"CNY","id":"m","value":100.0},{"id":"c","value":"o1"},{"id":"d","value":1704157200000}])"
              "\n");

    // failedChoice tells which part of the editor is at fault: an amount with no text fails on the
    // text with 939, an amount of 5 without a currency fails on the list with 940. Index 4 is
    // treated like -1, as the list has one currency. Blanks alone count as empty. The choice field
    // is refused without a selection although it is not marked as must.
    const struct {
        const char* name;
        int field;
        TFieldInput input;
        int failed;
        int message;
        bool onList;
    } refusals[] = {
        {"required memo empty", 0, {"   "}, 0, 939, false},
        {"required amount empty", 3, {"", 0, 0}, 3, 939, false},
        {"amount without currency", 3, {"5", 0, -1}, 3, 940, true},
        {"amount with a currency beyond the list", 3, {"5", 0, 4}, 3, 940, true},
        {"choice without selection", 4, {{}, 0, -1}, 4, 939, true},
    };
    for (const auto& r : refusals) {
        // Each case starts from the complete inputs, so the one replaced here is the only fault.
        auto inputs = all;
        inputs[r.field] = r.input;
        const TCollectResult res = m.Collect(Inputs(inputs));
        EXPECT_FALSE(res.ok) << r.name;
        EXPECT_EQ(res.failed, r.failed) << r.name;
        EXPECT_EQ(res.message, r.message) << r.name;
        EXPECT_EQ(res.failedChoice, r.onList) << r.name;
        EXPECT_TRUE(res.text.isEmpty()) << r.name;
    }
    // Two faults: the first in shown order is the one reported.
    auto two = all;
    two[3] = {"5", 0, -1};
    two[0] = {""};
    EXPECT_EQ(m.Collect(Inputs(two)).failed, 0);
}

TEST(ComdocFormModel, NoFieldsGiveAnEmptyTextAndAnUnknownTypeKeepsItsStoredValue)
{
    // A form without fields gives an empty text, not an empty JSON array.
    const TCollectResult none = ModelOf("[]").Collect(Inputs({}));
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.text.isEmpty());

    const ComdocFormModel m =
        ModelOf(R"([{"id":"u","datatype":99},{"id":"t"}])", R"([{"id":"u","value":{"deep":[1,"二"]},"extra":true}])");
    // The stored element of an unknown type is written back whole, with its nested value and the
    // extra member, so saving the form loses nothing that the model cannot edit. Its input is
    // never given here; just index 1 has one.
    const TCollectResult r = m.Collect(Inputs({{1, TFieldInput{"文字"}}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text.toStdString(),
              R"([{"extra":true,"id":"u","value":{"deep":[1,"二"]}},{"id":"t","value":"文字"}])"
              "\n");
    // Without a stored value the unknown field adds nothing.
    const TCollectResult fresh = ModelOf(R"([{"id":"u","datatype":99}])").Collect(Inputs({}));
    EXPECT_TRUE(fresh.ok);
    EXPECT_TRUE(fresh.text.isEmpty());
}

// Our values text next to jsoncpp's compact writer for the same values.
TEST(ComdocFormModel, AsciiValuesMatchTheCompactWriterByteForByte)
{
    // The values are chosen so that the bytes can agree: the texts are ASCII, and 12.5 and 100 are
    // exact in binary, so the number of digits a writer prints plays no part.
    ComdocFormModel m = ModelOf(R"([{"id":"a","datatype":14},{"id":"b","datatype":15},{"id":"c","datatype":16},)"
                                R"({"id":"d","datatype":10},{"id":"e","datatype":11}])");
    m.Fields()[2].currencies = {{"USD", "dollar"}};
    const TCollectResult r = m.Collect(
        Inputs({{0, {"123"}}, {1, {"12.5"}}, {2, {"100", 0, 0}}, {3, {"plain words"}}, {4, {{}, 1704157200000, -1}}}));
    ASSERT_TRUE(r.ok);
    Json::Value expected(Json::arrayValue);
    const auto item = [](const char* id, Json::Value v) {
        // jsoncpp keeps an object's members sorted by key, so "additional" may be added later and
        // is still written first.
        Json::Value o(Json::objectValue);
        o["id"] = id;
        o["value"] = v;
        return o;
    };
    expected.append(item("a", 123));
    expected.append(item("b", 12.5));
    Json::Value amount = item("c", 100.0);
    amount["additional"] = "USD";
    expected.append(amount);
    expected.append(item("d", "plain words"));
    // The moment does not fit into 32 bits; as an Int64 it is written whole and without a decimal
    // point.
    expected.append(item("e", Json::Int64(1704157200000)));
    Json::FastWriter fast;
    EXPECT_EQ(r.text.toStdString(), fast.write(expected));
}

TEST(ComdocFormModel, CjkAndInexactNumbersReadBackTheSameInPythonAndJsoncpp)
{
    const ComdocFormModel m =
        ModelOf(R"([{"id":"文","datatype":10},{"id":"n","datatype":15},{"id":"k","datatype":15}])");
    // The quotes and the tab have to be escaped in the JSON text, while the Chinese characters
    // stay as they are. Neither 0.1 nor -1234.5678 has an exact double, so the text needs enough
    // digits to lead back to the same one; that is why the checks compare for equality, with no
    // tolerance.
    const TCollectResult r = m.Collect(Inputs({{0, {"请假 \"三天\"\t回家"}}, {1, {"0.1"}}, {2, {"-1234.5678"}}}));
    ASSERT_TRUE(r.ok);
    const QByteArray bytes = r.text.toUtf8();
    EXPECT_TRUE(bytes.contains("请假")) << "raw UTF-8, not escapes";

    Json::Value back;
    ASSERT_TRUE(ParseJson(bytes.toStdString(), &back));
    EXPECT_EQ(back[0]["value"].asString(), "请假 \"三天\"\t回家");
    EXPECT_EQ(back[0]["id"].asString(), "文");
    EXPECT_EQ(back[1]["value"].asDouble(), 0.1);
    EXPECT_EQ(back[2]["value"].asDouble(), -1234.5678);

    TESV_NEED_TOOL(testsupport::Python3());
    const auto py = testsupport::Run(
        testsupport::Python3(),
        {"-c",
         "import json,sys; v=json.loads(sys.stdin.buffer.read().decode('utf-8')); "
         "print(v[0]['value']==u'\\u8bf7\\u5047 \"\\u4e09\\u5929\"\\t\\u56de\\u5bb6', v[0]['id']==u'\\u6587', "
         "v[1]['value']==0.1, v[2]['value']==-1234.5678)"},
        bytes);
    EXPECT_EQ(py.exitCode, 0) << py.err.toStdString();
    // A wrong value prints False and still ends with exit code 0, so the output has to be compared
    // as well.
    EXPECT_EQ(py.out.trimmed(), "True True True True");
}

}  // namespace
