#include "chat/richtext/richviewstate.h"

#include "core/base/log.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

struct TRichViewState::Picture {
    QPixmap still;
    std::unique_ptr<QMovie> movie;
    QSize size;
    // The file as it was read; a changed file is read again.
    QDateTime modified;
    qint64 bytes = 0;
};

TRichViewState::TRichViewState(QTextEdit* edit) : QObject(edit), edit_(edit)
{
    // Writes through these functions are never undone; a view keeps no undo history.
    if (edit->isReadOnly())
        edit->document()->setUndoRedoEnabled(false);
    edit->installEventFilter(this);
    connect(edit->document(), &QTextDocument::contentsChange, this, [this] {
        if (edit_->document()->isEmpty())
            Reset();
    });
}

TRichViewState& TRichViewState::Of(QTextEdit* edit)
{
    if (TRichViewState* state = Find(edit))
        return *state;
    return *new TRichViewState(edit);
}

TRichViewState* TRichViewState::Find(const QTextEdit* edit)
{
    return edit->findChild<TRichViewState*>(QString(), Qt::FindDirectChildrenOnly);
}

void TRichViewState::Reset()
{
    pictures_.clear();
    records_.clear();
}

bool TRichViewState::Load(const QString& path, const QString& url, Picture& picture)
{
    QImageReader reader(path);
    const bool animated = reader.supportsAnimation() && reader.imageCount() > 1;
    const QImage first = reader.read();
    if (first.isNull()) {
        WriteLog(QStringLiteral("chat picture not shown: %1: %2").arg(path, reader.errorString()));
        return false;
    }
    picture.size = first.size();
    if (!animated) {
        picture.still = QPixmap::fromImage(first);
        return true;
    }
    picture.movie = std::make_unique<QMovie>(path);
    QMovie* movie = picture.movie.get();
    movie->setCacheMode(QMovie::CacheAll);
    // Frames have the picture's size, so a new frame needs a repaint but no new layout.
    connect(movie, &QMovie::frameChanged, this, [this, movie, url] {
        edit_->document()->addResource(QTextDocument::ImageResource, QUrl(url), movie->currentPixmap());
        edit_->viewport()->update();
    });
    movie->jumpToFrame(0);
    if (edit_->isVisible())
        movie->start();
    return true;
}

std::optional<QTextImageFormat> TRichViewState::PictureFormat(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const QString url = QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    std::shared_ptr<Picture>& picture = pictures_[url];
    if (picture && (picture->modified != info.lastModified() || picture->bytes != info.size()))
        picture.reset();
    if (!picture) {
        auto loaded = std::make_shared<Picture>();
        loaded->modified = info.lastModified();
        loaded->bytes = info.size();
        if (!Load(path, url, *loaded)) {
            pictures_.remove(url);
            return std::nullopt;
        }
        picture = std::move(loaded);
    }
    edit_->document()->addResource(QTextDocument::ImageResource, QUrl(url),
                                   picture->movie ? picture->movie->currentPixmap() : picture->still);
    QTextImageFormat format;
    format.setName(url);
    format.setWidth(picture->size.width());
    format.setHeight(picture->size.height());
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return format;
}

qint64 TRichViewState::Keep(RedtPicRecord record)
{
    records_.emplace(++lastId_, std::move(record));
    return lastId_;
}

RedtPicRecord TRichViewState::Record(qint64 id) const
{
    const auto it = records_.find(id);
    return it == records_.end() ? nullptr : it->second;
}

void TRichViewState::Forget(qint64 id)
{
    records_.erase(id);
}

void TRichViewState::KeepOnly(const QList<qint64>& live)
{
    std::unordered_map<qint64, RedtPicRecord> kept;
    for (qint64 id : live) {
        const auto it = records_.find(id);
        if (it != records_.end())
            kept.emplace(id, it->second);
    }
    records_.swap(kept);
}

void TRichViewState::ScrollToBottomLater()
{
    if (scrollPending_)
        return;
    scrollPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scrollPending_ = false;
            // A long text is laid out bit by bit; the bottom is where it ends once laid out.
            edit_->document()->documentLayout()->documentSize();
            QScrollBar* bar = edit_->verticalScrollBar();
            bar->setValue(bar->maximum());
        },
        Qt::QueuedConnection);
}

QMovie* TRichViewState::Movie(const QString& path) const
{
    const auto it = pictures_.constFind(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    return it == pictures_.constEnd() ? nullptr : (*it)->movie.get();
}

int TRichViewState::MovieCount() const
{
    int count = 0;
    for (const auto& picture : pictures_)
        count += picture->movie ? 1 : 0;
    return count;
}

bool TRichViewState::eventFilter(QObject* watched, QEvent* event)
{
    // Pictures animate only while someone can see them.
    if (watched == edit_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        const bool shown = event->type() == QEvent::Show;
        for (const auto& picture : pictures_) {
            QMovie* movie = picture->movie.get();
            if (!movie)
                continue;
            if (shown && movie->state() == QMovie::NotRunning)
                movie->start();
            else if (shown && movie->state() == QMovie::Paused)
                movie->setPaused(false);
            else if (!shown && movie->state() == QMovie::Running)
                movie->setPaused(true);
        }
    }
    return QObject::eventFilter(watched, event);
}
