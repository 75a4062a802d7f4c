#pragma once
#include <QObject>

// The pages whose view has gone. A download is offered with the page of the frame that asked
// for it, found again when the engine offers it, which may be well after the ask; Qt 6.4's
// request reads a page that has gone by then as none, and its page() then crashes. So a page
// is never deleted while the engine may still offer one of its downloads: its view hands it
// here, stopped and frozen, and here it stays until the program ends. Pages go before the
// engine: they are deleted as the application ends, before the engine's own end, which would
// otherwise tear their profile from under them.
class TRetiredPages final : public QObject {
public:
    explicit TRetiredPages(QObject* parent);
    ~TRetiredPages() override;

private:
    static void DeletePages();
};
