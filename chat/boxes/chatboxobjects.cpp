// The pictures, voice clips, files and links of a chat box's history and file column.
#include "chat/boxes/chatbox.h"

#include "chat/boxes/chatboxrules.h"
#include "chat/filerows/filerowlist.h"
#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/voice/amrfiletowav.h"
#include "chat/voice/voiceplayer.h"
#include "core/base/downloadname.h"
#include "core/base/paths.h"
#include "core/seams/opener.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/links/openorsay.h"
#include "shell/richtext/richediturl.h"
#include "work/workers/recvfilethread.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// The box whose clip plays; one clip plays in the whole program.
QPointer<TChatBox>& PlayingBox()
{
    // The QPointer turns null by itself when the box is destroyed, so a closed box is not called
    // later.
    static QPointer<TChatBox> box;
    return box;
}

QString WavPathOf(const QString& amrPath)
{
    // completeBaseName drops just the last suffix: "a/b.c.amr" becomes "a/b.c.wav", beside the
    // clip.
    const QFileInfo amr(amrPath);
    return amr.path() + QLatin1Char('/') + amr.completeBaseName() + QStringLiteral(".wav");
}

// The glyph of the character at `position` in viewport coordinates.
QRect GlyphRect(QTextEdit* edit, int position)
{
    // The width comes from the cursor places before and after the character, as cursorRect alone
    // gives a caret and not a glyph.
    QTextCursor c(edit->document());
    c.setPosition(position);
    const QRect before = edit->cursorRect(c);
    c.setPosition(position + 1);
    const QRect after = edit->cursorRect(c);
    // The two places lie on different lines, so they do not span the glyph. The empty rectangle
    // contains no point, and ObjectAt passes over the object.
    if (after.top() != before.top())
        return {};
    return QRect(QPoint(before.left(), before.top()), QPoint(after.left(), before.bottom()));
}

}  // namespace

RedtPicRecord TChatBox::ObjectAt(const QPoint& viewportPos) const
{
    // The layout counts from the top of the document, so the scroll offsets are added for the hit
    // test. GlyphRect works in viewport coordinates and is compared with the unshifted point.
    const QPointF inDocument = QPointF(viewportPos)
        + QPointF(historyView_->horizontalScrollBar()->value(), historyView_->verticalScrollBar()->value());
    const int hit = historyView_->document()->documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
    if (hit < 0)
        return {};
    // A fuzzy hit gives the nearest cursor place, which may be on either side of the object: for
    // hit 7 the characters at 6 and 7 are tried. The rectangle test then refuses a point that was
    // merely near.
    for (const RedtPicRecord& object : RichObjectsBetween(historyView_, hit - 1, hit + 1)) {
        if (GlyphRect(historyView_, object->Position).contains(viewportPos))
            return object;
    }
    return {};
}

void TChatBox::ObjectClicked(const RedtPicRecord& object, const QPoint& globalPos)
{
    if (object->Kind == 1) {
        if (!QFileInfo::exists(object->Path)) {
            ShowInfoBox(this, QString(), LoadResText(553), 0);
            return;
        }
        // Compared before StopVoice, which resets playing_; otherwise a click on the playing clip
        // would start it again instead of stopping it.
        const bool again = playing_ == object;
        StopVoice();
        if (!again)
            PlayVoice(object);
    } else if (object->Kind == 2) {
        // The menu is filled anew at each click, so its action holds the record just clicked and
        // not an earlier one.
        resendMenu_->clear();
        QAction* again = resendMenu_->addAction(LoadResText(753));
        connect(again, &QAction::triggered, this, [this, object] { SendAgain(object); });
        // Its item under the pointer: the second click of a double click chooses it, where it
        // would close a menu it fell beside.
        const QRect item = resendMenu_->actionGeometry(again);
        // Shifts the menu up and left so that the pointer lands inside the item. With the item's
        // left at 2, height 20 and centre at 14, the menu opens 12 pixels left of and 14 above the
        // pointer.
        resendMenu_->popup(globalPos - QPoint(item.left() + item.height() / 2, item.center().y()));
    }
}

void TChatBox::HistoryObjectKey(int position)
{
    HideEmojiPanel();
    const QList<RedtPicRecord> found = RichObjectsBetween(historyView_, position, position + 1);
    if (found.isEmpty())
        return;
    // The key gives an exact character position, so no hit test is needed. Pictures are handled
    // here because ObjectClicked does nothing for kind 0.
    const RedtPicRecord object = found.first();
    if (object->Kind == 0) {
        OpenObject(object);
        return;
    }
    // A menu (the failed message's) opens below the object, as it opens at a click.
    const QRect glyph = GlyphRect(historyView_, position);
    ObjectClicked(object, historyView_->viewport()->mapToGlobal(glyph.bottomLeft()));
}

QString TChatBox::ObjectName(int position) const
{
    const QList<RedtPicRecord> found = RichObjectsBetween(historyView_, position, position + 1);
    if (found.isEmpty())
        return {};
    const RedtPicRecord& object = found.first();
    if (object->Kind == 0)
        return LoadResText(732) + u' ' + QFileInfo(object->Path).fileName();
    if (object->Kind == 1) {
        // The clip's length stands right after its icon.
        const QTextBlock block = historyView_->document()->findBlock(position);
        // Takes the text after the icon's own character: in a block starting at 100 with the icon
        // at 103, the name uses the text from index 4 on.
        return LoadResText(725) + u' ' + block.text().mid(position - block.position() + 1).trimmed();
    }
    return LoadResText(558);
}

bool TChatBox::OpenLocalFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ShowInfoBox(this, QString(), LoadResText(553), 0);
        return false;
    }
    // The failure callback may run after the box is gone, hence the guarded pointer. True
    // therefore means that the file was there and handed to the opener, not that it opened.
    DesktopOpener().OpenUrlOrReport(QUrl::fromLocalFile(path), [box = QPointer<TChatBox>(this)] {
        if (box)
            ShowInfoBox(box, QString(), LoadResText(554), 0);
    });
    return true;
}

void TChatBox::ShowFileInFolder(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ShowInfoBox(this, QString(), LoadResText(553), 0);
        return;
    }
    ShowInFolderOrSay(this, path);
}

void TChatBox::OpenObject(const RedtPicRecord& object)
{
    if (object)
        OpenLocalFile(object->Path);
}

void TChatBox::SaveObjectAs(const RedtPicRecord& object)
{
    if (!object)
        return;
    const QString source = object->Path;
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        ShowInfoBox(this, QString(), LoadResText(553), 0);
        return;
    }
    // The dialogs below can run the event loop, and the box may be destroyed meanwhile. It is
    // checked after each one before a member is touched.
    const QPointer<TChatBox> alive(this);
    const QString offered = CleanDownloadName(QFileInfo(source).fileName());
    const QString target =
        Prompter().SaveFileName(this, TFileKind::Downloads, LoadResText(704), offered, SaveAsFilter(offered));
    if (!alive || target.isEmpty())
        return;
    // An existing target needs the answer 1 to go on; any other answer leaves the file as it is.
    if (QFileInfo::exists(target) && (ShowInfoBox(this, QString(), LoadResText(531), 1) != 1 || !alive))
        return;
    QFile in(source);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a copy that fails
    // halfway leaves an existing target whole.
    QSaveFile out(target);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (copied && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk before the end counts as a failure; a read error would otherwise keep the
        // loop going forever. A short write fails too.
        copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // commit is not reached after a failed copy. A read error is reported first, else the error of
    // the target.
    if (!copied || !out.commit())
        ShowInfoBox(this, QString(), in.error() != QFileDevice::NoError ? in.errorString() : out.errorString(), 0);
}

// Fills the box's one history menu for what lies under the pointer and returns it; the box keeps
// it, and the next call clears it. Null means no menu, as for the failed message's icon, which has
// its own at a click.
QMenu* TChatBox::HistoryMenuFor(const QPoint& viewportPos)
{
    HideEmojiPanel();
    historyMenu_->clear();
    const RedtPicRecord object = ObjectAt(viewportPos);
    if (!object) {
        QAction* copy = historyMenu_->addAction(LoadResText(148));
        copy->setEnabled(historyView_->textCursor().hasSelection());
        connect(copy, &QAction::triggered, historyView_, &QTextEdit::copy);
        return historyMenu_;
    }
    if (object->Kind == 1) {
        if (playing_ == object) {
            connect(historyMenu_->addAction(LoadResText(151)), &QAction::triggered, this, &TChatBox::StopVoice);
        } else {
            connect(historyMenu_->addAction(LoadResText(150)), &QAction::triggered, this, [this, object] {
                // The choice may come well after the menu was built, so the file is looked for
                // again here; whatever plays by then is stopped first, even when the clip's file
                // has gone.
                StopVoice();
                if (QFileInfo::exists(object->Path))
                    PlayVoice(object);
                else
                    ShowInfoBox(this, QString(), LoadResText(553), 0);
            });
        }
    } else if (object->Kind == 0) {
        connect(historyMenu_->addAction(LoadResText(117)), &QAction::triggered, this,
                [this, object] { OpenObject(object); });
    } else {
        return nullptr;
    }
    connect(historyMenu_->addAction(LoadResText(118)), &QAction::triggered, this,
            [this, object] { SaveObjectAs(object); });
    return historyMenu_;
}

void TChatBox::HistoryLinkClick(const QString& link)
{
    OpenLinkOrSay(this, CutServiceLinkFragment(link));
    // textCursor returns a copy, so the selection goes away in the view only once the changed
    // cursor is set back.
    QTextCursor c = historyView_->textCursor();
    c.clearSelection();
    historyView_->setTextCursor(c);
}

void TChatBox::HistoryActionClick(const QString& actionId)
{
    QTextCursor c = historyView_->textCursor();
    c.clearSelection();
    historyView_->setTextCursor(c);
    // An id without a record in links_ does nothing beyond clearing the selection.
    const FileActionRecord link = FileActionFor(links_, actionId);
    if (!link)
        return;
    if (link->ShowsFolder)
        ShowFileInFolder(link->FilePath);
    else
        OpenLocalFile(link->FilePath);
}

void TChatBox::PlayVoice(const RedtPicRecord& clip)
{
    if (!clip)
        return;
    const QString wav = WavPathOf(clip->Path);
    // The converted file stays beside the clip, so later plays skip the conversion and do not need
    // the clip's own file.
    if (!QFileInfo::exists(wav)) {
        if (!QFileInfo::exists(clip->Path)) {
            ShowInfoBox(this, QString(), LoadResText(553), 0);
            return;
        }
        AmrFileToWav(clip->Path, wav);
    }
    // The other box has to stop by itself, since it alone can put its icon back and reset its
    // playing_.
    if (PlayingBox() && PlayingBox() != this)
        PlayingBox()->StopVoice();
    StopVoice();
    int position = -1;
    // The position is looked up now, because rows added above or dropped may have moved the clip
    // since its record was taken. A clip no longer in the history is not played.
    for (const RedtPicRecord& object : ListRichObjects(historyView_)) {
        if (object == clip)
            position = object->Position;
    }
    if (position < 0)
        return;
    if (!VoicePlayer().Play(wav, Id())) {
        ShowInfoBox(this, QString(), LoadResText(706), 0);
        return;
    }
    // Set after Play has succeeded, so a failed start leaves no box marked as playing.
    PlayingBox() = this;
    playing_ = clip;
    playingAt_ = TRichAnchor(historyView_->document(), position, 1);
    // The new icon carries the same record, so a click or the menu still recognises the clip as
    // the one in playing_.
    ReplaceRichObject(historyView_, playingAt_, ProgramDataFolder() + QStringLiteral("icon_chat_voice_playing.gif"),
                      clip);
}

void TChatBox::RestoreVoiceIcon()
{
    // The anchor is no longer valid once the icon has left the history, and then there is nothing
    // to put back. StopVoice calls this before it resets playing_, whose record goes with the
    // restored icon.
    if (playing_ && playingAt_.IsValid())
        ReplaceRichObject(historyView_, playingAt_, ProgramDataFolder() + QStringLiteral("icon_chat_voice_down.gif"),
                          playing_);
    playingAt_ = {};
}

void TChatBox::StopVoice()
{
    if (!playing_)
        return;
    RestoreVoiceIcon();
    playing_.reset();
    if (PlayingBox() == this) {
        PlayingBox() = nullptr;
        // The player is stopped only while it still plays for this box, so a clip started under
        // another id goes on.
        if (VoicePlayer().PlayingFor() == Id())
            VoicePlayer().Stop();
    }
}

void TChatBox::FileRowDownloadClick(int rowId)
{
    const TFileRowEntry* row = fileRows_->Entry(rowId);
    if (!row)
        return;
    // The same click cancels a running download: the thread is told to stop and let go, and the
    // row can be downloaded again.
    if (row->downloading) {
        if (const auto it = receives_.find(rowId); it != receives_.end()) {
            it->second->Cancel();
            receives_.erase(it);
        }
        fileRows_->SetDownloading(rowId, false);
        return;
    }
    // Copied, because the row and its file may disappear while the save dialog is open.
    const tagChatAttachment file = *row->file;
    const QPointer<TChatBox> alive(this);
    const QString offered = CleanDownloadName(file.filename);
    const QString target =
        Prompter().SaveFileName(this, TFileKind::Downloads, LoadResText(704), offered, SaveAsFilter(offered));
    if (!alive || target.isEmpty())
        return;
    if (QFileInfo::exists(target) && (ShowInfoBox(this, QString(), LoadResText(531), 1) != 1 || !alive))
        return;
    // The row may have gone while the user chose (a cancelled or finished transfer).
    row = fileRows_->Entry(rowId);
    // A download of this row may also have been started meanwhile; a second one would replace its
    // thread in receives_.
    if (!row || row->downloading)
        return;
    // The row id travels with the thread and comes back in its result, where WMRecvFileDone uses
    // it to find the row and the thread's entry.
    auto thread = std::make_shared<TRecvFileThread>(file.resid, target, file.filename, Id(), rowId);
    thread->SetProgress(fileRows_->ProgressSink(rowId));
    fileRows_->SetDownloading(rowId, true);
    receives_[rowId] = thread;
    thread->StartThread();
}

void TChatBox::WMRecvFileDone(WinMsgEvent& msg)
{
    const auto* result = msg.payload.Get<tagRecvFileResult>();
    if (!result)
        return;
    // Lets go of the finished thread, whether it succeeded or failed; an empty savePath in the
    // result is what marks failure.
    receives_.erase(result->rowId);
    // A saved file's row has done its work; a failed one stays to be tried again.
    if (!result->savePath.isEmpty())
        fileRows_->RemoveFileRow(result->rowId);
    else
        fileRows_->SetDownloading(result->rowId, false);
    // After the rows that came before it, also while the box is hidden.
    WriteRowsWhenShown();
    AppendFileReceivedLines(historyView_, result->fileName, result->savePath, 1, links_, true);
}

void TChatBox::PasteIntoSendBox()
{
    // Black is set before the paste for text that brings no colour, and again after it, so that
    // typing does not go on in a colour the pasted text brought along.
    if (!PlainPaste())
        inputEdit_->setTextColor(Qt::black);
    inputEdit_->paste();
    if (!PlainPaste())
        inputEdit_->setTextColor(Qt::black);
}

void TChatBox::dragEnterEvent(QDragEnterEvent* e)
{
    // Whether the urls are local files is decided at the drop, so a dragged web link is accepted
    // here and then sends nothing.
    if (acceptDrops() && e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TChatBox::dropEvent(QDropEvent* e)
{
    if (!acceptDrops())
        return;
    for (const QUrl& url : e->mimeData()->urls()) {
        // Folders and addresses that are not local are passed over; the files go out one by one in
        // the order of the drop.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            SendDroppedFile(url.toLocalFile());
    }
    e->acceptProposedAction();
}
