/*
 * Turns a download request into a path in three steps, origin check, save dialog and replace
 * question, and ends with an empty path at the first that fails.
 */
#include "shell/web/webdownload.h"

#include "core/base/downloadname.h"
#include "core/base/log.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/web/productaddress.h"

#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kAllFilesText = 703;
constexpr int kReplaceFileText = 531;

}  // namespace

QString ChooseDownloadPath(QWidget* owner, const QUrl& pageAddress, const QString& suggestedName)
{
    const QString page = pageAddress.toString(QUrl::FullyEncoded);
    if (!IsProductOrigin(page)) {
        // Both texts can be of any length, so each is cut to 200 characters.
        WriteLog(QStringLiteral("web download refused from %1: %2").arg(page.left(200), suggestedName.left(200)));
        return {};
    }
    const QString path = Prompter().SaveFileName(owner, TFileKind::Downloads, QString(),
                                                 CleanDownloadName(suggestedName), LoadResText(kAllFilesText));
    if (path.isEmpty())
        return {};
    // Any answer but 1 drops the download; the save dialog is not shown again.
    if (QFileInfo::exists(path) && ShowInfoBox(owner, QString(), LoadResText(kReplaceFileText), 1) != 1)
        return {};
    return path;
}
