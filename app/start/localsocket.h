#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QSocketNotifier;

// A local stream socket that only processes of the same user can use, on POSIX calls and the
// event loop's socket notifiers. (Qt's local socket classes would load QtNetwork and the
// Kerberos libraries behind it at every start, for this one socket.)

// This user's folder for sockets: the session's runtime folder ($XDG_RUNTIME_DIR) when it is
// private, else a folder of this user's own in the temporary folder (mode 0700, created on
// demand). Empty when neither can be had safely.
QString PrivateRuntimeFolder();

// Where a socket named `name` lives: in PrivateRuntimeFolder(); empty without one.
QString LocalSocketPath(const QString& name);

// Listens on a socket file and hands each line a client sends (without its line end) to
// `onLine`. A client of another user is closed unanswered; so is one that sends a line longer
// than `mostLineBytes`.
class TLocalListener : public QObject {
public:
    TLocalListener(std::function<void(const QByteArray&)> onLine, int mostLineBytes);
    ~TLocalListener() override;
    TLocalListener(const TLocalListener&) = delete;
    TLocalListener& operator=(const TLocalListener&) = delete;

    // Replaces a socket file left at `path` (the caller knows that nobody listens there) and
    // listens, readable and writable by this user only. False, with Error() set, when it cannot.
    bool Listen(const QString& path);
    // Stops listening, ends every client and removes the socket file.
    void Close();
    QString Error() const { return error_; }

private:
    struct Client {
        QSocketNotifier* notifier = nullptr;
        QByteArray pending;
    };

    void Accept();
    void Read(int fd);
    void Drop(int fd);

    std::function<void(const QByteArray&)> onLine_;
    int mostLineBytes_;
    int fd_ = -1;
    QByteArray path_;
    QSocketNotifier* notifier_ = nullptr;
    std::map<int, Client> clients_;
    QString error_;
};

// One connection to a TLocalListener of this user.
class TLocalClient {
public:
    TLocalClient() = default;
    ~TLocalClient();
    TLocalClient(const TLocalClient&) = delete;
    TLocalClient& operator=(const TLocalClient&) = delete;

    // False when nothing listens at `path` within `ms`, or a process of another user does.
    bool Connect(const QString& path, int ms);
    // False when not all of `bytes` could be sent within `ms`.
    bool Send(const QByteArray& bytes, int ms);

private:
    int fd_ = -1;
};
