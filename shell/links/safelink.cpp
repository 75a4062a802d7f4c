/*
 * Turns link text into a URL of a few permitted schemes and passes only that to the desktop
 * opener. SafeLinkUrl trims the text, splits off the scheme and lets one helper per kind check or
 * rebuild the rest; an empty QUrl is the refusal that both OpenSafeLink overloads test for.
 * BuildMailtoUrl shares its address check and encoding with the incoming mailto path, while
 * OpenBuiltLinkText compares the text with a given origin and passes it on unrebuilt.
 */
#include "shell/links/safelink.h"

#include "core/base/log.h"
#include "core/seams/opener.h"

#include <QRegularExpression>

namespace {

QUrl WebUrl(const QString& text)
{
    // Strict mode rejects malformed text instead of repairing it; the host test then drops an
    // address that names no server.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

// A plain addr-spec: a dot-atom before the at sign, dotted host labels after it.
bool IsMailAddress(const QString& address)
{
    // A host label has 1 to 63 characters (1 + up to 61 + 1) and no hyphen at either end. A host
    // of one label, without a dot, passes too.
    static const QRegularExpression form(
        QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
                       R"(@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
                       R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
    const qsizetype at = address.lastIndexOf(u'@');
    return address.size() <= 254 && at > 0 && at <= 64 && form.match(address).hasMatch();
}

QString EncodedAddress(const QString& address)
{
    // The local part may hold "?" or "#", which would start a query or fragment if left unencoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
}

QUrl MailUrl(const QString& rest)
{
    qsizetype end = rest.size();
    for (const QChar stop : {u'?', u'#'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    QStringList encoded;
    for (const QString& part : rest.left(end).split(u',')) {
        // Decoded only after the split, so an encoded comma (%2C) stays inside its part and fails
        // the check instead of adding a recipient.
        const QString decoded = QUrl::fromPercentEncoding(part.toUtf8());
        // One bad address refuses the whole link, as does the empty part left by a trailing comma.
        if (!IsMailAddress(decoded))
            return {};
        encoded << EncodedAddress(decoded);
    }
    return QUrl::fromEncoded(("mailto:" + encoded.join(u',')).toLatin1(), QUrl::StrictMode);
}

QUrl PhoneUrl(const QString& scheme, const QString& rest)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s().-])"));
    static const QRegularExpression number(QStringLiteral(R"(^\+?[0-9*#]{1,32}$)"));
    // Decoding comes first: "%2B49%20(30)%201" becomes "+49 (30) 1", then "+49301", and only that
    // is checked.
    QString digits = QUrl::fromPercentEncoding(rest.toUtf8());
    digits.remove(separators);
    if (!number.match(digits).hasMatch())
        return {};
    // "#" would start a fragment.
    digits.replace(u'#', QLatin1StringView("%23"));
    return QUrl::fromEncoded((scheme + u':' + digits).toLatin1(), QUrl::StrictMode);
}

}  // namespace

QUrl SafeLinkUrl(const QString& text)
{
    QString link = text.trimmed();
    if (link.startsWith(QLatin1StringView("www."), Qt::CaseInsensitive))
        link.prepend(QLatin1StringView("http://"));
    const qsizetype colon = link.indexOf(u':');
    if (colon <= 0)
        return {};
    const QString scheme = link.left(colon).toLower();
    const QString rest = link.mid(colon + 1);
    if (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https"))
        return rest.startsWith(QLatin1StringView("//")) ? WebUrl(link) : QUrl();
    if (scheme == QLatin1StringView("mailto"))
        return MailUrl(rest);
    if (scheme == QLatin1StringView("tel") || scheme == QLatin1StringView("fax"))
        return PhoneUrl(scheme, rest);
    return {};
}

bool OpenSafeLink(const QString& text)
{
    const QUrl url = SafeLinkUrl(text);
    if (url.isEmpty()) {
        WriteLog(QStringLiteral("OpenSafeLink: refused a link: %1").arg(text.left(200)));
        return false;
    }
    return DesktopOpener().OpenUrl(url);
}

void OpenSafeLink(const QString& text, std::function<void()> failed)
{
    const QUrl url = SafeLinkUrl(text);
    // A refused link is not a failure to tell the user of: it was never meant to open.
    if (url.isEmpty()) {
        WriteLog(QStringLiteral("OpenSafeLink: refused a link: %1").arg(text.left(200)));
        return;
    }
    DesktopOpener().OpenUrlOrReport(url, std::move(failed));
}

QString BuildMailtoUrl(const QStringList& addresses)
{
    QStringList encoded;
    for (const QString& address : addresses) {
        const QString trimmed = address.trimmed();
        // Unlike in MailUrl, a bad address here costs only itself.
        if (IsMailAddress(trimmed))
            encoded << EncodedAddress(trimmed);
        else
            WriteLog(QStringLiteral("BuildMailtoUrl: left out an address: %1").arg(trimmed.left(200)));
    }
    return encoded.isEmpty() ? QString() : QStringLiteral("mailto:") + encoded.join(u',');
}

bool OpenBuiltLinkText(const QString& text, const QUrl& origin)
{
    const QString scheme = origin.scheme().toLower();
    const bool web = scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https");
    // The text must start with exactly this origin and a path, so its host cannot differ.
    const QString prefix =
        origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .toString(QUrl::FullyEncoded)
        + u'/';
    // The slash that ends the prefix keeps a longer host, such as "a.example.net" against
    // "a.example", from matching.
    if (!web || origin.host().isEmpty() || !text.startsWith(prefix, Qt::CaseInsensitive)) {
        WriteLog(QStringLiteral("OpenBuiltLinkText: refused a link: %1").arg(text.left(200)));
        return false;
    }
    return DesktopOpener().OpenLinkText(text);
}
