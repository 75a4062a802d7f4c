#include "chat/wholemessage/wholetextview.h"

#include "core/text/outsidetext.h"
#include "shell/richtext/shownbody.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>

namespace {

// The user state of a piece that goes on the line of the piece before it.
constexpr int kGoesOn = 1;

// Where the piece of `line` that begins at `from` ends: at the last place within kPieceLength
// characters where a line may break, so a piece never ends inside a word or before a mark that
// may not begin a line; only a word longer than a piece is cut, between two characters as the
// user sees them (a pair of surrogates or a letter and its accents kept whole).
qsizetype PieceEnd(QTextBoundaryFinder& breaks, QTextBoundaryFinder& characters, qsizetype from)
{
    constexpr qsizetype kLength = TWholeTextView::kPieceLength;
    const qsizetype limit = from + kLength;
    if (breaks.string().size() <= limit)
        return breaks.string().size();
    for (QTextBoundaryFinder* finder : {&breaks, &characters}) {
        finder->setPosition(limit);
        if (finder->isAtBoundary())
            return limit;
        if (const qsizetype end = finder->toPreviousBoundary(); end > from)
            return end;
    }
    return limit;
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
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, clean);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, clean);
        qsizetype from = 0;
        do {
            const qsizetype end = PieceEnd(breaks, characters, from);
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
