#include "core/text/resourceguard.h"

#include "core/base/log.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>
#include <QThread>

namespace {

// A document asks again whenever its text changes; each source is logged once.
void LogRefusedSource(const QUrl& url)
{
    constexpr qsizetype kMostLogged = 256;
    static QMutex mutex;
    static QSet<QString> logged;
    const QString shown = url.toDisplayString().left(200);
    {
        const QMutexLocker lock(&mutex);
        if (logged.size() >= kMostLogged || logged.contains(shown))
            return;
        logged.insert(shown);
    }
    WriteLog(QStringLiteral("rich text resource refused: %1").arg(shown));
}

}  // namespace

bool IsOwnTextResource(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0)
        return true;
    return url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/"));
}

QVariant RefusedTextResource(int type, const QUrl& url)
{
    LogRefusedSource(url);
    if (type != QTextDocument::ImageResource)
        return QString();
    // A picture must not be empty: for an empty one the text layout reads the path itself.
    QImage empty(1, 1, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    const QCoreApplication* app = QCoreApplication::instance();
    // Text laid out on the GUI thread wants pixmaps and converts nothing else.
    if (app && QThread::currentThread() == app->thread())
        return QPixmap::fromImage(empty);
    return empty;
}
