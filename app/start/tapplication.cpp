/*
 * Puts one catch-all around event delivery, so a handler that throws loses only its own event,
 * which is reported as not handled.
 */
#include "app/start/tapplication.h"

#include "core/base/log.h"

#include <exception>
#include <typeinfo>

bool TApplication::notify(QObject* receiver, QEvent* e)
{
    return DeliverCatching([&] { return QApplication::notify(receiver, e); });
}

bool DeliverCatching(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::exception& ex) {
        // Caught by reference, so typeid names the type actually thrown, not std::exception.
        WriteLog(ApplicationExceptionText(typeid(ex).name(), QString::fromLocal8Bit(ex.what())));
    } catch (...) {
        // Such an exception offers no type name or text to log.
        WriteLog(ApplicationExceptionText("unknown", QString()));
    }
    return false;
}

QString ApplicationExceptionText(const char* className, const QString& message)
{
    return QStringLiteral("Except:") + QString::fromLatin1(className) + QStringLiteral("\nMessage:") + message;
}
