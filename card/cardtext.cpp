#include "card/cardtext.h"

#include "card/cardside.h"
#include "card/cardvalues.h"
#include "card/cardprops.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TCardText::TCardText() = default;

TCardText::TCardText(TWithoutId) : TCardItem(TWithoutId{}) {}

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
    // Not clipped to the measured box: characters the card's font lacks come from a fallback
    // font whose line can be taller (Chinese text in Arial), and would lose their lower strokes.
    canvas.drawText(QRect(GetPixelLeft(), GetPixelTop(), text.width(), text.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, DisplayText);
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

void TCardText::WriteProps(TCardProps& props) const
{
    props.AddNumber('x', LeftMM());
    props.AddNumber('y', TopMM());
    props.AddNumber('h', HeightMM());
    props.AddNumber('w', WidthMM());
    props.AddInt('d', Hidden);
    if (Hidden == 0) {
        props.AddText('f', FontName);
        props.AddInt('s', FontSize);
        props.AddColor('c', FontColor);
        props.AddInt('m', Mode);
        props.AddInt('b', Bold);
    }
}

int TCardText::ReadProps(const TCardProps& props)
{
    FontName = props.Text('f');
    Hidden = props.TrimmedInt('d');
    FontSize = props.Int('s');
    FontColor = props.Color('c', 0);
    Mode = props.Int('m');
    Align = props.TrimmedInt('a');
    Bold = props.Int('b');
    StoreGeometryMM(props.Number('x'), props.Number('y'), props.Number('w'), props.Number('h'));
    Changed();
    return 1;
}
