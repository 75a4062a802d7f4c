#include "shell/waitbox/waitcall.h"

#include "core/base/log.h"
#include "shell/waitbox/wait.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

bool RunBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call)
{
    auto* box = new TfrmWait(owner);
    box->ShowText(text);
    bool returned = false;
    std::unique_ptr<QThread> worker(QThread::create([&call, &returned] {
        try {
            call();
            returned = true;
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("call behind the wait box failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            WriteLog(QStringLiteral("call behind the wait box failed"));
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    box->CloseWait();
    return returned;
}
