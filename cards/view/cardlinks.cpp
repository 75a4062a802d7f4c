/*
 * Builds a link from the text of a card field and has it opened. OpenCardItemLink chooses the
 * builder by the item's kind; an empty result from a builder ends the click with false before any
 * opener is called. Map links go to OpenBuiltLinkText together with the service's origin, the
 * other kinds to OpenSafeLink.
 */
#include "cards/view/cardlinks.h"

#include "card/cardvalues.h"
#include "card/itemkinds.h"
#include "core/net/serviceaddress.h"
#include "shell/links/safelink.h"

#include <QRegularExpression>

QString CardWebLink(const QString& text)
{
    const QString link = text.trimmed();
    if (link.isEmpty())
        return {};
    // A scheme is letters before ":"; "host:8080/..." has digits after it and is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    return scheme.match(link).hasMatch() ? link : QStringLiteral("http://") + link;
}

QString CardPhoneLink(const QString& scheme, const QString& text)
{
    // Only ASCII digits count, and separators drop out: "+12 (34) 56-78" with "tel" gives
    // "tel:+12345678". Text without any kept character gives no link, not a bare "tel:".
    QString number;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#')
            number += c;
    }
    return number.isEmpty() ? QString() : scheme + u':' + number;
}

QString CardMapLink(const QUrl& origin, const QString& address)
{
    if (origin.isEmpty() || address.isEmpty())
        return {};
    return origin.toString(QUrl::FullyEncoded) + QStringLiteral("/showMap4PC.html?address=") + UriEscape(address);
}

bool OpenCardItemLink(int kind, const QString& text)
{
    if (text.isEmpty())
        return false;
    QString link;
    switch (kind) {
    case kKindAddress: {
        // Read once, so the link is built from the same origin that is handed to the opener.
        const QUrl origin = ServiceWebOrigin();
        link = CardMapLink(origin, text);
        return !link.isEmpty() && OpenBuiltLinkText(link, origin);
    }
    case kKindEmail: link = BuildMailtoUrl({text}); break;
    case kKindWebsite: link = CardWebLink(text); break;
    case kKindTelephone: link = CardPhoneLink(QStringLiteral("tel"), text); break;
    case kKindFax: link = CardPhoneLink(QStringLiteral("fax"), text); break;
    default: return false;
    }
    return !link.isEmpty() && OpenSafeLink(link);
}
