#pragma once
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"
#include "work/workers/loadgeneration.h"

#include <QImage>
#include <QSize>
#include <QString>

// What the chat box gets when a picture of its history has arrived (message
// kPictureDownloadedMsg, this record as payload): it replaces the placeholder text at
// (start, length) by the preview, which opens `picturePath`.
struct tagDownloadedPicture {
    QString resid;
    int start = 0;
    int length = 0;
    QString picturePath;  // the picture as it came: chatimg/<id>.bmp/.jpg/.gif/.png
    QString previewPath;  // its preview of at most 100 x 100: chatimg/<id>_1.gif
};

// The preview size of a w x h picture: the longer side cut to 100, the other in proportion.
QSize PreviewSize(int w, int h);
// Writes the GIF preview of `picture` (PreviewSize, smoothly scaled onto white) to `path`.
bool WritePreviewGif(const QImage& picture, const QString& path);

// Downloads one chat picture (start it with StartDownload), stores it and its GIF preview in
// g_DataFolder + "chatimg/" under the file name of its resource id, records the path in the
// attachment table and tells the chat box, unless the box's history was reloaded meanwhile
// (then the download is skipped when it has not begun, or its result is not posted).
// A failed download stores nothing and leaves any earlier file intact; a download that is
// no picture is recorded with an empty path.
class TDownloadPicThread final : public WorkerThread {
public:
    TDownloadPicThread(WinId chatBox, QString resid, int start, int length, LoadTicket ticket = {});

protected:
    void Execute() override;

private:
    WinId chatBox_;
    QString resid_;
    int start_;
    int length_;
    LoadTicket ticket_;
};
