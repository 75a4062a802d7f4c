#include "shell/web/bridgecommands.h"

#include "core/base/textutil.h"
#include "core/picture/imagetype.h"

#include <QBuffer>
#include <QImage>

#include <array>
#include <utility>

namespace {

// The first match wins, so the bare scheme must stay last: it is a prefix of every other entry and
// would hide those placed after it.
const std::array<std::pair<const char*, TBridgeCommand>, 13> kPrefixes{{
    {"tesvari://card/getcards", TBridgeCommand::GetCards},
    {"tesvari://native/loading/start", TBridgeCommand::LoadingStart},
    {"tesvari://native/loading/end", TBridgeCommand::LoadingEnd},
    {"tesvari://product/submit/complete", TBridgeCommand::SubmitComplete},
    {"tesvari://webview/reload", TBridgeCommand::WebviewReload},
    {"tesvari://user/chat", TBridgeCommand::UserChat},
    {"tesvari://native/getmanudate", TBridgeCommand::GetManuDate},
    {"tesvari://native/getimage", TBridgeCommand::GetImage},
    {"tesvari://uploadfile/complete", TBridgeCommand::UploadComplete},
    {"tesvari://native/publishcardid", TBridgeCommand::PublishCardId},
    {"tesvari://product/submit/close", TBridgeCommand::SubmitClose},
    {"tesvari://native/getlocation", TBridgeCommand::GetLocation},
    {"tesvari://", TBridgeCommand::Other},
}};

// Empty when the file cannot be decoded or the picture cannot be encoded.
QByteArray AsJpeg(const QByteArray& file)
{
    QImage image;
    if (!image.loadFromData(file))
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return {};
    return out;
}

}  // namespace

TBridgeCommand BridgeCommandOf(const QString& address)
{
    for (const auto& [prefix, command] : kPrefixes) {
        if (StartsWithText(address, QString::fromLatin1(prefix)))
            return command;
    }
    return TBridgeCommand::None;
}

int WebClientLinkKind(const QString& address)
{
    if (StartsWithText(address, QStringLiteral("tesvari://native/loading/start"))
        || StartsWithText(address, QStringLiteral("tesvari://native/loading/end")))
        return 1;
    if (address.contains(QLatin1String("openlink=true")))
        return 2;
    if (StartsWithText(address, QStringLiteral("tesvari://")))
        return 3;
    return 0;
}

QString JsStringText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Each source character is looked at once, so the added backslashes are not escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString GetCardsAnswer(const QString& cardsJson)
{
    return "onTesvariResult('getcards', '" + JsStringText(cardsJson) + "', 0);";
}

QString ManuDateAnswer(const QString& date)
{
    return "onTesvariResult('getmanudate','{\"manudate\":\"" + JsStringText(date) + "\"}',0);";
}

QString ImageAnswer(const QString& base64)
{
    // Escaping covers the JavaScript literal only; the JSON inside needs none, as the base64
    // alphabet has no quote or backslash.
    return "onTesvariResult('getimage','{\"src\":\"" + JsStringText(base64) + "\"}',0);";
}

QByteArray PageImageBytes(const QByteArray& file)
{
    switch (DetectImageType(file)) {
    // Exactly 102400 bytes still pass unchanged; 102401 are encoded again.
    case kImageJpeg: return file.size() <= kPageJpegLimit ? file : AsJpeg(file);
    case kImageBmp: return AsJpeg(file);
    case kImageGif:
    case kImagePng: return file;
    default: return {};
    }
}

QString PageCaption(const QString& title, const QString& serviceDomain)
{
    // Every string contains the empty string, so without the isEmpty test an unknown domain would
    // blank every title.
    if (title.contains(QLatin1String("http")) || (!serviceDomain.isEmpty() && title.contains(serviceDomain)))
        return {};
    return title;
}
