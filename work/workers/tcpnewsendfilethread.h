#pragma once
#include "message/chatjson.h"
#include "work/threadbase.h"
#include "work/threads/progressrelay.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

// What the chat box hands the file send thread and gets back with WM_SENDFILE_DONE (1035).
struct tagSendFileParam {
    QString path;                                        // the full path of the file to send
    QString text2;                                       // the chat box's own, not used here
    std::optional<tagTcpJsonMsgattachfiles> attachment;  // set on success
    int result = 0;                                      // 1 sent (or already held), 0 failed
};

// The play length in whole seconds of an ".amr" file of `size` bytes (6-byte header, one
// 32-byte frame per 20 ms), rounded; 0 for any other file.
std::int64_t VoiceSeconds(const QString& fileName, std::int64_t size);

// Uploads one file the user sends in a chat before the message that refers to it goes out,
// then posts 1035 to the chat box (wParam the record's address, lParam op: 0 person chat,
// 1 group chat, payload a share of the record). It always reports, also when the file cannot
// be opened. The file is read from disk as it is sent, never held whole in memory.
class TTcpNewSendFileThread final : public TThreadBaseP {
public:
    TTcpNewSendFileThread();
    // Moves the progress entry of the chat box (may be empty); called on this thread, so it
    // must hand the moves to the box by queued signal, as the box's progress sink does.
    void SetProgress(TransferProgress progress) { progress_ = std::move(progress); }
    // Any thread: abandons the upload (the upload row's cancel link, its box closing), its
    // announcement as well as its bytes; the thread then reports a failed send.
    void Cancel() { cancel_ = true; }

protected:
    void Execute() override;

private:
    bool Upload(tagSendFileParam& record);

    TransferProgress progress_;
    std::atomic<bool> cancel_{false};
};
