#pragma once
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>

// Shows one of the Secret Service's prompts (the desktop's "unlock" or "choose a password for
// the new keyring" window) and waits for the user's answer. The wait ends too when the
// service leaves the bus, so a crashed keyring daemon cannot hold the program.
class TSecretPrompt final : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool completed = false;  // false: dismissed by the user, or the prompt could not be shown
        QDBusVariant result;
    };

    TSecretPrompt(const QDBusConnection& bus, const QDBusObjectPath& prompt);
    Outcome Run();

private slots:
    void OnCompleted(bool dismissed, const QDBusVariant& result);

private:
    QDBusConnection bus_;
    QDBusObjectPath prompt_;
    QEventLoop loop_;
    bool answered_ = false;
    Outcome outcome_;
};
