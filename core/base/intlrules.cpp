/*
 * Checks a number against one dialling rule and formats accounts for display. ParseRuleItem only
 * cuts an item into text parts; MatchRuleItem turns the lengths into numbers and takes off the
 * area code before it compares length and prefix. A length that is no number counts as 0.
 */
#include "core/base/intlrules.h"

#include "core/base/splittext.h"

namespace {
// A count in a rule: a decimal number, 0 when the text is none.
int RuleNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

bool StartsWithDigit(const QString& text)
{
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
}
}  // namespace

bool ParseRuleItem(const QString& item, int areaCodeMode, TRuleItem& parts)
{
    parts = {};
    const QStringList fields = SplitText(item, QStringLiteral(","));
    if (fields.isEmpty())
        return false;
    if (fields.size() == 1) {
        parts.length = fields[0];
    } else {
        parts.prefix = fields[0];
        parts.length = fields[1];
        // Without exactly two fields around the colon, the area length stays empty and the prefix
        // stays as it was.
        if (areaCodeMode != 0 && !parts.prefix.isEmpty()) {
            const QStringList area = SplitText(parts.prefix, QStringLiteral(":"));
            if (area.size() == 2) {
                parts.areaLength = area[0];
                parts.prefix = area[1];
            }
        }
    }
    return parts.areaLength.size() <= kRuleItemPartMax && parts.prefix.size() <= kRuleItemPartMax
        && parts.length.size() <= kRuleItemPartMax;
}

QString MatchRuleItem(const QString& item, const QString& number, int areaCodeMode, const QStringList& areaCodes)
{
    TRuleItem parts;
    if (!ParseRuleItem(item, areaCodeMode, parts))
        return {};
    QString national = number;
    QString area;
    if (areaCodeMode != 0) {
        if (areaCodes.isEmpty())
            return {};
        // Item "2:9,8" with number 1198765432: "11" must be among the area codes, and the
        // remaining "98765432" has 8 digits and starts with 9, so the result is "11-98765432". A
        // negative length is raised to 0 because left() would return the whole number for it.
        area = national.left(std::max(0, RuleNumber(parts.areaLength)));
        if (!areaCodes.contains(area))
            return {};
        national = national.mid(area.size());
    }
    if (RuleNumber(parts.length) != national.size())
        return {};
    if (!parts.prefix.isEmpty() && !national.startsWith(parts.prefix))
        return {};
    if (areaCodeMode == 0)
        return national;
    return area + u'-' + national;
}

// A digit ranks above the comma, so "138,11" comes before "13,11": the longer of two such prefixes
// is first.
bool CompareRuleItemsDesc(const QString& a, const QString& b)
{
    return a.toUtf8() > b.toUtf8();
}

QString FormatAccountText(const QString& account)
{
    if (account.contains(u'@') || !StartsWithDigit(account))
        return account;
    const QStringList parts = SplitText(account, QStringLiteral("-"));
    if (parts.size() == 1)
        return QStringLiteral("(+86)") + account;
    // For "0086-13800000000", mid(2) drops the leading 00, which gives "(+86)13800000000".
    QString text = QStringLiteral("(+") + parts[0].mid(2) + u')' + parts[1];
    if (parts.size() > 2)
        text += parts[2];
    return text;
}
