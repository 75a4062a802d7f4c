/*
 * Reads a form's field list and stored values from JSON and turns the user's input back into JSON.
 * SetFields builds the sorted fields, while SetValues keeps the parsed values with an index from
 * field id to entry. The two meet only when ValueOf looks up an id, so either may be set first.
 * ReadOnlyText uses that lookup for display and StoredInput to prefill an editor; Collect checks
 * the input field by field and writes the result. JSON that does not parse to an array leaves its
 * part empty.
 */
#include "company/documents/comdocformmodel.h"

#include "card/cardvalues.h"
#include "core/base/timeutil.h"
#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"

#include <algorithm>
#include <string_view>

namespace {
constexpr int kMustText = 939;
constexpr int kCurrencyText = 940;

QString Utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

// A member of the expected JSON type, or nothing: a value of another type counts as missing.
const Json::Value* Member(const Json::Value& obj, const char* key, Json::ValueType type)
{
    const Json::Value* v = JsonMember(obj, key);
    if (!v)
        return nullptr;
    // JsonCpp holds an integer as signed or unsigned; an unsigned one passes only while it fits an
    // int, so 3000000000 counts as missing.
    if (type == Json::intValue)
        return v->type() == Json::intValue || (v->type() == Json::uintValue && v->isInt()) ? v : nullptr;
    return v->type() == type ? v : nullptr;
}

int IntOf(const Json::Value& obj, const char* key, int def)
{
    const Json::Value* v = Member(obj, key, Json::intValue);
    // Member also lets through a signed value wider than int, on which asInt would fail, so the
    // range is tested again here.
    return v && v->isInt() ? v->asInt() : def;
}

QString TextOf(const Json::Value& obj, const char* key)
{
    const Json::Value* v = Member(obj, key, Json::stringValue);
    return v ? Utf8(v->asString()) : QString();
}

tagComDocTypeDataParam FieldOf(const Json::Value& e)
{
    // Each missing or mistyped member falls back alone: a field without a datatype becomes a text
    // field, and the rest of it is still read.
    tagComDocTypeDataParam f;
    f.id = TextOf(e, "id");
    f.datatype = IntOf(e, "datatype", fieldtype::kText);
    f.length = IntOf(e, "length", 0);
    f.must = IntOf(e, "must", 0);
    f.multi = IntOf(e, "multi", 0);
    f.sort = IntOf(e, "sort", 0);
    f.prefix = TextOf(e, "prefix");
    f.suffix = TextOf(e, "suffix");
    if (const Json::Value* options = Member(e, "option", Json::arrayValue)) {
        for (const Json::Value& o : *options) {
            if (!o.isObject())
                continue;
            f.options.append({IntOf(o, "sort", 0), IntOf(o, "status", 0), TextOf(o, "id"), TextOf(o, "text")});
        }
    }
    return f;
}

// Whether the JSON array `text` holds over `most` elements at its top: its commas there are
// counted, strings skipped whole, and the count stops once it is over. A text that is no array
// holds none.
bool HoldsMoreThan(std::string_view text, int most)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || text[start] != '[')
        return false;
    int depth = 0;
    int commas = 0;
    bool inString = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and commas behind it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{': ++depth; break;
        case ']':
        case '}':
            // Back at depth 0 the outer array is closed; whatever follows it is not looked at.
            if (--depth == 0)
                return false;
            break;
        case ',':
            // The comma numbered `most` announces one element too many: with most 3, [1,2,3] has
            // two commas and passes, while [1,2,3,4] stops at its third. In [[1,2],3] the inner
            // comma is at depth 2 and does not count.
            if (depth == 1 && ++commas >= most)
                return true;
            break;
        default: break;
        }
    }
    return false;
}

// A stored value as a number, whatever JSON number type it came in.
bool NumberOf(const Json::Value& v, double* out)
{
    // Bools are ruled out by name, so a stored true cannot show up as 1.
    if (!v.isNumeric() || v.isBool())
        return false;
    *out = v.asDouble();
    return true;
}

bool MomentOf(const Json::Value& v, std::int64_t* out)
{
    // isIntegral also accepts a real without a fraction: 1.7e12 is a moment, 1.5 is not.
    if (!v.isIntegral() || v.isBool())
        return false;
    *out = v.asInt64();
    return true;
}

QString PlainText(const Json::Value& v)
{
    // A number is turned into text too, so a choice stored as 3 matches the option with id "3".
    // Other types give an empty text.
    if (v.isString())
        return Utf8(v.asString());
    double n = 0;
    return NumberOf(v, &n) ? FieldNumberText(n) : QString();
}

QString CurrencyName(const tagComDocTypeDataParam& f, const QString& code)
{
    // A code missing from the field's currencies is shown as it is.
    const int at = f.currencies.IndexOf(code);
    return at < 0 ? code : f.currencies[at].name;
}
}  // namespace

QString FieldNumberText(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads 0.3.
    return QString::number(value, 'g', 15);
}

void ComdocFormModel::SetFields(const QString& fieldList)
{
    fields_.clear();
    const std::string text = Utf8(fieldList);
    // The size is judged on the raw text, before parsing, so an oversized list never becomes a
    // JSON tree. The flag is kept because Collect must tell a refused list from one that is merely
    // empty.
    refused_ = HoldsMoreThan(text, kMaxFields);
    Json::Value root;
    if (refused_ || !ParseJson(text, &root) || !root.isArray())
        return;
    fields_.reserve(root.size());
    // An element that is no object still takes a place, as a text field with an empty id.
    for (const Json::Value& e : root)
        fields_.push_back(FieldOf(e.isObject() ? e : Json::Value(Json::objectValue)));
    // Stable, so fields with equal sort numbers keep the order of the list. Field indexes used
    // elsewhere count in this sorted order.
    std::stable_sort(fields_.begin(), fields_.end(), [](const auto& a, const auto& b) { return a.sort < b.sort; });
}

void ComdocFormModel::SetValues(const QString& values)
{
    Json::Value root;
    values_ = Json::Value(Json::arrayValue);
    if (ParseJson(Utf8(values), &root) && root.isArray())
        values_.swap(root);
    // The index holds positions in values_, so the two must change together.
    valueAt_.clear();
    for (Json::ArrayIndex i = 0; i < values_.size(); ++i) {
        const Json::Value& e = values_[i];
        if (!e.isObject())
            continue;
        const Json::Value* v = JsonMember(e, "value");
        // try_emplace keeps the first entry when an id occurs twice. Null values are left out and
        // so count as nothing stored.
        if (v && !v->isNull())
            valueAt_.try_emplace(JsonMemberString(e, "id"), i);
    }
}

const Json::Value* ComdocFormModel::ValueOf(const tagComDocTypeDataParam& field) const
{
    const auto at = valueAt_.find(Utf8(field.id));
    // The pointer leads into values_ and holds only until the next SetValues.
    return at == valueAt_.end() ? nullptr : &values_[at->second];
}

QString ComdocFormModel::ReadOnlyText(const tagComDocTypeDataParam& field) const
{
    const Json::Value* e = ValueOf(field);
    if (!e)
        return {};
    // The member is sure to exist: SetValues indexes only objects with a value that is not null.
    const Json::Value& v = (*e)["value"];
    std::int64_t ms = 0;
    double n = 0;
    switch (field.datatype) {
    case fieldtype::kText: return PlainText(v);
    case fieldtype::kDate:
        return MomentOf(v, &ms) ? UnixMsToDateTime(ms).toString(QStringLiteral("yyyy-M-d")) : QString();
    case fieldtype::kTime: return MomentOf(v, &ms) ? UnixMsToDateTime(ms).toString(QStringLiteral("H:mm")) : QString();
    case fieldtype::kDateTime:
        return MomentOf(v, &ms) ? UnixMsToDateTime(ms).toString(QStringLiteral("yyyy-M-d H:mm")) : QString();
    case fieldtype::kInteger: return v.isIntegral() && !v.isBool() ? QString::number(v.asInt64()) : QString();
    case fieldtype::kNumber: return NumberOf(v, &n) ? FieldNumberText(n) : QString();
    case fieldtype::kAmount:
        if (!NumberOf(v, &n))
            return {};
        return FieldNumberText(n) + QLatin1Char(' ') + CurrencyName(field, Utf8(JsonMemberString(*e, "additional")));
    case fieldtype::kChoice: {
        // The first option with the stored id wins; an id that no option has shows as empty.
        const QString id = PlainText(v);
        for (const tagComDocTypeDataOptionsParam& o : field.options)
            if (o.id == id)
                return o.text;
        return {};
    }
    default: return {};
    }
}

// Gives an editor its starting input; false means that nothing usable is stored.
bool ComdocFormModel::StoredInput(const tagComDocTypeDataParam& field, TFieldInput* input) const
{
    const Json::Value* e = ValueOf(field);
    if (!e)
        return false;
    const Json::Value& v = (*e)["value"];
    double n = 0;
    switch (field.datatype) {
    case fieldtype::kText: input->text = PlainText(v); return true;
    case fieldtype::kDate:
    case fieldtype::kTime:
    // A stored moment of 0 is reported as nothing stored, although input->moment has been written
    // by then.
    case fieldtype::kDateTime: return MomentOf(v, &input->moment) && input->moment != 0;
    case fieldtype::kInteger:
        if (!v.isIntegral() || v.isBool())
            return false;
        input->text = QString::number(v.asInt64());
        return true;
    case fieldtype::kNumber:
    case fieldtype::kAmount: {
        if (!NumberOf(v, &n))
            return false;
        input->text = FieldNumberText(n);
        const QString code = Utf8(JsonMemberString(*e, "additional"));
        // A plain number gets -1, as does an amount whose code is not found; Collect refuses such
        // an amount until a currency is chosen.
        input->choice = field.datatype == fieldtype::kAmount ? field.currencies.IndexOf(code) : -1;
        return true;
    }
    case fieldtype::kChoice: {
        const QString id = PlainText(v);
        input->choice = -1;
        // The test for a negative choice keeps the first match. Without a match the answer is
        // still true, with choice -1.
        for (int i = 0; i < field.options.size(); ++i)
            if (field.options[i].id == id && input->choice < 0)
                input->choice = i;
        return true;
    }
    default: return false;
    }
}

TCollectResult ComdocFormModel::Collect(const std::function<TFieldInput(int field)>& inputOf) const
{
    TCollectResult r;
    // Returns before ok is set, so a refused field list cannot pass for a form with no fields.
    if (refused_)
        return r;
    Json::Value values(Json::arrayValue);
    // Ends the collection at the first bad field, dropping the values gathered so far;
    // failedChoice tells whether its choice or its text was at fault.
    const auto refuse = [&r](int field, int message, bool choice) {
        r.failed = field;
        r.message = message;
        r.failedChoice = choice;
        return r;
    };
    for (int i = 0; i < int(fields_.size()); ++i) {
        const tagComDocTypeDataParam& f = fields_[size_t(i)];
        // A field of an unknown kind has no input to ask for: its stored entry goes back
        // unchanged, so sending the form does not lose it.
        if (!fieldtype::IsKnown(f.datatype)) {
            if (const Json::Value* stored = ValueOf(f))
                values.append(*stored);
            continue;
        }
        const TFieldInput in = inputOf(i);
        Json::Value item(Json::objectValue);
        const QString text = in.text.trimmed();
        // The text is trimmed first, so a required field holding only blanks counts as empty.
        if ((f.datatype == fieldtype::kText || fieldtype::IsEdit(f.datatype)) && f.must != 0 && text.isEmpty())
            return refuse(i, kMustText, false);
        switch (f.datatype) {
        case fieldtype::kText: item["value"] = Utf8(text); break;
        case fieldtype::kInteger: item["value"] = TextToInt(text, 10); break;
        case fieldtype::kNumber: item["value"] = TextToFloat(text); break;
        case fieldtype::kAmount:
            item["value"] = TextToFloat(text);
            // The range test must come before the indexing below, and it applies whether or not
            // the field is required.
            if (in.choice < 0 || in.choice >= f.currencies.size())
                return refuse(i, kCurrencyText, true);
            item["additional"] = Utf8(f.currencies[in.choice].code);
            break;
        case fieldtype::kChoice:
            // No option chosen is a field left empty, not a missing currency.
            if (in.choice < 0 || in.choice >= f.options.size())
                return refuse(i, kMustText, true);
            item["value"] = Utf8(f.options[in.choice].id);
            break;
        // Dates and times end here. A moment of 0 is written too, and StoredInput later reads it
        // as nothing stored.
        default: item["value"] = Json::Int64(in.moment); break;
        }
        item["id"] = Utf8(f.id);
        values.append(item);
    }
    r.ok = true;
    // With nothing to send, the result is ok with its text left unset, not "[]".
    if (!values.empty())
        r.text = Utf8(WriteWireJson(values));
    return r;
}
