#include "card/cardtext.h"

#include "card/cardprops.h"
#include "card/cardside.h"
#include "card/cardvalues.h"
#include "card/textroom.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

TCardText::TCardText() = default;

TCardText::TCardText(TWithoutId) : TCardItem(TWithoutId{})
{}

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
    return Measure(PaintFont());
}

QSize TCardText::Measure(const QFont& font) const
{
    const QFontMetrics metrics(font);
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
    QFont font = PaintFont();
    QSize text = Measure(font);
    // A text wider than its room (TextRoom: up to the card's edge or the next item) is set
    // smaller until it fits there, down to two thirds of its size, and past that also broken
    // into lines: it runs neither over the card's edge nor over another item, whatever the data,
    // and a smaller line keeps clear of the items below it where a broken one would reach them.
    // Lines that still reach below the room are set smaller again, and what even the smallest
    // cannot hold ends in an ellipsis.
    TCardSide* side = Side();
    const QRect free = TextRoom(*this, QFontMetrics(font).height());
    const int room = free.width();
    QTextLayout wrapped;
    if (room > 0 && text.width() > room) {
        const int smallest = std::max(1, font.pixelSize() * 2 / 3);
        font.setPixelSize(std::max(smallest, font.pixelSize() * room / text.width()));
        text = Measure(font);
        while (text.width() > room && font.pixelSize() > smallest) {
            font.setPixelSize(font.pixelSize() - 1);
            text = Measure(font);
        }
        if (text.width() > room) {
            const int least = std::max(kLeastPixelSize, smallest / 2);
            text = WrapInto(wrapped, font, room, 0);
            while (text.height() > free.height() && font.pixelSize() > least) {
                font.setPixelSize(font.pixelSize() - 1);
                text = WrapInto(wrapped, font, room, 0);
            }
            if (text.height() > free.height())
                text = WrapInto(wrapped, font, room, free.height() / QFontMetrics(font).height());
        }
    }
    if (GetPixelWidth() < text.width() || AutoSizePending || Mode == 1)
        SetPixelWidth(text.width());
    if (room > 0 && GetPixelWidth() > room)
        SetPixelWidth(room);
    if (GetPixelHeight() < text.height() || AutoSizePending || Mode == 0)
        SetPixelHeight(text.height());
    canvas.setFont(font);
    canvas.setPen(ColorFromBgr(FontColor));
    canvas.setBrush(Qt::NoBrush);
    if (side)
        canvas.setClipRect(QRect(0, 0, side->GetPixelWidth(), side->GetPixelHeight()), Qt::IntersectClip);
    // Not clipped to the measured box: characters the card's font lacks come from a fallback
    // font whose line can be taller (Chinese text in Arial), and would lose their lower strokes.
    if (wrapped.lineCount() > 0)
        wrapped.draw(&canvas, QPointF(GetPixelLeft(), GetPixelTop()));
    else
        canvas.drawText(QRect(GetPixelLeft(), GetPixelTop(), text.width(), text.height()),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, DisplayText);
    AutoSizePending = false;
}

QSize TCardText::WrapInto(QTextLayout& layout, const QFont& font, int width, int lineLimit) const
{
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    QString text = QString(DisplayText).replace(QLatin1Char('\n'), QChar::LineSeparator);
    const auto layOut = [&] {
        layout.setText(text);
        layout.setFont(font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        int widest = 0;
        int lines = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lines * lineHeight));
            widest = std::max(widest, int(std::ceil(line.naturalTextWidth())));
            ++lines;
        }
        layout.endLayout();
        return QSize(std::min(widest, width), std::max(1, lines) * lineHeight);
    };
    const QSize all = layOut();
    if (lineLimit <= 0 || layout.lineCount() <= lineLimit)
        return all;
    // The last line allowed takes the rest, cut short with an ellipsis.
    const int lastStart = layout.lineAt(lineLimit - 1).textStart();
    const QString rest = QString(text.mid(lastStart)).replace(QChar::LineSeparator, QLatin1Char(' '));
    text = text.left(lastStart) + metrics.elidedText(rest, Qt::ElideRight, width);
    return layOut();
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
