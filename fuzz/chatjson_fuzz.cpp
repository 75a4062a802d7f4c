// Received chat texts, login answers and the wire JSON writer. The writer's output must read
// back to a value that it writes to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"
#include "message/chatjson.h"
#include "message/connactions.h"
#include "message/recvparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QString utf16 = QString::fromUtf8(text.data(), qsizetype(text.size()));
    GetChatContentText(utf16);
    ParseChatAttachments(utf16);
    TTcpBaseRecvParse::JsonGetString(utf16, "cardid");

    QByteArray sid;
    const QByteArrayView bytes(text.data(), qsizetype(text.size()));
    if (JudgeLoginAnswer(bytes, &sid) == LoginAnswer::Accepted && (size < 49 || sid.size() > 36)) abort();

    Json::Value value;
    if (ParseJson(text, &value)) {
        const std::string once = WriteWireJson(value);
        Json::Value again;
        if (!ParseJson(once, &again)) abort();
        if (WriteWireJson(again) != once) abort();
    }
    return 0;
}
