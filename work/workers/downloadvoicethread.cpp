/*
 * Fetches a voice message to disk, converts it, records its path and then posts it to the chat
 * box, all from a pool thread. The converter is one function shared by the downloads, so a mutex
 * guards both installing and reading it.
 */
#include "work/workers/downloadvoicethread.h"

#include "core/base/idfilename.h"
#include "core/base/log.h"
#include "core/data/tdm.h"
#include "core/store/messagestore.h"
#include "work/facades/transfer.h"

#include <QDir>

#include <exception>
#include <mutex>

namespace {

std::mutex g_converterLock;
AmrToWavConverter g_converter;

AmrToWavConverter Converter()
{
    // The lock covers only the copy; the conversion runs on the caller's copy, so downloads do not
    // wait for each other's.
    std::lock_guard lock(g_converterLock);
    return g_converter;
}

}  // namespace

void SetAmrToWavConverter(AmrToWavConverter converter)
{
    std::lock_guard lock(g_converterLock);
    g_converter = std::move(converter);
}

TDownloadVoiceThread::TDownloadVoiceThread(WinId chatBox, QString resid, int position, int length, int seconds,
                                           LoadTicket ticket)
    : chatBox_(chatBox), resid_(std::move(resid)), position_(position), length_(length), seconds_(seconds),
      ticket_(std::move(ticket))
{}

void TDownloadVoiceThread::Execute()
{
    // This early check only saves work; the one before the post decides.
    if (!ticket_.Current())
        return;
    const QString folder = g_DataFolder + QStringLiteral("chatvoice/");
    QDir().mkpath(folder);
    const QString base = folder + IdFileName(resid_);
    const QString amr = base + QStringLiteral(".amr");
    if (CtrlDownloadResToFile(resid_, QStringLiteral("0"), amr) != 200)
        return;
    // A recording that does not convert still gets its icon; playing it fails later.
    if (const AmrToWavConverter convert = Converter())
        convert(amr, base + QStringLiteral(".wav"));
    // A store that throws is logged here, so the chat box still gets its message.
    try {
        DbAttachSetPath(resid_, amr, 1);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("voice %1 not recorded: %2").arg(resid_, QString::fromLocal8Bit(e.what())));
    }
    // Check and post run on the main thread, where the page bumps its counter, so no reload can
    // slip between them.
    Synchronize([&] {
        if (ticket_.Current())
            PostWinMessage(chatBox_, winmsg::chatwnd::kVoiceDownloadedMsg, 0, 0,
                           WinPayload::Of(tagDownloadedVoice{resid_, position_, length_, seconds_, amr}));
    });
}
