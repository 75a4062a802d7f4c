#include "chat/richtext/richviewstate.h"

#include "chat/richtext/sharedmovie.h"
#include "core/base/log.h"
#include "core/base/paths.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

struct TRichViewState::Picture {
    QUrl url;
    QPixmap still;
    bool inDocument = false;  // the still picture is among the document's resources
    std::shared_ptr<TSharedMovie> movie;
    QMetaObject::Connection frames;  // the movie's frames into this view's document
    bool viewing = false;            // this view counts among the movie's viewers
    QSize size;
    // The size of the file as it was read; a file of another size is read again.
    qint64 bytes = 0;
    bool programFile = false;  // one of the program's own, read once

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture()
    {
        QObject::disconnect(frames);
        Show(false);
    }
    void Show(bool shown)
    {
        if (!movie || viewing == shown)
            return;
        viewing = shown;
        if (shown)
            movie->AddViewer();
        else
            movie->RemoveViewer();
    }
};

namespace {
// Every view's state, found at each write; views live on the main thread only.
QHash<const QTextEdit*, TRichViewState*>& Views()
{
    static QHash<const QTextEdit*, TRichViewState*> views;
    return views;
}
}  // namespace

TRichViewState::TRichViewState(QTextEdit* edit) : QObject(edit), edit_(edit)
{
    Views().insert(edit, this);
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
    const auto it = Views().constFind(edit);
    return it == Views().constEnd() ? nullptr : *it;
}

TRichViewState::~TRichViewState()
{
    Views().remove(edit_);
}

void TRichViewState::Reset()
{
    pictures_.clear();
    records_.clear();
}

bool TRichViewState::Load(const QString& path, Picture& picture)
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
    picture.movie = TSharedMovie::Open(path);
    if (!picture.movie) {
        WriteLog(QStringLiteral("chat picture not shown: %1: not readable").arg(path));
        return false;
    }
    QMovie* movie = picture.movie->Movie();
    // Frames have the picture's size, so a new frame needs a repaint but no new layout.
    const QUrl url = picture.url;
    picture.frames = connect(movie, &QMovie::frameChanged, this, [this, movie, url] {
        edit_->document()->addResource(QTextDocument::ImageResource, url, movie->currentPixmap());
        edit_->viewport()->update();
    });
    edit_->document()->addResource(QTextDocument::ImageResource, url, movie->currentPixmap());
    picture.Show(edit_->isVisible());
    return true;
}

std::optional<QTextImageFormat> TRichViewState::PictureFormat(const QString& path)
{
    // The program's own pictures (emoji, icons) do not change while it runs: one look at the
    // file does, where a long history shows them thousands of times.
    static const QString programFolder = ProgramDataFolder();
    std::shared_ptr<Picture> picture = pictures_.value(path);
    if (!picture || !picture->programFile) {
        const QFileInfo info(path);
        if (!info.isFile())
            return std::nullopt;
        if (picture && picture->bytes != info.size())
            picture.reset();
        if (!picture) {
            auto loaded = std::make_shared<Picture>();
            loaded->url = QUrl::fromLocalFile(info.absoluteFilePath());
            loaded->bytes = info.size();
            loaded->programFile = path.startsWith(programFolder);
            if (!Load(path, *loaded)) {
                pictures_.remove(path);
                return std::nullopt;
            }
            picture = std::move(loaded);
            pictures_.insert(path, picture);
        }
    }
    if (!picture->movie && !picture->inDocument) {
        edit_->document()->addResource(QTextDocument::ImageResource, picture->url, picture->still);
        picture->inDocument = true;
    }
    QTextImageFormat format;
    format.setName(picture->url.toString());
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
    const auto it = pictures_.constFind(path);
    return it == pictures_.constEnd() || !(*it)->movie ? nullptr : (*it)->movie->Movie();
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
        for (const auto& picture : pictures_)
            picture->Show(shown);
    }
    return QObject::eventFilter(watched, event);
}
