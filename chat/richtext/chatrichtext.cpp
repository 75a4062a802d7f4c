/*
 * Turns message texts, emoji, pictures and voice clips into text runs and image objects of a
 * QTextEdit's document. The writers of whole messages open a TRichBatch, then use AppendChatText
 * for text and InsertEmoji or InsertOleImage for pictures. The record behind a picture lives in
 * the view's TRichViewState, while the document carries its id. ListRichObjects and
 * RichObjectsBetween go from the ids in the text back to the records, and ReplaceRichText and
 * ListRichObjects drop records whose pictures have gone.
 */
#include "chat/richtext/chatrichtext.h"

#include "chat/emoji/emojidict.h"
#include "chat/richtext/chatstyles.h"
#include "chat/richtext/longmessage.h"
#include "chat/richtext/richtextparts.h"
#include "chat/richtext/richviewstate.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/text/emojitext.h"
#include "core/text/outsidetext.h"
#include "shell/richtext/shownbody.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using namespace chatrich;

namespace {

// The program's pictures stay where they were found for the life of the program.
const QString& ProgramFolder()
{
    static const QString folder = ProgramDataFolder();
    return folder;
}

// The key names a file: only the shape of a dictionary key ("1f600", "0023_20e3") may reach
// the path.
bool HasKeyShape(const QString& key)
{
    // The first bar splits the key, and each part must be 1 to 6 lower-case hex digits.
    // "0023_20e3" passes as "0023" and "20e3"; "1F600", "a_" and "a_b_c" fail, the last because
    // its second part is "b_c".
    const qsizetype bar = key.indexOf(u'_');
    const auto hexPart = [](QStringView part) {
        return !part.isEmpty() && part.size() <= 6 && std::all_of(part.begin(), part.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        });
    };
    if (bar < 0)
        return hexPart(key);
    return hexPart(QStringView(key).left(bar)) && hexPart(QStringView(key).mid(bar + 1));
}

}  // namespace

TRichBatch::TRichBatch(QTextEdit* edit, bool toEnd) : edit_(edit), block_(edit->document()), toEnd_(toEnd)
{
    block_.beginEditBlock();
}

TRichBatch::~TRichBatch()
{
    // Edit blocks nest in Qt, so a writer with its own batch may run inside a caller's batch. The
    // scroll is asked for only after this block has ended.
    block_.endEditBlock();
    if (toEnd_)
        TRichViewState::Of(edit_).ScrollToBottomLater();
}

int AppendChatText(QTextEdit* edit, const QString& text, int style, bool toEnd)
{
    const std::optional<QTextCharFormat> styled = ChatCharFormat(style);
    QTextCharFormat format;
    if (styled) {
        format = *styled;
    } else {
        // The caret can hold a format that no character has yet, such as one left by an empty run,
        // so its own cursor is asked when the run goes in there.
        const QTextCursor at = InsertionPoint(edit, toEnd);
        format = TextFormatOf(at.position() == edit->textCursor().position() ? edit->textCursor().charFormat()
                                                                             : at.charFormat());
    }
    const int end = InsertRun(edit, text, format, ChatBlockFormat(style, *edit), toEnd).end;
    // An empty run leaves its format at the caret for what is typed or written next.
    if (text.isEmpty() && styled)
        edit->setCurrentCharFormat(format);
    return end;
}

int ReplaceRichText(QTextEdit* edit, int start, int length, const QString& text)
{
    QTextDocument* doc = edit->document();
    // The last position stands before the document's closing paragraph end, which is not to be
    // replaced. For "hello" the count is 6 and last is 5, so start 3 with length 10 is cut to
    // length 2.
    const int last = doc->characterCount() - 1;
    start = std::clamp(start, 0, last);
    length = std::clamp(length, 0, last - start);
    QTextCursor at(doc);
    at.setPosition(start);
    at.setPosition(start + length, QTextCursor::KeepAnchor);
    // The records must go while the pictures are still in the text, since their ids are read from
    // it.
    if (TRichViewState* state = TRichViewState::Find(edit)) {
        for (const TRichObject& object : RichObjectsIn(doc, start, start + length))
            state->Forget(object.id);
    }
    const QTextCharFormat format = TextFormatOf(at.charFormat());
    {
        TRichBatch batch(edit, false);
        at.insertText(WithLineFeeds(text), format);
    }
    PlaceCaret(edit, at.position());
    return at.position();
}

bool InsertOleImage(QTextEdit* edit, const QString& path, RedtPicRecord userValue)
{
    TRichViewState& state = TRichViewState::Of(edit);
    std::optional<QTextImageFormat> format = state.PictureFormat(path);
    if (!format)
        return false;
    // PictureFormat has succeeded by now, so a file that cannot be shown leaves no record behind.
    // A picture without a record gets no id here.
    if (userValue) {
        format->setProperty(kRichObjectIdProperty, state.Keep(std::move(userValue)));
        MakeObjectLink(*format, edit->document());
    }
    InsertRichObject(edit, *format);
    return true;
}

bool InsertEmoji(QTextEdit* edit, const QString& key, bool withText)
{
    if (!HasKeyShape(key)) {
        WriteLog(QStringLiteral("emoji not shown: bad key \"%1\"").arg(key.left(40)));
        return false;
    }
    TRichViewState& state = TRichViewState::Of(edit);
    std::optional<QTextImageFormat> format =
        state.PictureFormat(ProgramFolder() + QStringLiteral("emotions/emoji_") + key + QStringLiteral(".gif"));
    if (!format)
        return false;
    if (withText)
        format->setProperty(kEmojiTextProperty, EmojiKeyToText(key));
    InsertRichObject(edit, *format);
    if (withText)
        edit->ensureCursorVisible();
    return true;
}

void AppendChatMessageText(QTextEdit* edit, const QString& text, bool received, bool toEnd)
{
    const QString head = LongMessageHead(text);
    const QList<tagEmojiParseParam> runs = SplitEmojiText(head);
    if (runs.isEmpty())
        return;
    TRichBatch batch(edit, toEnd);
    // Emoji go in at the caret, whatever toEnd says, so the caret must be at the end before the
    // first run.
    if (toEnd)
        PlaceCaret(edit, edit->document()->characterCount() - 1);
    // Without toEnd the message takes the place of the selection, so it begins where the selection
    // does.
    const int start = edit->textCursor().selectionStart();
    const int style = received ? 6 : 2;
    for (const tagEmojiParseParam& run : runs) {
        if (run.Kind == 1)
            InsertEmoji(edit, run.Text, false);
        else
            AppendChatText(edit, WithLineBreakChances(ShownBodyText(run.Text)), style, toEnd);
    }
    if (head.size() < text.size())
        AppendWholeMessageLink(edit, text, start, style, toEnd);
    AppendChatText(edit, QStringLiteral("\r\n"), 2, toEnd);
}

QString ChatThumbnailPath(const QString& path)
{
    // A dot starts an extension only after the last slash: "a/pic.png" gives "a/pic_1.gif", while
    // "a.b/pic" gives "a.b/pic_1.gif".
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    return (dot > slash ? path.left(dot) : path) + QStringLiteral("_1.gif");
}

void AppendChatPicture(QTextEdit* edit, const QString& path, bool toEnd)
{
    TRichBatch batch(edit, toEnd);
    if (toEnd)
        PlaceCaret(edit, edit->document()->characterCount() - 1);
    auto record = std::make_shared<tagRedtPicParam>();
    record->Path = path;
    record->Kind = 0;
    InsertOleImage(edit, ChatThumbnailPath(path), std::move(record));
    AppendChatText(edit, QStringLiteral("\r\n"), 3, toEnd);
}

QString VoiceClipLabel(int seconds)
{
    // 7 gives a blank, "7" and the mark, 75 gives "75" and the mark; a negative length counts as
    // 0, and three digits widen the label.
    return QString::asprintf("%2d", std::max(seconds, 0)) + QChar(0x2033);
}

void AppendVoiceClip(QTextEdit* edit, const QString& path, int seconds, bool toEnd)
{
    TRichBatch batch(edit, toEnd);
    if (toEnd)
        PlaceCaret(edit, edit->document()->characterCount() - 1);
    auto record = std::make_shared<tagRedtPicParam>();
    record->Path = path;
    record->Kind = 1;
    InsertOleImage(edit, ProgramFolder() + QStringLiteral("icon_chat_voice_down.gif"), std::move(record));
    AppendChatText(edit, VoiceClipLabel(seconds), 8, toEnd);
    AppendChatText(edit, QStringLiteral("\r\n"), 3, toEnd);
    AppendChatText(edit, QString(), 3, toEnd);
}

QList<RedtPicRecord> ListRichObjects(QTextEdit* edit)
{
    TRichViewState* state = TRichViewState::Find(edit);
    if (!state)
        return {};
    QList<RedtPicRecord> found;
    QList<qint64> live;
    for (const TRichObject& object : RichObjectsIn(edit->document(), 0, edit->document()->characterCount())) {
        if (RedtPicRecord record = state->Record(object.id)) {
            record->Position = object.position;
            found.append(record);
            live.append(object.id);
        }
    }
    // The scan above covers the whole text, so a record it did not meet has no picture left and
    // can be dropped. RichObjectsBetween sees one stretch only and must not do this.
    state->KeepOnly(live);
    return found;
}

QList<RedtPicRecord> RichObjectsBetween(QTextEdit* edit, int from, int to)
{
    TRichViewState* state = TRichViewState::Find(edit);
    if (!state)
        return {};
    QList<RedtPicRecord> found;
    for (const TRichObject& object : RichObjectsIn(edit->document(), std::max(from, 0), to)) {
        if (RedtPicRecord record = state->Record(object.id)) {
            record->Position = object.position;
            found.append(record);
        }
    }
    return found;
}
