#pragma once
#include "core/seams/opener.h"

#include <vector>

namespace testsupport {

// A desktop opener that records what it was asked to open and opens nothing. Installed for
// its lifetime.
class RecordingOpener final : public IDesktopOpener {
public:
    RecordingOpener();
    ~RecordingOpener() override;
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    bool OpenUrl(const QUrl& url) override;
    bool OpenLinkText(const QString& text) override;
    bool ShowInFolder(const QString& path) override;

    std::vector<QUrl> opened;
    // What OpenLinkText was given, as written.
    std::vector<QString> openedTexts;
    // The files ShowInFolder was asked to show.
    std::vector<QString> shownInFolder;
    bool answer = true;  // what OpenUrl reports
};

}  // namespace testsupport
