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

}  // namespace testsupport
