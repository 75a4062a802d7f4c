#pragma once
#include "chat/richtext/richrecords.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QTextImageFormat>

#include <memory>
#include <optional>
#include <unordered_map>

class QMovie;
class QTextEdit;

// Properties of the objects (pictures) in a chat view or input box.
// The id under which the view keeps the object's user value.
constexpr int kRichObjectIdProperty = QTextFormat::UserProperty + 0x710;
// The characters of an emoji typed into an input box.
constexpr int kEmojiTextProperty = QTextFormat::UserProperty + 0x711;

// What a rich view keeps beside its document: the pictures its objects show (one movie per
// animated file, which pushes its frames into the document), the user values of its objects,
// and a pending scroll to the bottom. It lives as a child of the view and goes with it.
class TRichViewState : public QObject {
    Q_OBJECT
public:
    // The state of `edit`, made on first use.
    static TRichViewState& Of(QTextEdit* edit);
    // The state of `edit`, or null when nothing has been written through these functions yet.
    static TRichViewState* Find(const QTextEdit* edit);
    ~TRichViewState() override;

    // The object format that shows the picture file at `path`, its picture put into the
    // document. None when the file is missing, or (logged) when it is no readable picture.
    std::optional<QTextImageFormat> PictureFormat(const QString& path);

    // Keeps `record` as the user value of an object and gives the id its format carries.
    qint64 Keep(RedtPicRecord record);
    RedtPicRecord Record(qint64 id) const;
    void Forget(qint64 id);
    // Forgets every user value whose id is not in `live`.
    void KeepOnly(const QList<qint64>& live);

    // Scrolls the view to the bottom once the events now queued have run; requests made
    // before then are served by the same scroll.
    void ScrollToBottomLater();

    // The movie that animates the picture file at `path`; null for a still picture.
    QMovie* Movie(const QString& path) const;
    int MovieCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TRichViewState(QTextEdit* edit);

    struct Picture;
    bool Load(const QString& path, Picture& picture);
    void Reset();

    QTextEdit* edit_;
    QHash<QString, std::shared_ptr<Picture>> pictures_;  // by path
    std::unordered_map<qint64, RedtPicRecord> records_;
    qint64 lastId_ = 0;
    bool scrollPending_ = false;
};
