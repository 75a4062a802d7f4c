/*
 * Lets a drag in only while it carries a local file; a drop stores the path before emitting
 * OnDropFiles, so a slot can read it through GetFilesName at once.
 */
#include "shell/controls/panelex.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

QString FirstLocalFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    // Urls that are not local are passed over: with a web link first and a file second, the file
    // is returned.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

}  // namespace

TPanelEx::TPanelEx(QWidget* parent) : QFrame(parent)
{
    setAcceptDrops(true);
}

void TPanelEx::dragEnterEvent(QDragEnterEvent* e)
{
    if (!FirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TPanelEx::dragMoveEvent(QDragMoveEvent* e)
{
    if (!FirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TPanelEx::dropEvent(QDropEvent* e)
{
    const QString file = FirstLocalFile(e->mimeData());
    if (file.isEmpty())
        return;
    fileName_ = file;
    e->acceptProposedAction();
    emit OnDropFiles();
}
