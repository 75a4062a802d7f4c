/*
 * Installs itself as the desktop opener when constructed and leaves none installed when destroyed;
 * each request is added to the list for its kind and gets `answer` back.
 */
#include "tests/common/recordingopener.h"

namespace testsupport {

RecordingOpener::RecordingOpener()
{
    SetDesktopOpener(this);
}

RecordingOpener::~RecordingOpener()
{
    SetDesktopOpener(nullptr);
}

bool RecordingOpener::OpenUrl(const QUrl& url)
{
    opened.push_back(url);
    return answer;
}

bool RecordingOpener::OpenLinkText(const QString& text)
{
    openedTexts.push_back(text);
    return answer;
}

bool RecordingOpener::ShowInFolder(const QString& path)
{
    shownInFolder.push_back(path);
    return answer;
}

}  // namespace testsupport
