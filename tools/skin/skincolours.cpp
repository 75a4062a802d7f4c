/*
 * Turns the state and tone words of the skin table into colours. A tone outranks a state for
 * glyphs, while grounds are shaded from a base colour by state alone. Unknown states count as
 * normal, but an unknown tone gives an invalid colour.
 */
#include "tools/skin/skincolours.h"

#include <QHash>

namespace skin {

QColor StateColour(const QString& state)
{
    if (state == QLatin1String("hover"))
        return kBlue;
    if (state == QLatin1String("down"))
        return kDarkBlue;
    if (state == QLatin1String("off"))
        return kDisabled;
    return kText;
}

QColor ToneColour(const QString& tone)
{
    static const QHash<QString, QColor> tones{
        {QStringLiteral("white"), QColor(255, 255, 255)}, {QStringLiteral("blue"), kBlue},
        {QStringLiteral("darkblue"), kDarkBlue},          {QStringLiteral("red"), QColor(222, 3, 2)},
        {QStringLiteral("darkred"), QColor(177, 1, 0)},   {QStringLiteral("grey"), kDisabled},
        {QStringLiteral("slate"), QColor(96, 110, 125)},  {QStringLiteral("teal"), QColor(0, 137, 140)},
        {QStringLiteral("orange"), QColor(240, 140, 0)},  {QStringLiteral("darkorange"), QColor(196, 104, 0)},
        {QStringLiteral("green"), QColor(46, 150, 80)},   {QStringLiteral("purple"), QColor(120, 80, 170)},
    };
    return tones.value(tone);
}

QColor GlyphColour(const QString& state, const QString& tone)
{
    // A row with a tone keeps that colour in every state, even "off".
    return tone.isEmpty() ? StateColour(state) : ToneColour(tone);
}

QColor StateShade(const QColor& base, const QString& state)
{
    // The factors are percentages of the HSV value: kBlue's 184 becomes about 217 hovered and 136
    // pressed.
    if (state == QLatin1String("hover"))
        return base.lighter(118);
    if (state == QLatin1String("down"))
        return base.darker(135);
    // The grey is fixed, whatever the base.
    if (state == QLatin1String("off"))
        return QColor(205, 205, 205);
    return base;
}

}  // namespace skin
