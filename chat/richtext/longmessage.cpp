/*
 * Shortens an overlong message to its head and ties that head to the full text, which is kept with
 * the document under an id. The id travels twice: as a property on the written characters and as
 * the number in the link's href. The caller writes the head first and then appends the link,
 * passing the position where the head began.
 */
#include "chat/richtext/longmessage.h"

#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/chatstyles.h"
#include "chat/richtext/richtextparts.h"
#include "chat/wholemessage/frmwholemessage.h"
#include "core/text/restext.h"
#include "shell/richtext/linkruns.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/wholetext.h"

#include <QTextCursor>
#include <QTextEdit>

using namespace chatrich;

namespace {

constexpr int kShowWholeText = 5244;
const QLatin1StringView kWholeHrefPrefix("#actionwhole");
const char kWatched[] = "tesvWholeLinks";

// The link's anchor: an action (no address to open) that names the whole text.
QString WholeHref(int id)
{
    return kWholeHrefPrefix + QString::number(id);
}

// Opens the whole text a link of the view stands for, whichever window holds the view.
void WatchWholeMessageLinks(QTextEdit* edit)
{
    auto* view = qobject_cast<TRichEditURL*>(edit);
    // The property marks a view that already has the handler; a second connection would open the
    // window twice for one click.
    if (!view || view->property(kWatched).toBool())
        return;
    view->setProperty(kWatched, true);
    QObject::connect(view, &TRichEditURL::OnActionClick, view, [view](const QString& href) {
        // Other action links of the view report here too. The id is what follows the prefix, so
        // "#actionwhole7" asks for text 7.
        if (!href.startsWith(kWholeHrefPrefix))
            return;
        const QString text = WholeText(view->document(), href.mid(kWholeHrefPrefix.size()).toInt());
        if (!text.isEmpty())
            ShowWholeMessage(view->window(), text);
    });
}

}  // namespace

QString LongMessageHead(const QString& text)
{
    if (text.size() <= kLongMessageHead)
        return text;
    qsizetype head = kLongMessageHead;
    // If the character at index 1999 is a high surrogate, the head ends before it and is 1999
    // characters long.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    return text.left(head);
}

void AppendWholeMessageLink(QTextEdit* edit, const QString& text, int headStart, int style, bool toEnd)
{
    QTextDocument* doc = edit->document();
    const int id = KeepWholeText(doc, text);
    AppendChatText(edit, QStringLiteral(" \u2026 "), style, toEnd);
    QTextCharFormat link = RichLinkFormat(ChatCharFormat(style).value_or(QTextCharFormat()), WholeHref(id));
    const QString caption = LoadResText(kShowWholeText).replace(QStringLiteral("%d"), QString::number(text.size()));
    const int end = InsertRun(edit, caption, link, ChatBlockFormat(style, *edit), toEnd).end;
    QTextCursor whole(doc);
    whole.setPosition(headStart);
    whole.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat mark;
    mark.setProperty(kWholeTextProperty, id);
    // Merging adds the one property and keeps the fonts, colours and anchor already written;
    // setting the format would wipe them.
    whole.mergeCharFormat(mark);
    WatchWholeMessageLinks(edit);
}
