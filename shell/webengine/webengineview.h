#pragma once
#include "shell/web/webview.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;

// Where a navigation to `url` goes: the engine shows http, https, about, data and blob
// pages and carries the tesvari:// bridge; any other address leaves the page.
bool StaysInEngine(const QUrl& url);

// The page of a view: a navigation that leaves the page is refused and, from a link or a new
// window, handed to `openLink` once the engine's callback has returned; main-frame
// navigations go to the owner's hook, sub-frames pass (the scheme handler fails any
// tesvari:// request of theirs); JavaScript alert and confirm go to the owner; pop-ups load
// in the same view.
class TWebEnginePage final : public QWebEnginePage {
    Q_OBJECT
public:
    TWebEnginePage(QWebEngineProfile* profile, TWebViewHooks hooks, std::function<void(const QUrl&)> openLink,
                   QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    // A copy: the view's own hooks are gone before Qt frees this child page.
    TWebViewHooks hooks_;
    std::function<void(const QUrl&)> openLink_;
};

class TWebEngineView final : public QWebEngineView, public IWebView {
    Q_OBJECT
public:
    TWebEngineView(QWidget* parent, QWebEngineProfile* profile, TWebViewHooks hooks,
                   std::function<void(const QUrl&)> openLink);

    QWidget* Widget() override { return this; }
    void Load(const QString& address) override;
    void Reload() override;
    void Back() override;
    void Forward() override;
    void RunJavaScript(const QString& script) override;
    QString Address() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    TWebViewHooks hooks_;
};
