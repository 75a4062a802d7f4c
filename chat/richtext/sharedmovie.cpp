/*
 * Shares one in-memory animation among the views that show the same file and runs it by a count of
 * viewers. The registry holds weak pointers, so the views own the movie and its entry goes when
 * the last owner does.
 */
#include "chat/richtext/sharedmovie.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {
// The movies alive now, by path and size; a movie leaves when its last view lets it go.
QHash<QString, std::weak_ptr<TSharedMovie>>& Movies()
{
    static QHash<QString, std::weak_ptr<TSharedMovie>> movies;
    return movies;
}
}  // namespace

std::shared_ptr<TSharedMovie> TSharedMovie::Open(const QString& path)
{
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath() + QLatin1Char('\n') + QString::number(info.size());
    if (std::shared_ptr<TSharedMovie> alive = Movies().value(key).lock())
        return alive;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    std::shared_ptr<TSharedMovie> movie(new TSharedMovie(key, file.readAll()));
    if (!movie->movie_.isValid())
        return nullptr;
    Movies().insert(key, movie);
    return movie;
}

TSharedMovie::TSharedMovie(QString key, QByteArray bytes) : key_(std::move(key)), bytes_(std::move(bytes))
{
    // The movie reads from buffer_ and buffer_ from bytes_. They are declared in that order, so
    // the movie is destroyed first and the bytes last.
    buffer_.setBuffer(&bytes_);
    buffer_.open(QIODevice::ReadOnly);
    movie_.setDevice(&buffer_);
    movie_.setCacheMode(QMovie::CacheAll);
    // Loads the first frame without starting the movie.
    movie_.jumpToFrame(0);
}

TSharedMovie::~TSharedMovie()
{
    const auto it = Movies().constFind(key_);
    // This movie's weak pointer has expired by now; an entry still alive belongs to another movie
    // and stays.
    if (it != Movies().constEnd() && it->expired())
        Movies().erase(it);
}

void TSharedMovie::AddViewer()
{
    if (++viewers_ != 1)
        return;
    if (movie_.state() == QMovie::Paused)
        movie_.setPaused(false);
    else if (movie_.state() == QMovie::NotRunning)
        movie_.start();
}

void TSharedMovie::RemoveViewer()
{
    // Pausing keeps the frame, so the next first viewer sees the animation go on from there.
    if (viewers_ > 0 && --viewers_ == 0 && movie_.state() == QMovie::Running)
        movie_.setPaused(true);
}
