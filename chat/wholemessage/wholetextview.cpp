#include "chat/wholemessage/wholetextview.h"

#include "core/text/outsidetext.h"
#include "shell/richtext/shownbody.h"

#include <QMimeData>
#include <QTextBlock>

namespace {

// The user state of a piece that goes on the line of the piece before it.
constexpr int kGoesOn = 1;

// Where the piece of `line` that begins at `from` ends: after the last blank of its second
// half when it has one, else at kPieceLength characters (a pair of surrogates kept whole).
qsizetype PieceEnd(QStringView line, qsizetype from)
{
    constexpr qsizetype kLength = TWholeTextView::kPieceLength;
    if (line.size() - from <= kLength)
        return line.size();
    const qsizetype blank = line.sliced(from, kLength).lastIndexOf(u' ');
    if (blank >= kLength / 2)
        return from + blank + 1;
    qsizetype end = from + kLength;
    if (line.at(end - 1).isHighSurrogate())
        --end;
    return end;
}

}  // namespace

TWholeTextView::TWholeTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TWholeTextView::SetWholeText(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    lines.replace(u'\r', u'\n');
    QString shown;
    shown.reserve(lines.size() + lines.size() / kPieceLength + 16);
    QList<bool> goesOn;
    for (const QStringView line : QStringView(lines).split(u'\n')) {
        const QString clean = ShownBodyText(line.toString());
        qsizetype from = 0;
        do {
            const qsizetype end = PieceEnd(clean, from);
            if (!goesOn.isEmpty())
                shown.append(u'\n');
            goesOn.append(from > 0);
            shown.append(QStringView(clean).sliced(from, end - from));
            from = end;
        } while (from < clean.size());
    }
    setPlainText(shown);
    qsizetype n = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && n < goesOn.size(); block = block.next(), ++n)
        block.setUserState(goesOn[n] ? kGoesOn : 0);
}

QMimeData* TWholeTextView::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && block.userState() != kGoesOn)
            text.append(u'\n');
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), block.length() - 1);
        if (to > from)
            text.append(QStringView(block.text()).sliced(from, to - from));
    }
    auto* copied = new QMimeData;
    copied->setText(WithoutIsolationMarks(text));
    return copied;
}
