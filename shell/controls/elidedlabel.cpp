/*
 * Keeps the whole bounded text apart from the text drawn, and cuts it afresh for each new text and
 * each resize.
 */
#include "shell/controls/elidedlabel.h"

#include "core/text/outsidetext.h"

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::SetFullText(const QString& text)
{
    full_ = BoundedName(text);
    Elide();
}

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void TElidedLabel::Elide()
{
    const int room = contentsRect().width() - 2 * margin();
    // A label narrower than its margins gives a negative room, taken as 0.
    const QString shown = ElidedName(fontMetrics(), full_, Qt::ElideRight, std::max(room, 0));
    if (shown != text())
        setText(shown);
}
