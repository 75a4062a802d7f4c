/*
 * A number field that keeps a double beside its text. SetValue and SetMask write the text from the
 * value through FormatNumberMask; edits come back through TextChanged, which parses them with
 * ParseDecimal. keyPressEvent turns away unfit characters as they are typed, while text that
 * arrives otherwise, such as a paste, is judged in TextChanged. Leaving the field formats what was
 * typed by the mask.
 */
#include "shell/controls/numberedit.h"

#include "core/base/log.h"

#include <QApplication>
#include <QKeyEvent>

#include <charconv>
#include <cmath>

namespace {

struct MaskShape {
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
};

// Counts the digit places of a mask: "#,##0.0#" gives at least one integer digit, one to two
// decimals, and grouping.
MaskShape ShapeOf(const QString& mask)
{
    MaskShape shape;
    const qsizetype point = mask.indexOf(u'.');
    const QStringView integer = point < 0 ? QStringView(mask) : QStringView(mask).left(point);
    shape.minInteger = int(integer.count(u'0'));
    shape.grouped = integer.contains(u',');
    if (point >= 0) {
        for (const QChar c : QStringView(mask).mid(point + 1)) {
            // A '0' makes every place before it required too, so ".#0" means exactly two decimals.
            if (c == u'0')
                shape.minDecimals = ++shape.maxDecimals;
            else if (c == u'#')
                ++shape.maxDecimals;
        }
    }
    return shape;
}

// Rounds the decimal digits `digits` (no point; the value is 0.d1d2... x 10^exponent) half
// away from zero so that `decimals` places remain after the point; returns the integer and
// fraction digit strings.
std::pair<std::string, std::string> RoundDigits(std::string digits, int exponent, int decimals)
{
    // Place the digits around the point.
    std::string integer = exponent > 0 ? digits.substr(0, std::min<std::size_t>(digits.size(), exponent)) : "";
    if (exponent > int(digits.size()))
        integer.append(exponent - digits.size(), '0');
    // A negative exponent puts zeros in front: 0.005 comes as "5..." with exponent -2 and gives
    // "005...".
    std::string fraction = exponent >= 0 ? (exponent < int(digits.size()) ? digits.substr(exponent) : "")
                                         : std::string(-exponent, '0') + digits;
    if (int(fraction.size()) > decimals) {
        const bool up = fraction[decimals] >= '5';
        fraction.resize(decimals);
        if (up) {
            // Rounding up runs over both parts as one number, so a carry can cross the point:
            // 9.995 to two places is "999", turns to "000", gets a leading 1 and splits into "10"
            // and "00".
            std::string all = integer + fraction;
            int i = int(all.size()) - 1;
            for (; i >= 0 && all[i] == '9'; --i)
                all[i] = '0';
            if (i < 0)
                all.insert(all.begin(), '1');
            else
                ++all[i];
            integer = all.substr(0, all.size() - decimals);
            fraction = all.substr(all.size() - decimals);
        }
    }
    fraction.append(decimals - fraction.size(), '0');
    // Zero leaves no integer digits at all; the mask decides whether any are shown.
    const std::size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "" : integer.substr(firstNonZero);
    return {integer, fraction};
}

// What a number looks like while its first characters are typed.
bool IsIncomplete(const QString& text)
{
    return text.isEmpty() || text == QLatin1StringView("-") || text == QLatin1StringView(".")
        || text == QLatin1StringView("-.");
}

}  // namespace

QString FormatNumberMask(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const MaskShape shape = ShapeOf(mask);
    // 15 significant digits, as the value was meant when typed.
    char buffer[32];
    // The double for 1.005 lies just below it; at this precision it reads 1.00500000000000 and so
    // rounds to 1.01.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buffer, written.ptr);
    const std::size_t e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    // The scientific form has one digit before the point and RoundDigits expects none, hence the
    // 1: 1234.5 is 1.2345e+03 and gets exponent 4.
    const int exponent = std::stoi(sci.substr(e + 1)) + 1;
    auto [integer, fraction] = RoundDigits(std::move(digits), exponent, shape.maxDecimals);
    while (int(fraction.size()) > shape.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (int(integer.size()) < shape.minInteger)
        integer.insert(0, shape.minInteger - integer.size(), '0');
    if (shape.grouped) {
        // Going from the right keeps the positions still to come valid: 1234567 gets commas at 4
        // and then at 1.
        for (int at = int(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(std::size_t(at), 1, ',');
    }
    std::string text = integer;
    if (!fraction.empty())
        text += '.' + fraction;
    if (text.empty())
        text = "0";
    // A value rounded to nothing loses its sign: -0.001 under "0.00" shows "0.00".
    const bool negative = std::signbit(value) && text.find_first_not_of("0.,") != std::string::npos;
    return QString::fromLatin1((negative ? "-" : "") + text);
}

std::optional<double> ParseDecimal(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars takes no leading plus, so it is skipped here; a second sign is refused, or "+-5"
    // would pass as -5.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text must be used up, so "12a" gives no value; from_chars also reads "inf" and
    // "nan", which the last test refuses.
    if (first == last || error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TqoNumberEdit::TqoNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Set before the connection below, so building the field raises no OnChange.
    setText(QStringLiteral("0.00"));
    connect(this, &QLineEdit::textChanged, this, &TqoNumberEdit::TextChanged);
}

void TqoNumberEdit::SetValue(double value)
{
    value_ = value;
    setText(FormatNumberMask(value, mask_));
}

void TqoNumberEdit::SetMask(const QString& mask)
{
    mask_ = mask;
    setText(FormatNumberMask(value_, mask_));
}

void TqoNumberEdit::TextChanged(const QString& text)
{
    // A half-typed number such as "-" leaves value_ alone but still raises OnChange.
    if (!IsIncomplete(text)) {
        const std::optional<double> value = ParseDecimal(text);
        if (!value) {
            WriteLog(QStringLiteral("TqoNumberEdit: \"%1\" is no number; the value stays %2")
                         .arg(text.left(64))
                         .arg(value_));
            setText(FormatNumberMask(value_, mask_));
            return;
        }
        value_ = *value;
    }
    emit OnChange();
}

void TqoNumberEdit::keyPressEvent(QKeyEvent* e)
{
    const QString typed = e->text();
    // Shortcuts and keys that type nothing (arrows, Delete, Enter, Tab) take the edit's way.
    if (typed.size() != 1 || !typed.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QChar c = typed.at(0);
    // Typing replaces a selection from its start, so a minus is judged by that position.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool accepted = (c >= u'0' && c <= u'9') || (c == u'.' && mask_.contains(u'.') && !text().contains(u'.'))
        || (c == u'-' && mask_.contains(u'-') && caret == 0 && !text().contains(u'-'));
    if (!accepted) {
        QApplication::beep();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TqoNumberEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Undoes the selection the base class may make when the focus comes by Tab.
    if (!autoSelect_)
        deselect();
    SelectLastSigns();
}

void TqoNumberEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    SelectLastSigns();
}

void TqoNumberEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A context menu or another program taking the focus is no leaving of the edit.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    // An emptied field becomes 0 instead of going back to its last value.
    if (IsIncomplete(text()))
        setText(QStringLiteral("0"));
    SetValue(ParseDecimal(text()).value_or(value_));
}

void TqoNumberEdit::SelectLastSigns()
{
    if (autoSelectSigns_ <= 0 || !autoSelect_)
        return;
    const int length = int(text().size());
    // With 2 signs "0.00" has its "00" selected; a count beyond the length selects the whole text.
    const int count = std::min(autoSelectSigns_, length);
    setSelection(length - count, count);
}
