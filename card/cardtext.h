#pragma once
#include "card/carditem.h"

#include <QString>

class QFont;
class QTextLayout;

// A text field of a card (kinds 100-200). It sizes itself to its text whenever it is painted:
// in horizontal mode (0) the height follows the text and the width only grows, in vertical
// mode (1) the width follows the text and the height only grows.
class TCardText : public TCardItem {
public:
    TCardText();
    explicit TCardText(TWithoutId);

    void SetMode(int m) override;
    void DrawContent(QPainter& canvas) override;
    QString GetText() const override;
    // The text as read from a card; also kept as LoadedText.
    void SetText(const QString& text) override;
    void CloneTo(TCardSide& side) const override;
    bool HasContent() const override;
    int ReadProps(const TCardProps& props) override;
    void WriteProps(TCardProps& props) const override;

    // The text while the user edits it; LoadedText keeps the text as read.
    void ChangeText(const QString& text);
    void SetFontName(const QString& name);
    void SetFontSize(int points);
    void SetFontColor(int bgr);

    // The painting font at the item's resolution.
    QFont PaintFont() const;
    // The size (width, height) the text takes in pixels: the widest line and one line
    // height per line; the empty text is one line high.
    QSize MeasureText() const;

    QString DisplayText;
    QString Text = QStringLiteral("姓名");
    QString FontName = QStringLiteral("微软雅黑");
    int FontSize = 8;
    // The next paint makes the item exactly as large as its text.
    bool AutoSizePending = false;
    // The name the cards workspace uses for the same flag.
    bool& FitOnPaint = AutoSizePending;
    int FontColor = 0;
    int Bold = 0;

private:
    // The size DisplayText takes in `font`, as MeasureText.
    QSize Measure(const QFont& font) const;
    // Lays DisplayText out in `layout` in `font`, in lines of at most `width` pixels broken
    // between words or, in a word longer than a line, anywhere; the size the lines take. With a
    // `lineLimit` above 0, a text that needs more lines ends its last line in an ellipsis.
    QSize WrapInto(QTextLayout& layout, const QFont& font, int width, int lineLimit) const;

    // The smallest pixel size a text is set in to keep within its room.
    static constexpr int kLeastPixelSize = 6;
};
