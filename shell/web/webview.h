#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The browser view the web areas use, behind an interface: the real one lives in the web
// module (loaded at run time, so the program itself never links the browser engine); tests
// use a recording one.
//
// A view belongs to the widget it was made for; its owner deletes Widget() to end it.
class IWebView {
public:
    virtual ~IWebView() = default;
    virtual QWidget* Widget() = 0;
    virtual void Load(const QString& address) = 0;
    virtual void Reload() = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    // Runs one statement in the page's main frame; the result is not awaited.
    virtual void RunJavaScript(const QString& script) = 0;
    // The address of the page shown (the main frame's), empty before the first load.
    virtual QString Address() const = 0;
};

// What a view reports to its owner. Every member may be left empty.
struct TWebViewHooks {
    // A navigation of the main frame to `target` (fully encoded); true cancels it. `requester`
    // is the address of the page shown, or for a tesvari:// address the origin of the frame
    // that asked, which may be a frame of another origin inside the page (a tesvari://
    // navigation never loads, whatever the answer). `userGesture`: the user clicked or typed
    // in the view just before. Called inside the engine's navigation callback: it must decide
    // at once and defer any work that could open a window or run a local event loop.
    std::function<bool(const QString& target, const QString& requester, bool userGesture)> navigation;
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString& title)> titleChanged;
    // JavaScript alert and confirm; without a hook the engine shows its own. A page has one
    // dialog up at a time, and after two the next waits until the user acts on the page.
    std::function<void(const QString& message)> alert;
    std::function<bool(const QString& message)> confirm;
};

// What the loaded module offers.
class IWebModule {
public:
    virtual ~IWebModule() = default;
    // A new view as a child of `parent`.
    virtual IWebView* CreateView(QWidget* parent, TWebViewHooks hooks) = 0;
    // Sets a cookie for `origin` in the views' shared profile.
    virtual void SetCookie(const QUrl& origin, const QByteArray& name, const QByteArray& value) = 0;
};

// What the program hands the module when it opens it.
struct TWebModuleSetup {
    QString cacheFolder;  // cache and storage of the profile
    std::function<void(const QString&)> log;
    // A user's navigation to an address the engine does not show itself (mailto:, tel:, any
    // other scheme), from a link or a new window: the program's safe opener decides. The
    // engine never hands an address to the desktop on its own.
    std::function<void(const QUrl&)> openLink;
    // A download that the frame of origin `requester` asks for (empty when the engine cannot
    // tell which frame asked): the full path to save it to, or empty to refuse it. `owner` is
    // the window of the page's view, when there is one.
    std::function<QString(QWidget* owner, const QUrl& requester, const QString& suggestedName)> chooseDownload;
};

// The module's exported functions, both called on the main thread after QApplication exists.
// The first decides how pages are drawn (which loads the OpenGL driver to read what draws) and
// may be called on a turn of its own before the second; the second runs it when it was not,
// then starts the engine and returns the module object (kept for the program's life), or null
// when the engine cannot run.
using PrepareWebModuleFn = void (*)(const TWebModuleSetup*);
inline constexpr char kPrepareWebModuleSymbol[] = "tesvPrepareWebModule";
using OpenWebModuleFn = IWebModule* (*)(const TWebModuleSetup*);
inline constexpr char kOpenWebModuleSymbol[] = "tesvOpenWebModule";
