#pragma once
#include "shell/web/webview.h"
#include "shell/webengine/framerequests.h"

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;

// Where a navigation to `url` goes: the engine shows http, https, about, data and blob
// pages and carries the tesvari:// bridge; any other address leaves the page.
bool StaysInEngine(const QUrl& url);

// The page of a view: a navigation that leaves the page is refused and, from a link or a new
// window, handed to `openLink` once the engine's callback has returned; main-frame
// navigations go to the owner's hook. A tesvari:// navigation of the main frame is let start
// and reaches the hook from the scheme handler, with the origin of the frame that asked;
// a sub-frame's is refused. JavaScript alert and confirm go to the owner, one at a time and
// only two until the user acts on the page again; pop-ups load in the same view, when the
// frame that opened them is of the page's own origin.
class TWebEnginePage final : public QWebEnginePage {
    Q_OBJECT
public:
    TWebEnginePage(QWebEngineProfile* profile, TPageShared& shared, TWebViewHooks hooks, QObject* parent);

    // The scheme handler's half of a bridge navigation: `initiator` is the origin of the frame
    // that started it.
    void RunBridge(const QUrl& url, const QUrl& initiator);
    // The user clicked or typed in the page.
    void NoteUserInput();
    // True shortly after the user clicked or typed in the page.
    bool HasUserGesture() const;
    // Runs `show` as the page's one dialog; false, without running it, while another of the
    // page's dialogs is up or when the page has had its dialogs since the user last acted on it.
    bool RunDialog(const std::function<void()>& show);
    // The origin of the frame that asked for `url` most recently, as far as it is known.
    QString RequesterOf(const QUrl& url) const;
    // Its view has gone: from now on the page runs nothing, asks nothing and opens nothing,
    // and the module keeps it until the profile goes (retiredpages.h).
    void Retire();
    // True once its view has gone: what it asked for before is refused.
    bool Retired() const { return retired_; }

    // The dialogs a page may open in a row without the user acting on it in between.
    static constexpr int kDialogsWithoutInput = 2;
    // How long after a click or a key a command still counts as the user's.
    static constexpr int kGestureMs = 5000;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    TPageShared& shared_;
    // A copy, emptied when the view goes: its functions reach the view's owner.
    TWebViewHooks hooks_;
    TRequesterLog requesters_;
    QElapsedTimer lastInput_;
    int dialogsSinceInput_ = 0;
    bool dialogUp_ = false;
    bool dialogsRefusedNoted_ = false;
    bool retired_ = false;
};

class TWebEngineView final : public QWebEngineView, public IWebView {
    Q_OBJECT
public:
    TWebEngineView(QWidget* parent, QWebEngineProfile* profile, TPageShared& shared, TWebViewHooks hooks);
    ~TWebEngineView() override;

    QWidget* Widget() override { return this; }
    void Load(const QString& address) override;
    void Reload() override;
    void Back() override;
    void Forward() override;
    void RunJavaScript(const QString& script) override;
    QString Address() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* e) override;

private:
    TWebViewHooks hooks_;
    TWebEnginePage* page_;
};
