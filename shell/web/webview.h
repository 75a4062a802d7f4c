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
    // A navigation of the main frame to `target` (fully encoded) from the page at
    // `pageAddress`; true cancels it. Called inside the engine's navigation callback: it must
    // decide at once and defer any work that could open a window or run a local event loop.
    std::function<bool(const QString& target, const QString& pageAddress)> navigation;
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString& title)> titleChanged;
    // JavaScript alert and confirm; without a hook the engine shows its own.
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
    QString cacheFolder;     // cache and storage of the profile
    QString downloadFolder;  // where the pages' downloads go
    std::function<void(const QString&)> log;
};

// The module's one exported function: the module object (kept for the program's life), or
// null when the engine cannot run. Called once, on the main thread, after QApplication exists.
using OpenWebModuleFn = IWebModule* (*)(const TWebModuleSetup*);
inline constexpr char kOpenWebModuleSymbol[] = "tesvOpenWebModule";
