#include "card/cardtext.h"

#include "card/cardside.h"
#include "card/cardvalues.h"
#include "card/propertytext.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TCardText::TCardText() = default;

void TCardText::SetMode(int m)
{
    Mode = m;
}

QString TCardText::GetText() const
{
    return Text;
}

void TCardText::SetText(const QString& text)
{
    LoadedText = text;
    Text = text;
    Changed();
}

void TCardText::ChangeText(const QString& text)
{
    Text = text;
    Changed();
}

void TCardText::SetFontName(const QString& name)
{
    FontName = name;
    Changed();
}

void TCardText::SetFontSize(int points)
{
    FontSize = points;
    Changed();
}

void TCardText::SetFontColor(int bgr)
{
    FontColor = bgr;
    Changed();
}

bool TCardText::HasContent() const
{
    return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c > QChar(' '); });
}

QFont TCardText::PaintFont() const
{
    QFont font(FontName);
    // Points at the item's resolution, as a font of that many pixels per inch would draw.
    const int pixels = RoundToInt(std::abs(FontSize) * static_cast<double>(Dpi()) / 72.0);
    font.setPixelSize(std::max(1, pixels));
    font.setBold(Bold == 1);
    return font;
}

QSize TCardText::MeasureText() const
{
    const QFontMetrics metrics(PaintFont());
    int width = 0;
    const QStringList lines = DisplayText.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, metrics.height() * static_cast<int>(lines.size())};
}

void TCardText::DrawContent(QPainter& canvas)
{
    if (Hidden)
        return;
    // Vertical mode shows the same characters; only the sizing rule differs.
    DisplayText = Text;
    const QSize text = MeasureText();
    if (GetPixelWidth() < text.width() || AutoSizePending || Mode == 1)
        SetPixelWidth(text.width());
    if (GetPixelHeight() < text.height() || AutoSizePending || Mode == 0)
        SetPixelHeight(text.height());
    canvas.setFont(PaintFont());
    canvas.setPen(ColorFromBgr(FontColor));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawText(QRect(GetPixelLeft(), GetPixelTop(), text.width(), text.height()),
                    Qt::AlignLeft | Qt::AlignTop, DisplayText);
    AutoSizePending = false;
}

void TCardText::CloneTo(TCardSide& side) const
{
    TCardText* copy = side.AddItem(std::make_unique<TCardText>());
    copy->Kind = Kind;
    copy->SetHeightMM(HeightMM());
    copy->SetWidthMM(WidthMM());
    copy->SetLeftMM(LeftMM());
    copy->SetTopMM(TopMM());
    copy->SetFontName(FontName);
    copy->SetFontSize(FontSize);
    copy->Bold = Bold;
    copy->SetFontColor(FontColor);
    copy->ItemId = ItemId;
    copy->ParentId = ParentId;
    copy->SetText(GetText());
    copy->Align = Align;
    copy->SetMode(Mode);
    copy->Hidden = Hidden;
}

QString TCardText::GetPropText() const
{
    QString text = PropElement(u'x', FloatToCardText(LeftMM())) + PropElement(u'y', FloatToCardText(TopMM()))
                   + PropElement(u'h', FloatToCardText(HeightMM())) + PropElement(u'w', FloatToCardText(WidthMM()))
                   + PropElement(u'd', QString::number(Hidden));
    if (Hidden == 0) {
        text += PropElement(u'f', FontName) + PropElement(u's', QString::number(FontSize))
                + PropElement(u'c', ColorToCardText(FontColor)) + PropElement(u'm', QString::number(Mode))
                + PropElement(u'b', QString::number(Bold));
    }
    return text;
}

int TCardText::SetPropText(const QString& text)
{
    const TPropText props(text);
    FontName = props.Value(u'f');
    Hidden = TextToInt(props.Value(u'd').trimmed(), 10);
    FontSize = TextToInt(props.Value(u's'), 10);
    FontColor = props.Color(u'c', 0);
    Mode = TextToInt(props.Value(u'm'), 10);
    Align = TextToInt(props.Value(u'a').trimmed(), 10);
    Bold = TextToInt(props.Value(u'b'), 10);
    StoreGeometryMM(TextToFloat(props.Value(u'x')), TextToFloat(props.Value(u'y')),
                    TextToFloat(props.Value(u'w')), TextToFloat(props.Value(u'h')));
    Changed();
    return 1;
}
