/*
 * Sends typed text and attachments to several recipients and waits for the answer to each message.
 * The attachment routes settle the recipients, get a file path and meet in UploadAndSendFile,
 * which uploads the file and passes its resource id to SendMessage. SendMessage branches on
 * SendMode into SendToCards or SendToGroup, and both fill a record and block in SendAndWait.
 * Dispatch ends that wait when the connection reports on the record held in waiting_. The frame
 * can be destroyed during a wait, so code after one must check its QPointer before touching
 * members.
 */
#include "chat/sendmany/fmsendmultmsg.h"

#include "chat/pictures/fmscreenshot.h"
#include "chat/pictures/frmwarnpiccompress.h"
#include "chat/pictures/sendpicture.h"
#include "chat/richtext/chatheader.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/emojiobjects.h"
#include "chat/sendmany/sendmanyrules.h"
#include "chat/voice/frmvoiceprogress.h"
#include "core/base/checkstr.h"
#include "core/base/globals.h"
#include "core/base/timeutil.h"
#include "core/seams/prompter.h"
#include "core/store/guidkey.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/recipienthooks.h"
#include "shell/prompter/filefilter.h"
#include "shell/richtext/richediturl.h"
#include "work/facades/chatconnection.h"
#include "work/operations/groupops.h"
#include "work/servertime.h"
#include "work/workers/tcpnewsendfilethread.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTextEdit>

// Sending: recipients, the message by whom it goes to, the wait for each answer, and attachments.

namespace {

constexpr int kSendMultMsgSubmittingText = 110;
constexpr int kFailedText = 147;
constexpr int kSendMultMsgSendFileText = 395;
constexpr int kNoRecipientsText = 547;
constexpr int kInvalidFileText = 555;
constexpr int kTooLargeText = 556;
constexpr int kSendFailedText = 558;
constexpr int kMissingFileText = 610;
constexpr int kSendMultMsgAllFilesText = 703;
constexpr int kChooseFileText = 705;
constexpr int kMinimiseText = 746;
constexpr int kUploadingText = 904;
constexpr int kNotSentText = 5200;

}  // namespace

// Settles an account typed in the picker but not yet taken. False (-1 from the picker) stops the
// send; 1 hands the account to AccountEntered first; other results, another mode or no picker let
// the send go on.
bool TfmSendMultMsg::TakeTypedAccount()
{
    if (SendMode != SendTo::Contacts || !picker_)
        return true;
    const int typed = picker_->CheckTypedAccount();
    if (typed == -1)
        return false;
    if (typed == 1)
        AccountEntered(0, picker_->GetTypedAccount());
    return true;
}

std::optional<QStringList> TfmSendMultMsg::GetRecipients()
{
    // This comes before the chips are read, since it may enter one more account.
    if (!TakeTypedAccount())
        return std::nullopt;
    std::optional<QStringList> ids = chips_ ? chips_->GetUserIds() : std::nullopt;
    // No chips, no value and an empty list all end in the same box, so callers just return on
    // nullopt.
    if (!ids || ids->isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kNoRecipientsText), 0);
        return std::nullopt;
    }
    return ids;
}

// Empties the input and returns its text, with emoji objects turned into text and the ends
// trimmed. Input of spaces alone is cleared too and comes back empty.
QString TfmSendMultMsg::TakeInputText()
{
    if (input_->document()->isEmpty())
        return {};
    const QString text = ReplaceEmojiObjects(input_).trimmed();
    input_->clear();
    return text;
}

void TfmSendMultMsg::SendInputText()
{
    if (const auto ids = GetRecipients())
        SendMessage(*ids, std::nullopt);
}

void TfmSendMultMsg::AppendSentLine(const QString& text, int style)
{
    AppendChatText(sentLog_, text + QStringLiteral("\r\n"), style, true);
}

// Sends the input's text, the attachment or both as one message. What ids means depends on
// SendMode: contacts, groups, or members of the group HeldGroupId.
void TfmSendMultMsg::SendMessage(const QStringList& ids, const std::optional<tagTcpJsonMsgattachfiles>& attachment)
{
    input_->setFocus();
    const QString text = TakeInputText();
    if (text.isEmpty() && !attachment)
        return;
    QList<tagTcpJsonMsgattachfiles> files;
    if (attachment)
        files << *attachment;
    const QString content = QString::fromUtf8(BuildChatContentJson(text, files, 0));
    // The time is taken before the send, so the log shows when sending began and not when the
    // answer came.
    const std::int64_t now = ServerNowMs();
    const QString header = OwnChatHeaderText(ChatTimeText(now, UnixMsToDateTime(now).date()));
    // Captures this and locals by reference: call it only inside this function, and after a wait
    // only once alive has been checked.
    auto logText = [this, &header, &text] {
        AppendSentLine(header, 0);
        if (!text.isEmpty())
            AppendChatMessageText(sentLog_, text, false, true);
    };

    const QPointer<TfmSendMultMsg> alive(this);
    if (SendMode == SendTo::Contacts) {
        QStringList failed;
        const bool ok = SendToCards(content, ids, failed);
        if (!alive)
            return;
        // In this mode the message is logged whatever the outcome, and failures are reported after
        // it.
        logText();
        if (attachment)
            AppendSentLine(LoadResText(kSendMultMsgSendFileText) + QStringLiteral(" :") + attachment->filename, 3);
        // Named failures take precedence; the general box is for a send that failed without naming
        // anyone.
        if (!failed.isEmpty())
            ShowFailures(failed, {});
        else if (!ok)
            ShowInfoBox(this, QString(), LoadResText(kSendFailedText), 0);
        sentLog_->show();
        ReloginIfSessionExpired();
        input_->setFocus();
        return;
    }
    if (SendMode == SendTo::Groups) {
        // Every group is reported: the ones that did not get it by name.
        QStringList failedNames;
        bool any = false;
        // Each group gets its own record, key and wait, one after the other, with the same
        // content. Of three groups where the second fails, the message is logged once and the box
        // names the second.
        for (const QString& id : ids) {
            const bool sent = SendToGroup(content, id, {});
            // The groups not yet sent to stay unsent when the frame went.
            if (!alive)
                return;
            if (sent)
                any = true;
            else
                failedNames << GroupName(id);
        }
        if (any)
            logText();
        if (!failedNames.isEmpty())
            ShowFailures({}, failedNames);
        return;
    }
    const bool sent = SendToGroup(content, HeldGroupId, ids);
    if (!alive)
        return;
    if (sent)
        logText();
    else
        ShowInfoBox(this, QString(), LoadResText(kSendFailedText), 0);
}

// Starts the send, blocks until an answer, a time-out or closing, and returns the final status, or
// kTcpMsgNotWritten when there is none.
std::int32_t TfmSendMultMsg::SendAndWait(const TcpSendMsgRecord& record, int sendKind)
{
    const QPointer<TfmSendMultMsg> alive(this);
    // The box and waiting_ are set before the send starts, so that Dispatch can match a report and
    // close the box as soon as one comes.
    sendBox_ = new TfrmShowInfo(this, WaitLimit::TimesOut);
    waiting_ = record;
    if (StartChatSend(record, sendKind, Id()))
        sendBox_->ShowWait(LoadResText(kSendMultMsgSubmittingText));
    // A frame closed during the wait leaves the message in the connection's waiting list: its
    // frame may be out, and only the answer stores a delivered message.
    if (!alive)
        return kTcpMsgNotWritten;
    delete sendBox_.data();
    // From here Dispatch ignores reports on this record, because waiting_ is empty.
    waiting_.reset();
    // The answer's handler took the record out first: its status is final. Otherwise the
    // wait ended without an answer and a late one finds nothing.
    if (TakeChatSend(record))
        return kTcpMsgNotWritten;
    return record->status;
}

// Sends one message to all contacts at once and adds those the answer names to failed. True needs
// a status of exactly 0, while SendToGroup takes any status that is not negative.
bool TfmSendMultMsg::SendToCards(const QString& content, const QStringList& ids, QStringList& failed)
{
    auto record = std::make_shared<tagNewTcpSendMsgParam>();
    record->window = Id();
    record->msgKey = NextMessageKey();
    record->recversJson = QString::fromUtf8(BuildStringArrayJson(ids));
    record->contentJson = content;
    record->status = kTcpMsgNotWritten;
    record->multiSend = 1;
    const std::int32_t status = SendAndWait(record, 0);
    // The reply texts count only with a final status; without an answer nobody is named and the
    // caller shows its general box.
    if (status != kTcpMsgNotWritten && record->replyTexts1)
        failed << *record->replyTexts1;
    return status == 0;
}

// Sends to one group. With memberIds empty, as in the Groups mode, the receivers' array is empty;
// otherwise it lists those members with type 0.
bool TfmSendMultMsg::SendToGroup(const QString& content, const QString& groupId, const QStringList& memberIds)
{
    QList<tagTcpJsonGroupRecversParam> receivers;
    for (const QString& id : memberIds)
        receivers.append({id, 0});
    auto record = std::make_shared<tagNewTcpSendMsgParam>();
    record->window = Id();
    record->msgKey = NextMessageKey();
    record->recversJson = QString::fromUtf8(BuildIdTypeArrayJson(receivers));
    record->contentJson = content;
    record->groupId = groupId;
    record->groupFlag = 0;
    record->status = kTcpMsgNotWritten;
    if (SendAndWait(record, 1) < 0)
        return false;
    // Emitted after the wait, when the record has its final status, and not for a failed send.
    emit GroupMessageSent(groupId, record->chatId);
    return true;
}

// Contacts come as ids and are named through the chips, groups come as names already; SendMessage
// fills one list and leaves the other empty.
void TfmSendMultMsg::ShowFailures(const QStringList& ids, const QStringList& groupNames)
{
    QStringList names = groupNames;
    for (const QString& id : ids)
        names << (chips_ ? chips_->GetUserName(id) : QString());
    ShowInfoBox(this, QString(), FailureText(LoadResText(kNotSentText), names), 0);
}

// Takes both report messages for itself, matched or not, and passes the others to the base class.
void TfmSendMultMsg::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::chatwnd::WM_TCPMSG_STATUS || msg.msg == winmsg::chatwnd::WM_TCPMSG_WRITTEN) {
        // Only the message being waited for ends the wait; reports of earlier ones are late.
        if (!waiting_ || msg.wParam != reinterpret_cast<qintptr>(waiting_.get()))
            return;
        // A written report with a non-zero lParam leaves the wait running; one with 0 ends it, as
        // a status report does.
        if (msg.msg == winmsg::chatwnd::WM_TCPMSG_WRITTEN && msg.lParam != 0)
            return;
        if (sendBox_)
            sendBox_->CloseReported();
        return;
    }
    TfmBaseP::Dispatch(msg);
}

void TfmSendMultMsg::ChooseFileToSend()
{
    // Recipients are settled before the file dialog, so nobody picks a file in vain, and this list
    // is used even if the chips change later.
    const auto ids = GetRecipients();
    if (!ids)
        return;
    const QString path = Prompter().OpenFileName(this, TFileKind::Documents, LoadResText(kChooseFileText),
                                                 LoadResText(kSendMultMsgAllFilesText));
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        ShowInfoBox(this, QString(), LoadResText(kInvalidFileText), 0);
        return;
    }
    UploadAndSendFile(path, *ids);
}

void TfmSendMultMsg::ChoosePictureToSend()
{
    const auto ids = GetRecipients();
    if (!ids)
        return;
    QString path = Prompter().OpenFileName(this, TFileKind::Pictures, QString(), PictureOpenFilter());
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        ShowInfoBox(this, QString(), LoadResText(kInvalidFileText), 0);
        return;
    }
    TSendPicture picture;
    picture.SetPath(path);
    // Closing the question must not send, so the answer starts as kSendNothing.
    int answer = TfrmWarnPicCompress::kSendNothing;
    {
        TfrmWarnPicCompress question(this);
        answer = question.exec();
    }
    if (answer == TfrmWarnPicCompress::kSendNothing)
        return;
    // A picture that cannot be compressed goes out as it is, even when compression was chosen.
    if (answer == TfrmWarnPicCompress::kCompress && picture.IsCompressible())
        path = picture.Compress();
    UploadAndSendFile(path, *ids);
}

void TfmSendMultMsg::RecordVoice()
{
    const auto ids = GetRecipients();
    if (!ids)
        return;
    QString amr;
    int result = 0;
    {
        TfrmVoiceProgress voice(this);
        result = voice.exec();
        // The path is read while the dialog still exists; it is used only after the dialog is
        // gone, and only for result 1.
        amr = voice.GetAmrFile();
    }
    if (result == 1)
        UploadAndSendFile(amr, *ids);
}

void TfmSendMultMsg::TakeScreenshot()
{
    QWidget* top = window();
    const bool minimise = ShowInfoBox(this, QString(), LoadResText(kMinimiseText), 2) == 1;
    if (minimise)
        top->showMinimized();
    QString path;
    {
        TfmScreenShot shot(nullptr);
        shot.exec();
        path = shot.ScreenshotPath();
    }
    // The window comes back before the path is looked at, so a cancelled shot restores it too.
    if (minimise) {
        top->showNormal();
        top->raise();
        top->activateWindow();
    }
    SendScreenshot(path);
}

// Turns the shot into a JPEG in the chat image folder and sends that. An empty path, from a shot
// that was given up, ends quietly.
void TfmSendMultMsg::SendScreenshot(const QString& path)
{
    if (path.isEmpty())
        return;
    const auto ids = GetRecipients();
    if (!ids)
        return;
    const QImage bitmap(path);
    // The pixels are in memory by now, so the shot's own file can go, readable or not.
    QFile::remove(path);
    if (bitmap.isNull()) {
        ShowInfoBox(this, QString(), LoadResText(kInvalidFileText), 0);
        return;
    }
    // The new GUID in the name keeps one shot from overwriting another.
    const QString jpeg = TSendPicture::ChatImageFolder() + NewGuidKey() + QStringLiteral("_3.jpg");
    if (!bitmap.save(jpeg, "JPG")) {
        ShowInfoBox(this, QString(), LoadResText(kFailedText), 0);
        return;
    }
    UploadAndSendFile(jpeg, *ids);
}

// Uploads the file, then sends it along with whatever text is in the input. A failure before
// SendMessage leaves that text where it is.
void TfmSendMultMsg::UploadAndSendFile(const QString& path, const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.isFile()) {
        ShowInfoBox(this, QString(), LoadResText(kMissingFileText), 0);
        return;
    }
    const qint64 size = info.size();
    // A file of exactly kMaxFileSize still passes.
    if (size > kMaxFileSize) {
        ShowInfoBox(this, QString(), LoadResText(kTooLargeText).replace(QStringLiteral("%d"), QStringLiteral("10")), 0);
        return;
    }
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        ShowInfoBox(this, QString(), LoadResText(kMissingFileText), 0);
        return;
    }
    auto record = std::make_shared<tagSubmitResource>();
    record->fileName = info.fileName();
    record->checkStr = StreamMd5Hex(*file);
    record->checkData1 = StreamCheckHead(*file);
    record->checkData2 = StreamCheckTail(*file);
    // The record shares ownership of the open file, so the stream outlives this function if the
    // upload still holds the record.
    record->stream = file;
    // Starts as a failure, so an upload that sets no result is not taken for a success.
    record->resultCode = -1;
    auto thread = GroupOps::UploadFile(record);
    WaitBoxRun run;
    run.text = LoadResText(kUploadingText) + QStringLiteral("\r\n") + record->fileName;
    run.progress = true;
    run.limit = WaitLimit::WhileRunning;
    run.prepare = [record](TfrmShowInfo& box) { record->progress = box.ProgressSink(); };
    if (!RunOperation(thread, run))
        return;  // the box was closed: the upload is abandoned, the input stays
    if (record->resultCode != 0)
        ShowInfoBox(this, QString(), LoadResText(kFailedText), 0);
    // Runs before the return below, so an expired session is dealt with after a failed upload too.
    ReloginIfSessionExpired(thread->ResultCode());
    // Success without a resource id gives nothing to attach, so no message is sent.
    if (record->resultCode != 0 || record->resultId.isEmpty())
        return;
    tagTcpJsonMsgattachfiles attachment;
    attachment.filename = record->fileName;
    attachment.resid = record->resultId;
    attachment.checkstr = record->checkStr;
    attachment.size = size;
    attachment.param = VoiceSeconds(record->fileName, size);
    attachment.localPath = path;
    SendMessage(ids, attachment);
}
