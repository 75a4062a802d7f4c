/*
 * Hands links and folder paths to the desktop and pairs each request with a callback that shows
 * the matching resource text over the owner window.
 */
#include "shell/links/openorsay.h"

#include "core/seams/opener.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/links/safelink.h"

#include <QPointer>
#include <QWidget>

namespace {

constexpr int kLinkNotOpenedText = 5085;
constexpr int kNoProgramForFolderText = 5086;

std::function<void()> Say(QWidget* owner, int text)
{
    // The answer may come once the owner is gone; then nobody is told.
    return [owner = QPointer<QWidget>(owner), text] {
        if (owner)
            ShowInfoBox(owner, QString(), LoadResText(text), 0);
    };
}

}  // namespace

void OpenLinkOrSay(QWidget* owner, const QString& link)
{
    // A link that OpenSafeLink refuses never runs this callback, so no box appears for it.
    OpenSafeLink(link, Say(owner, kLinkNotOpenedText));
}

void ShowInFolderOrSay(QWidget* owner, const QString& path)
{
    DesktopOpener().ShowInFolderOrReport(path, Say(owner, kNoProgramForFolderText));
}
