#pragma once
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>
#include <utility>

class QWebEnginePage;

// "scheme://host:port" of `url`; for a blob: address the origin of the page that made it.
// Empty for an address without one (data:, about:, an opaque origin).
QString OriginOf(const QUrl& url);

// Hands every request of a page to a function: the engine tells it which frame's origin
// started the request, which the page's navigation check never learns.
class TRequestWatcher final : public QWebEngineUrlRequestInterceptor {
public:
    TRequestWatcher(std::function<void(QWebEngineUrlRequestInfo&)> watch, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), watch_(std::move(watch))
    {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override { watch_(info); }

private:
    std::function<void(QWebEngineUrlRequestInfo&)> watch_;
};

// The tesvari:// navigations that pages let start, until the scheme handler, which sees the
// origin of the frame that asked, takes them up: oldest first for one address.
class TBridgeRouter {
public:
    struct TWaiting {
        QUrl url;
        // The page whose owner runs the command.
        QPointer<QWebEnginePage> page;
        // A pop-up that carries the navigation for `page`, to be freed once it is taken up.
        QPointer<QWebEnginePage> carrier;
    };
    void Expect(const QUrl& url, QWebEnginePage* page, QWebEnginePage* carrier = nullptr);
    // The oldest navigation to `url` waiting; an empty one when none is.
    TWaiting Take(const QUrl& url);

private:
    static constexpr int kMaxWaiting = 32;
    QList<TWaiting> waiting_;
};

// The origins that started a page's recent requests, by address, so that a download can be
// judged by the frame that asked for it.
class TRequesterLog {
public:
    void Note(const QUrl& url, const QUrl& initiator);
    // The origin that last asked for `url`; empty when none is known.
    QString RequesterOf(const QUrl& url) const;

private:
    static constexpr int kKept = 64;
    QList<std::pair<QUrl, QString>> recent_;
};

// What the module's pages share: the bridge's waiting navigations, the program's opener for
// addresses that leave the engine, its log, and the owner of the pages whose view has gone.
struct TPageShared {
    TBridgeRouter bridge;
    std::function<void(const QUrl&)> openLink;
    std::function<void(const QString&)> log;
    QObject* retired = nullptr;
};
