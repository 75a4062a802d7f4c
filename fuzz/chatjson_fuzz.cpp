// Received chat texts, login answers and the wire JSON writer. The writer's output must read
// back to a value that it writes to the same bytes again. The file names a text carries are
// shown bounded and saved cleaned.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>

#include "core/base/downloadname.h"
#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"
#include "core/text/outsidetext.h"
#include "message/chatjson.h"
#include "message/connactions.h"
#include "message/recvparse.h"

namespace {

// The lines of a tool tip as it shows: a tip handed over as rich text is the plain text with its
// paragraph, its line breaks and its characters as entities, each entity one character.
QStringList ShownLines(QString tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip.split(u'\n');
    static const QRegularExpression markup(QStringLiteral("</?p>|<br ?/?>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|[a-z]+);"));
    return tip.remove(markup).replace(entity, QStringLiteral("_")).split(u'\n');
}

}  // namespace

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
        const QString tip = PlainToolTip(file.filename);
        for (const QString& line : ShownLines(tip))
            if (line.size() > kToolTipLineLength)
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
