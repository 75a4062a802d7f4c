#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QMovie>
#include <QString>

#include <memory>

// One movie per animated picture file for the whole program: every row of every chat view
// that shows the file shows the frames of the same movie. The file is read into memory once,
// so no descriptor stays open however many rows show it. Main thread only.
class TSharedMovie {
public:
    // The movie of the picture file at `path` as it is now; a file that changed size since it
    // was read is read again. Null when the file cannot be read.
    static std::shared_ptr<TSharedMovie> Open(const QString& path);
    ~TSharedMovie();
    TSharedMovie(const TSharedMovie&) = delete;
    TSharedMovie& operator=(const TSharedMovie&) = delete;

    QMovie* Movie() { return &movie_; }

    // The movie runs while at least one view that shows it can be seen.
    void AddViewer();
    void RemoveViewer();

private:
    TSharedMovie(QString key, QByteArray bytes);

    QString key_;
    QByteArray bytes_;
    QBuffer buffer_;
    QMovie movie_;
    int viewers_ = 0;
};
