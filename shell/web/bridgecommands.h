#pragma once
#include <QByteArray>
#include <QString>

// The tesvari:// link scheme through which the product pages ask the client for something,
// and the statements that answer them.

enum class TBridgeCommand {
    None,  // not a tesvari:// address: the browser navigates normally
    GetCards,
    LoadingStart,
    LoadingEnd,
    SubmitComplete,
    WebviewReload,
    UserChat,
    GetManuDate,
    GetImage,
    UploadComplete,
    PublishCardId,
    SubmitClose,
    GetLocation,
    Other,  // any other tesvari:// address: logged
};

// The command an address names: case-sensitive prefixes tried in a fixed order, the first
// match winning, so "tesvari://webview/reloadall" is WebviewReload.
TBridgeCommand BridgeCommandOf(const QString& address);

// What the offer list does with an address: 0 navigate, 1 cancel quietly (loading markers),
// 2 hand to the owner (an "openlink=true" link), 3 cancel and log (another tesvari:// address).
int WebClientLinkKind(const QString& address);

// `text` as the inside of a single-quoted JavaScript string literal: backslash, quote, line
// breaks and the Unicode line and paragraph separators escaped, so the page's string equals
// `text` and nothing in it can end the literal.
QString JsStringText(const QString& text);

// The answers, one statement each; the inserted texts pass through JsStringText.
QString GetCardsAnswer(const QString& cardsJson);
QString ManuDateAnswer(const QString& date);
QString ImageAnswer(const QString& base64);

// The bytes a page gets for a picture file: JPEG up to 102400 bytes, GIF and PNG unchanged; a
// larger JPEG re-encoded; a BMP converted to JPEG. Empty for anything else (no answer).
QByteArray PageImageBytes(const QByteArray& file);
inline constexpr qsizetype kPageJpegLimit = 102400;

// The caption a page title gets: "" for a title holding "http" or `serviceDomain`.
QString PageCaption(const QString& title, const QString& serviceDomain);
