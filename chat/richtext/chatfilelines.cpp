/*
 * Builds the file messages of a chat view from styled text runs and link runs. The line writers
 * open a batch, write text with AppendChatText and call the link writers for the clickable parts.
 * A link's href is kept both in the format of its run and as the ActionId of a record appended to
 * the caller's list. A click later brings the href back and FileActionFor finds the record by it,
 * so the list must last as long as the links are to work.
 */
#include "chat/richtext/chatfilelines.h"

#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/chatstyles.h"
#include "chat/richtext/richtextparts.h"
#include "core/seams/clock.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/richtext/linkruns.h"

#include <QTextDocument>
#include <QTextEdit>

using namespace chatrich;

namespace {

// The record comes back with only its href and positions set; the caller fills in the file fields
// before it joins the list.
FileActionRecord AppendLink(QTextEdit* edit, const QString& linkText, bool toEnd)
{
    QTextCharFormat base;
    base.setFontFamilies(QStringList{QStringLiteral("Tahoma")});
    base.setFontPointSize(10);
    base.setFontWeight(QFont::Normal);
    auto record = std::make_shared<tagFileActionParam>();
    record->ActionId = NewActionHref(edit->document());
    // Style -1 is none of the nine, so the paragraph gets the 10-point indent and no top or bottom
    // margin is set.
    const TTextRun run =
        InsertRun(edit, linkText, RichLinkFormat(base, record->ActionId), ChatBlockFormat(-1, *edit), toEnd);
    record->Start = run.start;
    record->End = run.end;
    return record;
}

QString FileLine(const QString& fileName, int stateText)
{
    return LoadResText(567) + u' ' + IsolatedName(fileName) + QStringLiteral(", ") + LoadResText(stateText);
}

}  // namespace

void AppendFileActionLink(QTextEdit* edit, const QString& linkText, const QString& fileName, const QString& savedPath,
                          bool showsFolder, FileActionList& links, bool toEnd)
{
    FileActionRecord record = AppendLink(edit, linkText, toEnd);
    record->FileName = fileName;
    record->FilePath = savedPath;
    record->ShowsFolder = showsFolder;
    links.append(std::move(record));
}

void AppendFileDownloadLink(QTextEdit* edit, const QString& linkText, const QString& resId, const QString& fileName,
                            FileActionList& links, bool toEnd)
{
    FileActionRecord record = AppendLink(edit, linkText, toEnd);
    record->FileName = fileName;
    record->ResId = resId;
    links.append(std::move(record));
}

void AppendFileReceivedLines(QTextEdit* edit, const QString& fileName, const QString& savedPath, int timeLine,
                             FileActionList& links, bool toEnd)
{
    const QString lineEnd = QStringLiteral("\r\n");
    TRichBatch batch(edit, toEnd);
    if (timeLine == 1) {
        AppendChatText(edit, Clock().Now().toString(QStringLiteral("HH:mm:ss")), 1, toEnd);
        AppendChatText(edit, lineEnd, 1, toEnd);
    }
    // Without a saved path there is nothing to open, so no links follow; the batch's destructor
    // still closes the edit on this return.
    if (savedPath.isEmpty()) {
        AppendChatText(edit, FileLine(fileName, 648), 4, toEnd);
        AppendChatText(edit, lineEnd, 4, toEnd);
        return;
    }
    AppendChatText(edit, FileLine(fileName, 647), 3, toEnd);
    AppendChatText(edit, lineEnd, 3, toEnd);
    AppendChatText(edit, LoadResText(689) + QStringLiteral(" \"") + IsolatedName(savedPath) + u'"', 3, toEnd);
    AppendChatText(edit, lineEnd, 3, toEnd);
    AppendChatText(edit, QString(), 7, toEnd);
    AppendFileActionLink(edit, LoadResText(152), fileName, savedPath, false, links, toEnd);
    AppendChatText(edit, QStringLiteral(" "), 7, toEnd);
    // Name and path are those of the link before; ShowsFolder is what separates opening the folder
    // from opening the file.
    AppendFileActionLink(edit, LoadResText(153), fileName, savedPath, true, links, toEnd);
    AppendChatText(edit, lineEnd, 7, toEnd);
}

void AppendFileOfferLines(QTextEdit* edit, const QString& fileName, const QString& sizeText, const QString& resId,
                          FileActionList& links, bool toEnd)
{
    TRichBatch batch(edit, toEnd);
    AppendChatText(edit, LoadResText(567) + u' ' + IsolatedName(fileName) + QStringLiteral("  ") + sizeText + u' ', 3,
                   toEnd);
    AppendChatText(edit, QStringLiteral("  "), 7, toEnd);
    AppendChatText(edit, QString(), 7, toEnd);
    AppendFileDownloadLink(edit, LoadResText(888), resId, fileName, links, toEnd);
    AppendChatText(edit, QStringLiteral(" "), 7, toEnd);
    AppendChatText(edit, QStringLiteral("\r\n"), 7, toEnd);
}

// Compares by href alone, not by Start and End, which are positions from the time of writing. An
// href that is not in the list gives null, so the result needs a test before use.
FileActionRecord FileActionFor(const FileActionList& links, const QString& actionId)
{
    for (const FileActionRecord& record : links) {
        if (record && record->ActionId == actionId)
            return record;
    }
    return nullptr;
}
