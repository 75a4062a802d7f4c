#pragma once
#include "shell/web/webview.h"

#include <QCoreApplication>
#include <QFrame>
#include <QStringList>

#include <memory>
#include <vector>

// A browser view that records what its owner asked of it; the test plays the engine through
// the hooks (navigations, loads, titles, dialogs).
class FakeWebView final : public QFrame, public IWebView {
public:
    FakeWebView(QWidget* parent, TWebViewHooks h) : QFrame(parent), hooks(std::move(h))
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

    QWidget* Widget() override { return this; }
    void Load(const QString& address) override
    {
        loads << address;
        page = address;
    }
    void Reload() override { calls << QStringLiteral("reload"); }
    void Back() override { calls << QStringLiteral("back"); }
    void Forward() override { calls << QStringLiteral("forward"); }
    void RunJavaScript(const QString& script) override { scripts << script; }
    QString Address() const override { return page; }

    // A main-frame navigation asked by the page shown (or by a frame of origin `requester`),
    // on the user's click unless `userGesture` is false; true when the owner cancelled it.
    // Work the owner deferred has run when this returns.
    bool Navigate(const QString& target, bool userGesture = true, const QString& requester = {})
    {
        const bool cancelled =
            hooks.navigation && hooks.navigation(target, requester.isEmpty() ? page : requester, userGesture);
        QCoreApplication::processEvents();
        return cancelled;
    }

    TWebViewHooks hooks;
    QString page;
    QStringList loads;
    QStringList calls;
    QStringList scripts;
};

class FakeWebModule final : public IWebModule {
public:
    IWebView* CreateView(QWidget* parent, TWebViewHooks hooks) override
    {
        auto* view = new FakeWebView(parent, std::move(hooks));
        views.push_back(view);
        return view;
    }
    void SetCookie(const QUrl& origin, const QByteArray& name, const QByteArray& value) override
    {
        cookies << origin.toString() + ' ' + QString::fromLatin1(name + '=' + value);
    }

    static FakeWebView* Of(IWebView* view) { return static_cast<FakeWebView*>(view); }

    std::vector<FakeWebView*> views;
    QStringList cookies;
};
