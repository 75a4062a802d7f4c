#pragma once
#include <QString>
#include <QStringList>

// Number rules of the dialling-code store. A rule is a list of items separated by ";";
// an item is "L", "P,L" or, for countries with area codes, "A:P,L" (area-code length A,
// prefix P, national length L).

// Item parts longer than this are refused rather than cut.
inline constexpr int kRuleItemPartMax = 9;

struct TRuleItem {
    QString areaLength;
    QString prefix;
    QString length;
};

// Splits one item. `areaCodeMode` not 0 reads an "A:P" prefix field. False for an empty
// item or a part longer than kRuleItemPartMax.
bool ParseRuleItem(const QString& item, int areaCodeMode, TRuleItem& parts);

// The number `number` checked against one item: the national number ("n"), or with area
// codes "area-n"; empty when the item refuses it. `areaCodes` are the country's known
// area codes, needed (and matched exactly) when `areaCodeMode` is not 0.
QString MatchRuleItem(const QString& item, const QString& number, int areaCodeMode, const QStringList& areaCodes);

// Sort order of rule items: byte-wise descending (a comparison "a before b").
bool CompareRuleItemsDesc(const QString& a, const QString& b);

// The display form of an account: "(+86)13800000000" for a bare number, "(+code)number"
// for "00code-number" (area code and number run together); e-mail addresses, user names
// and the empty text stay as they are.
QString FormatAccountText(const QString& account);
