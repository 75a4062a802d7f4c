#include "shell/links/safelink.h"

#include "core/base/log.h"
#include "core/seams/opener.h"

#include <QRegularExpression>

namespace {

QUrl WebUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

QUrl MailUrl(const QString& rest)
{
    // Local part: the unquoted characters mail addresses allow; domain: dotted labels.
    static const QRegularExpression address(QStringLiteral(
        R"(^[A-Za-z0-9.!#$%&'*+/=^_`{|}~-]{1,64}@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
        R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
    qsizetype end = rest.size();
    for (const QChar stop : {u'?', u'#'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QString decoded = QUrl::fromPercentEncoding(rest.left(end).toUtf8());
    if (decoded.size() > 254 || !address.match(decoded).hasMatch())
        return {};
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(decoded, "@"), QUrl::StrictMode);
}

QUrl PhoneUrl(const QString& scheme, const QString& rest)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s().-])"));
    static const QRegularExpression number(QStringLiteral(R"(^\+?[0-9]{1,32}$)"));
    QString digits = QUrl::fromPercentEncoding(rest.toUtf8());
    digits.remove(separators);
    if (!number.match(digits).hasMatch())
        return {};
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
