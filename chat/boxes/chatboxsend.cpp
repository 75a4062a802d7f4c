// Sending from a chat box and the outcomes of its messages.
#include "chat/boxes/chatbox.h"

#include "chat/boxes/chatboxrules.h"
#include "chat/filerows/filerowlist.h"
#include "chat/pictures/fmscreenshot.h"
#include "chat/pictures/frmwarnpiccompress.h"
#include "chat/pictures/sendpicture.h"
#include "chat/richtext/chatheader.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/emojiobjects.h"
#include "chat/voice/frmvoiceprogress.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/picture/picture.h"
#include "core/seams/prompter.h"
#include "core/store/guidkey.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/prompter/filefilter.h"
#include "shell/richtext/richediturl.h"
#include "work/facades/chatconnection.h"
#include "work/servertime.h"
#include "work/workers/tcpnewsendfilethread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The service's -701: the user has no card of their own to send.
constexpr int kNoOwnCardText = 758;

// Blanks and control characters, line breaks included, at either end.
QString TrimControls(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // The second scan stops at `start`, so text made of nothing but blanks comes out empty instead
    // of with a negative length.
    while (start < end && (text[start].isSpace() || text[start].category() == QChar::Other_Control))
        ++start;
    while (end > start && (text[end - 1].isSpace() || text[end - 1].category() == QChar::Other_Control))
        --end;
    return text.mid(start, end - start);
}

const QColor kUnsavedColour{179, 38, 30};

QString IconPath(const char* name)
{
    return ProgramDataFolder() + QLatin1String(name);
}

}  // namespace

QString TChatBox::TakeInputText()
{
    if (inputEdit_->document()->isEmpty())
        return {};
    // Read before the clear below. Input of blanks alone is cleared too and comes back empty,
    // which SendInputText takes as nothing to send.
    const QString text = TrimControls(ReplaceEmojiObjects(inputEdit_));
    inputEdit_->clear();
    return text;
}

void TChatBox::SendInputText()
{
    const QString text = TakeInputText();
    if (!text.isEmpty())
        SendChatMessage(text, std::nullopt);
}

// Writes the message into the history with a waiting icon first, then hands it to sends_. The
// ticket that comes back ties the icon to the outcome, which WMTcpMsgStatus receives later.
void TChatBox::SendChatMessage(const QString& text, const std::optional<tagTcpJsonMsgattachfiles>& attachment)
{
    QString path = attachment ? attachment->localPath : QString();
    // A message sent goes below every row that came before it.
    WriteRowsWhenShown();
    const std::int64_t key = ServerNowMs();
    const QString time = HeaderTimeText(key, lastShown_, today_.At(Clock().NowMs()));
    // Moves on with each message, even one whose header shows no time. Messages sent at 0, 100 and
    // 200 seconds are each 100 seconds after the one before, so neither the second nor the third
    // shows a time.
    lastShown_ = key;

    AppendChatText(historyView_, OwnChatHeaderText(time) + QLatin1Char(' '), 0, true);
    // Appending an empty string writes nothing but gives the position the icon is about to take.
    // The anchor below covers that one character.
    const int iconAt = AppendChatText(historyView_, QString(), 0, true);
    InsertOleImage(historyView_, IconPath("icon_progress_waiting.gif"));
    AppendChatText(historyView_, QStringLiteral("\r\n"), 0, true);
    const TRichAnchor icon(historyView_->document(), iconAt, 1);
    AppendChatMessageText(historyView_, text, false, true);
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        if (IsImageFileName(QLatin1Char('.') + file.suffix())) {
            TSendPicture picture;
            picture.SetPath(path);
            // Without a copy the original path stays. Whichever path is left here is both shown in
            // the history and given to copies_.Plan, while `attachment` itself is passed on
            // unchanged.
            const QString copy = picture.MakeChatCopy();
            if (!copy.isEmpty())
                path = copy;
            AppendChatPicture(historyView_, path, true);
        } else if (file.suffix().toLower() == QStringLiteral("amr")) {
            AppendVoiceClip(historyView_, path, static_cast<int>(attachment->param), true);
        } else {
            AppendChatText(historyView_,
                           LoadResText(552).replace(QStringLiteral("%s"), IsolatedName(attachment->filename))
                               + QStringLiteral("\r\n"),
                           3, true);
        }
    }

    const TChatSendPipeline::Started sent = sends_.Send(copies_.Plan(key, text, attachment, path, iconAt));
    // Until the outcome arrives this entry also keeps the row in the history: DropOldestRows cuts
    // nothing from the first waiting icon on.
    sendIcons_[sent.ticket] = icon;
    // A copy with no result yet counts as stored here, so the message starts without the unsaved
    // mark.
    CopyWritten(*sent.record, icon, sent.copyStored.value_or(true));
}

// Brings the mark beside the icon in line with whether the message's copy is in the store. It runs
// after a send, a repeated send and a status, so a mark may or may not be there already.
void TChatBox::CopyWritten(const tagNewTcpSendMsgParam& record, const TRichAnchor& icon, bool stored)
{
    if (stored) {
        if (const auto mark = unsaved_.constFind(record.localChatId); mark != unsaved_.cend()) {
            // The anchor is no longer valid once its text has left the document; then there is
            // nothing to remove but the entry. The text goes first, because `mark` points into the
            // entry erased below.
            if (mark->IsValid())
                ReplaceRichText(historyView_, mark->Start(), mark->Length(), QString());
            unsaved_.erase(mark);
        }
        emit OwnMessageInStore(PeerId());
    } else {
        MarkUnsaved(record.localChatId, icon);
    }
    UpdateStoreNotice();
}

void TChatBox::MarkUnsaved(const QString& localChatId, const TRichAnchor& icon)
{
    // One mark for each message: a second refusal under the same id adds nothing, and without its
    // icon the mark has no place to go.
    if (unsaved_.contains(localChatId) || !icon.IsValid())
        return;
    const QString mark = LoadResText(5241);
    QTextDocument* doc = historyView_->document();
    // In the look of the header the icon sits in, in the failure's red.
    QTextCursor header(doc);
    // A cursor's charFormat is that of the character before it. At the icon's start that is the
    // header text; at its end it would be the image's own format.
    header.setPosition(icon.Start());
    QTextCharFormat format = header.charFormat();
    format.setForeground(kUnsavedColour);
    QTextCursor at(doc);
    at.setPosition(icon.End());
    // Kept before the insertion, which moves the cursor behind the new text.
    const int start = at.position();
    {
        TRichBatch batch(historyView_, false);
        at.insertText(mark, format);
    }
    unsaved_.insert(localChatId, TRichAnchor(doc, start, int(mark.size())));
}

void TChatBox::UpdateStoreNotice()
{
    // Waiting messages come before any other trouble: `trouble` is asked for only when nothing
    // waits. With neither, the notice is hidden and keeps its old text.
    const bool waiting = !unsaved_.isEmpty() || IncomingChatsHeld();
    const QString trouble = waiting ? QString() : IncomingChatsTrouble();
    if (waiting) {
        const QString reason = StoreRefusalReason();
        storeNotice_->setText(reason.isEmpty() ? LoadResText(5240)
                                               : LoadResText(5243).replace(QLatin1String("%s"), reason));
    } else if (!trouble.isEmpty()) {
        storeNotice_->setText(trouble);
    }
    storeNotice_->setVisible(waiting || !trouble.isEmpty());
}

void TChatBox::WriteFailedIcon(const TChatBoxRow& row, bool toEnd)
{
    const int iconAt = AppendChatText(historyView_, QString(), 0, toEnd);
    auto failed = std::make_shared<tagRedtPicParam>();
    failed->Kind = 2;
    // The message is rebuilt from the stored row so that SendAgain has something to send. The icon
    // and failedIcons_ share one record, because SendAgain finds the entry by comparing that
    // pointer.
    failed->Message = copies_.FromStored(row.date, row.remark, row.attachments, row.chatId);
    if (InsertOleImage(historyView_, IconPath("icon_msgbox_state_err.gif"), failed))
        failedIcons_.append({TRichAnchor(historyView_->document(), iconAt, 1), failed});
}

void TChatBox::OwnMessageStored(WinMsgEvent& msg)
{
    const auto localChatId = msg.payload.Take<QString>();
    const auto mark = unsaved_.constFind(localChatId);
    // An id without a mark changes nothing and sends no signal. For a marked one this does what
    // the stored branch of CopyWritten does.
    if (mark == unsaved_.cend())
        return;
    if (mark->IsValid())
        ReplaceRichText(historyView_, mark->Start(), mark->Length(), QString());
    unsaved_.erase(mark);
    UpdateStoreNotice();
    emit OwnMessageInStore(PeerId());
}

void TChatBox::WMTcpMsgWritten(WinMsgEvent& msg)
{
    sends_.Written(msg.payload.Take<TcpSendMsgRecord>(), msg.lParam);
}

// Ends the wait begun by SendChatMessage or SendAgain. The ticket leads to the icon, which becomes
// the success or the failure picture; other outcomes leave it waiting.
void TChatBox::WMTcpMsgStatus(WinMsgEvent& msg)
{
    const TChatSendPipeline::Settled settled = sends_.Status(msg.payload.Take<TcpSendMsgRecord>(), msg.lParam);
    if (settled.outcome != TChatSendPipeline::Outcome::Sent && settled.outcome != TChatSendPipeline::Outcome::Failed)
        return;
    const auto it = sendIcons_.find(settled.ticket);
    if (it == sendIcons_.end())
        return;
    // Copied out, since the erase destroys the entry and the anchor is needed below.
    const TRichAnchor icon = it->second;
    sendIcons_.erase(it);
    const TcpSendMsgRecord& record = settled.record;
    // A result for the copy settles the mark and the signal together. Only without one does
    // storedByReceiver count, and then the signal goes out alone.
    if (settled.copyStored)
        CopyWritten(*record, icon, *settled.copyStored);
    else if (settled.storedByReceiver)
        emit OwnMessageInStore(PeerId());
    if (settled.outcome == TChatSendPipeline::Outcome::Failed) {
        auto failed = std::make_shared<tagRedtPicParam>();
        failed->Kind = 2;
        failed->Message = record;
        ReplaceRichObject(historyView_, icon, IconPath("icon_msgbox_state_err.gif"), failed);
        // The same anchor now stands for the failure picture, and the record holds the message for
        // another try.
        failedIcons_.append({icon, failed});
    } else {
        if (!record->chatId.isEmpty())
            shownChatIds_.insert(record->chatId);
        ReplaceRichObject(historyView_, icon, IconPath("icon_msgbox_state_succ.gif"));
    }
    if (record->status != -701)
        return;
    // The box can be closed while the question is up, so `alive` is tested before OpenCardMaking
    // is touched.
    const QPointer<TChatBox> alive(this);
    if (ShowInfoBox(this, QString(), NothingText(kNoOwnCardText), 1) == 1 && alive && OpenCardMaking)
        OpenCardMaking();
}

void TChatBox::SendAgain(const RedtPicRecord& failed)
{
    const auto it =
        std::find_if(failedIcons_.begin(), failedIcons_.end(), [&](const FailedIcon& f) { return f.record == failed; });
    if (!failed || !failed->Message || it == failedIcons_.end())
        return;
    const TRichAnchor icon = it->icon;
    // Taken out before the message goes again, so a second call for the same icon finds no entry
    // and sends nothing. Another failure makes a new record in WMTcpMsgStatus.
    failedIcons_.erase(it);
    ReplaceRichObject(historyView_, icon, IconPath("icon_progress_waiting.gif"));
    const TChatSendPipeline::Started again = sends_.SendAgain(*failed->Message);
    sendIcons_[again.ticket] = icon;
    // Unlike in SendChatMessage, a missing result is not taken as stored: a mark from the first
    // try stays until something is known.
    if (again.copyStored)
        CopyWritten(*again.record, icon, *again.copyStored);
}

bool TChatBox::CheckSendSize(const QString& path)
{
    QFile file(path);
    // Opening the file shows that it can be read, which its size alone would not, and gives the
    // reason when it cannot.
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfoBox(this, QString(), file.errorString(), 0);
        return false;
    }
    // Exactly 10485760 bytes still pass; one more is refused. The "10" in the text is written out
    // by hand and has to change together with kMaxSendFileBytes.
    if (file.size() > kMaxSendFileBytes) {
        ShowInfoBox(this, QString(), LoadResText(556).replace(QStringLiteral("%d"), QStringLiteral("10")), 0);
        return false;
    }
    return true;
}

void TChatBox::SendFile(const QString& path)
{
    if (!CheckSendSize(path))
        return;
    ShowFileList();
    // The typed text travels with the upload and is written to the history only when
    // WMChatFileSent reports success.
    const QString text = TakeInputText();
    lastShown_ = ServerNowMs();
    UploadAttachment(path, text);
}

void TChatBox::SendPicture(const QString& path)
{
    if (!CheckSendSize(path))
        return;
    QString text;
    // The text is taken either here or after the answer, never both. When it is taken later,
    // `text` is still empty at a refusal and PutTextBack does nothing.
    if (TakesTextBeforePictureQuestion())
        text = TakeInputText();
    ShowFileList();
    TSendPicture picture;
    picture.SetPath(path);
    // On the heap: a box closed while the question is up takes the question with it.
    const QPointer<TChatBox> alive(this);
    QPointer<TfrmWarnPicCompress> question = new TfrmWarnPicCompress(this);
    const int answer = question->exec();
    // If the box went, it deleted the question as its child and the pointer is null, which delete
    // accepts.
    delete question.data();
    if (!alive)
        return;
    if (answer == TfrmWarnPicCompress::kSendNothing) {
        // The typed text stays where the user can still send it.
        PutTextBack(text);
        return;
    }
    QString sent = path;
    // Any other answer, or a picture that cannot be compressed, sends the file as it is.
    if (answer == TfrmWarnPicCompress::kCompress && picture.IsCompressible())
        sent = picture.Compress();
    if (!TakesTextBeforePictureQuestion())
        text = TakeInputText();
    UploadAttachment(sent, text);
}

void TChatBox::SendScreenshot(const QString& capturePath)
{
    if (capturePath.isEmpty())
        return;
    const QString target = TSendPicture::ChatImageFolder() + NewGuidKey() + QStringLiteral("_3.jpg");
    const QImage capture(capturePath);
    // The image is in memory by now, so the capture file goes whether or not the JPEG can be
    // saved.
    QFile::remove(capturePath);
    if (capture.isNull() || !capture.save(target, "JPG")) {
        WriteLog(QStringLiteral("chat box: the screenshot could not be kept"));
        return;
    }
    SendFile(target);
}

void TChatBox::SendDroppedFile(const QString& path)
{
    // A dropped picture takes this way too, without the compression question of SendPicture.
    SendFile(path);
}

void TChatBox::UploadAttachment(const QString& path, const QString& text)
{
    auto request = std::make_shared<tagSendFileParam>();
    request->path = path;
    request->text2 = text;
    auto thread = std::make_shared<TTcpNewSendFileThread>();
    thread->SetRecord(request);
    thread->SetMessageNumber(winmsg::chatwnd::WM_SENDFILE_DONE);
    thread->SetReplyWindow(Id());
    thread->SetOp(UploadKind());
    const int rowId = fileRows_->AddUploadRow(QFileInfo(path).fileName(), ServerNowMs());
    thread->SetProgress(fileRows_->ProgressSink(rowId));
    // Entered before the thread is resumed, so that its done message finds the upload. The key is
    // the request's address, which stays valid because the message carries the shared request
    // back.
    uploads_[request.get()] = {rowId, thread, false};
    thread->Resume();
}

void TChatBox::UploadRowCancelClick(int rowId)
{
    for (auto& [record, upload] : uploads_) {
        if (upload.rowId != rowId || upload.cancelled)
            continue;
        // The entry stays, only flagged, until the thread's done message arrives; WMChatFileSent
        // then erases it and gives the text back. A second click on the row skips it.
        upload.cancelled = true;
        if (auto thread = upload.thread.lock())
            thread->Cancel();
        fileRows_->RemoveFileRow(rowId);
        return;
    }
}

void TChatBox::WMChatFileSent(WinMsgEvent& msg)
{
    const auto request = msg.payload.Take<std::shared_ptr<tagSendFileParam>>();
    const auto it = request ? uploads_.find(request.get()) : uploads_.end();
    if (it == uploads_.end())
        return;
    const Upload upload = it->second;
    uploads_.erase(it);
    fileRows_->RemoveFileRow(upload.rowId);
    // Tested before the result: an upload that finished in spite of the cancel is not sent.
    if (upload.cancelled) {
        PutTextBack(request->text2);
        return;
    }
    if (request->result == 1 && request->attachment) {
        SendChatMessage(request->text2, request->attachment);
        return;
    }
    PutTextBack(request->text2);
    ShowInfoBox(this, QString(), LoadResText(903), 0);
}

void TChatBox::PutTextBack(const QString& text)
{
    // Text typed since the upload began takes precedence; the old text returns only to an empty
    // input.
    if (!text.isEmpty() && inputEdit_->document()->isEmpty())
        inputEdit_->setPlainText(text);
}

void TChatBox::ChooseFileToSend()
{
    const QPointer<TChatBox> alive(this);
    const QString path = Prompter().OpenFileName(this, TFileKind::Documents, LoadResText(705), LoadResText(703));
    if (!alive || path.isEmpty())
        return;
    // A folder or a name with no file behind it is refused here, before SendFile opens it.
    if (QFileInfo(path).isFile())
        SendFile(path);
    else
        ShowInfoBox(this, QString(), LoadResText(555), 0);
}

void TChatBox::ChoosePictureToSend()
{
    const QPointer<TChatBox> alive(this);
    const QString path = Prompter().OpenFileName(this, TFileKind::Pictures, LoadResText(732), PictureOpenFilter());
    if (!alive || path.isEmpty())
        return;
    // As in ChooseFileToSend, but the file goes through SendPicture and its compression question.
    if (QFileInfo(path).isFile())
        SendPicture(path);
    else
        ShowInfoBox(this, QString(), LoadResText(555), 0);
}

void TChatBox::RecordVoice()
{
    const QPointer<TChatBox> alive(this);
    QPointer<TfrmVoiceProgress> recorder = new TfrmVoiceProgress(this);
    // Read before exec, because a box that closes meanwhile takes the recorder with it and the
    // path is still needed to remove the clips.
    const QString base = recorder->BasePath();
    recorder->exec();
    if (!alive) {
        // Nobody sends a clip recorded for a box that went; a conversion still running removes
        // its own result when it finds the recorder gone.
        QFile::remove(base + QStringLiteral(".wav"));
        QFile::remove(base + QStringLiteral(".amr"));
        return;
    }
    // Fetched before the recorder is deleted. Any result but 1 leaves it empty, and nothing is
    // sent.
    const QString amr = recorder->ConvertResult() == 1 ? recorder->GetAmrFile() : QString();
    delete recorder.data();
    if (!amr.isEmpty())
        SendFile(amr);
}

void TChatBox::TakeScreenshot()
{
    const QPointer<TChatBox> alive(this);
    // Kept here: the main window comes back even when the box went while the user chose.
    const std::function<void(bool)> hideMain = HideMainWindow;
    const bool hide = ShowInfoBox(this, LoadResText(745), LoadResText(746), 2) == 1;
    if (!alive)
        return;
    if (hide && hideMain)
        hideMain(true);
    // No owner: the main window that holds the box may be hidden while it is up.
    TfmScreenShot shot;
    shot.exec();
    const QString path = shot.ScreenshotPath();
    // Comes before the test of `alive`, or a box closed during the capture would leave the main
    // window hidden.
    if (hide && hideMain)
        hideMain(false);
    if (!alive) {
        // SendScreenshot would have removed the capture; with the box gone it has to happen here.
        if (!path.isEmpty())
            QFile::remove(path);
        return;
    }
    SendScreenshot(path);
}
