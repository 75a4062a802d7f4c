#pragma once
#include "company/documents/currencylist.h"
#include "records/companydocrecords.h"

#include <QList>
#include <QString>

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// One choice of a choice field.
struct tagComDocTypeDataOptionsParam {
    int sort = 0;
    int status = 0;
    QString id;
    QString text;
};

// One field of a document type's form.
struct tagComDocTypeDataParam {
    QString id;
    int datatype = 10;
    int multi = 0;
    int must = 0;
    int sort = 0;
    QString prefix;
    QString suffix;
    QList<tagComDocTypeDataOptionsParam> options;
    int length = 0;
    TCurrencyList currencies;  // amount fields, once loaded: the form's one list
};

// The data types of the fields.
namespace fieldtype {
inline constexpr int kText = 10;
inline constexpr int kDate = 11;
inline constexpr int kTime = 12;
inline constexpr int kDateTime = 13;
inline constexpr int kInteger = 14;
inline constexpr int kNumber = 15;
inline constexpr int kAmount = 16;
inline constexpr int kChoice = 17;

constexpr bool IsEdit(int t)
{
    return t >= kInteger && t <= kAmount;
}
constexpr bool IsKnown(int t)
{
    return t >= kText && t <= kChoice;
}
}  // namespace fieldtype

// What a form's control holds for one field: the text (text, number and amount fields), the
// moment (date and time fields), the chosen entry (amount: currency; choice: option; -1 none).
struct TFieldInput {
    QString text;
    std::int64_t moment = 0;
    int choice = -1;
};

// The outcome of collecting a form's values.
struct TCollectResult {
    bool ok = false;
    QString text;               // the values text when ok
    int failed = -1;            // the field that was refused, by its index in the shown order
    bool failedChoice = false;  // the refusal concerns the field's list (currency or option)
    int message = 0;            // the string id to tell the user, 0 for none
};

// A document type's form (its field list) and a document's values (its data), both JSON
// texts: parsing, the shown order, the texts of a read-only form and the values text. It
// holds no controls: a form widget asks it what to build and hands it what the user entered.
class ComdocFormModel {
public:
    // The most fields a template may hold. A real template holds a few dozen; each field is a
    // row of controls, made in one turn of the window's thread, and this many stay within the
    // 100 ms a turn may take. One past this is refused whole, since a form missing some of its
    // fields would be saved without them.
    static constexpr int kMaxFields = 100;

    // Replaces the fields with those of `fieldList`, in the shown order. A text that is not a
    // JSON array gives no field. One that holds over kMaxFields elements at its top gives none
    // and is refused; it is counted before it is read, so it costs no more than a look at it.
    void SetFields(const QString& fieldList);
    // Whether the last template was refused.
    bool Refused() const { return refused_; }
    const std::vector<tagComDocTypeDataParam>& Fields() const { return fields_; }
    std::vector<tagComDocTypeDataParam>& Fields() { return fields_; }

    // The stored values text of the document shown; one that is not a JSON array counts as
    // no values.
    void SetValues(const QString& values);

    // The element of the stored values that holds the field's value: the first with its id
    // and a "value" that is present and not null. Null when none.
    const Json::Value* ValueOf(const tagComDocTypeDataParam& field) const;

    // The field's text on a read-only form; empty when it has no value to show.
    QString ReadOnlyText(const tagComDocTypeDataParam& field) const;

    // What the field's control starts with when the document is modified; false when the
    // control keeps its own start (no value stored, or a moment of 0, which means none).
    bool StoredInput(const tagComDocTypeDataParam& field, TFieldInput* input) const;

    // The values text of what `inputOf` gives for each field in the shown order; stops at the
    // first field the form refuses. A field of an unknown data type passes its stored value
    // through unchanged. A refused template collects nothing (not ok, no field failed).
    TCollectResult Collect(const std::function<TFieldInput(int field)>& inputOf) const;

private:
    std::vector<tagComDocTypeDataParam> fields_;
    bool refused_ = false;
    Json::Value values_{Json::arrayValue};
    // Each field id's element of `values_` (ValueOf's), found once: a field asks for its value
    // as it is shown, and a search per field would grow with fields times values.
    std::unordered_map<std::string, Json::ArrayIndex> valueAt_;
};

// The number texts of a read-only form: whole numbers in decimal, others in the general
// format with up to 15 significant digits.
QString FieldNumberText(double value);
