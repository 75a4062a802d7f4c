// Received chat texts, login answers and the wire JSON writer. The writer's output must read
// back to a value that it writes to the same bytes again. The file names a text carries are
// shown bounded and saved cleaned.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QTextDocument>

#include "core/base/downloadname.h"
#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"
#include "core/text/outsidetext.h"
#include "message/chatjson.h"
#include "message/connactions.h"
#include "message/recvparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QString utf16 = QString::fromUtf8(text.data(), qsizetype(text.size()));
    GetChatContentText(utf16);
    for (const tagChatAttachment& file : ParseChatAttachments(utf16)) {
        const QString saved = CleanDownloadName(file.filename);
        if (saved.isEmpty() || saved.toUtf8().size() > 255 || saved.contains(QChar(0x202E)) || saved.contains(u'/'))
            abort();
        if (IsolatedName(file.filename).size() > kShownNameLimit + 2)
            abort();
        for (const QString& line : PlainToolTip(file.filename).split(u'\n'))
            if (line.size() > kToolTipLineLength && !Qt::mightBeRichText(line))
                abort();
    }
    TTcpBaseRecvParse::JsonGetString(utf16, "cardid");

    QByteArray sid;
    const QByteArrayView bytes(text.data(), qsizetype(text.size()));
    if (JudgeLoginAnswer(bytes, &sid) == LoginAnswer::Accepted && (size < 49 || sid.size() > 36))
        abort();

    Json::Value value;
    if (ParseJson(text, &value)) {
        const std::string once = WriteWireJson(value);
        Json::Value again;
        if (!ParseJson(once, &again))
            abort();
        if (WriteWireJson(again) != once)
            abort();
    }
    return 0;
}
