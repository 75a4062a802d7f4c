/*
 * Swaps the shortened runs of a rich text for the full texts they stand for when a selection is
 * copied. KeepWholeText stores a text as a resource of its document under a numbered name, and
 * WholeText reads it back by the same name. SelectedTextWithWholeTexts walks the fragments of a
 * selection and joins the plain text between marked runs with the stored texts. The link between
 * the two sides is the id in the runs' character format.
 */
#include "shell/richtext/wholetext.h"

#include "core/text/outsidetext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <QSet>

namespace {

const char kWholeTextCount[] = "tesvWholeTexts";

QUrl WholeTextName(int id)
{
    return QUrl(QStringLiteral("tesv-whole-text:%1").arg(id));
}

// The text of [from, to) as a copy of it reads: no isolation marks, no break chances.
QString PlainBetween(const QTextDocument* document, int from, int to)
{
    if (from >= to)
        return {};
    // QTextCursor takes a non-const document even to read one; the cursor just selects the range
    // and nothing is edited.
    QTextCursor range(const_cast<QTextDocument*>(document));
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    return WithoutBreakChances(WithoutIsolationMarks(range.selection().toPlainText()));
}

}  // namespace

int KeepWholeText(QTextDocument* document, const QString& text)
{
    // Ids start at 1, because intProperty() gives 0 for a fragment without the property and 0
    // therefore has to mean "no whole text". The counter lives on the document, so ids are unique
    // within one document, not between two.
    const int id = document->property(kWholeTextCount).toInt() + 1;
    document->setProperty(kWholeTextCount, id);
    document->addResource(QTextDocument::UserResource, WholeTextName(id), text);
    return id;
}

QString WholeText(const QTextDocument* document, int id)
{
    if (id <= 0)
        return {};
    return document->resource(QTextDocument::UserResource, WholeTextName(id)).toString();
}

std::optional<QString> SelectedTextWithWholeTexts(const QTextCursor& selection)
{
    const QTextDocument* document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    if (!document || start >= end)
        return std::nullopt;
    QString text;
    QSet<int> written;
    // End of the part of the selection already accounted for. With [5, 40) selected and a marked
    // run at [10, 20), the result is the plain text of [5, 10), the whole text, then the plain
    // text of [20, 40).
    int copied = start;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int id = fragment.charFormat().intProperty(kWholeTextProperty);
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (id == 0 || from >= to)
                continue;
            text += PlainBetween(document, copied, from);
            // A run can be split into several fragments, by a format change or a new block. The
            // later ones add no second copy but still move `copied` on, so their shortened text is
            // left out.
            if (!written.contains(id)) {
                written.insert(id);
                text += WholeText(document, id);
            }
            copied = to;
        }
    }
    // No marked run was touched, so the caller can tell this from a selection whose result is an
    // empty string.
    if (written.isEmpty())
        return std::nullopt;
    text += PlainBetween(document, copied, end);
    return text;
}
