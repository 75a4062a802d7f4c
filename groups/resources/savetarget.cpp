/*
 * Chooses where an attachment is saved: it proposes a cleaned name and a filter made from the
 * extension, runs the save dialog and confirms an overwrite. An empty path means that no download
 * may start.
 */
#include "groups/resources/savetarget.h"

#include "core/base/downloadname.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kAllFilesText = 703;
constexpr int kOverwriteText = 531;

}  // namespace

QString SenderBaseName(const QString& fileName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    // Without a separator lastIndexOf gives -1, so mid(0) returns the whole name.
    return name.mid(name.lastIndexOf(u'/') + 1);
}

QString ResourceSaveFilter(const QString& fileName)
{
    const QString all = LoadResText(kAllFilesText);
    const QString base = SenderBaseName(fileName);
    // The dot is sought in the base name only, so a dot in a folder name does not count.
    const qsizetype dot = base.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : base.mid(dot + 1);
    // Anything that could break the filter's pairs or widen its pattern is no extension.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+-]{1,16}$"));
    if (!plain.match(ext).hasMatch())
        return all;
    // For "report.docx" this gives "doc|*.docx|" followed by the all-files text.
    return ext.left(3) + QStringLiteral("|*.") + ext + u'|' + all;
}

QString AskSaveTarget(QWidget* owner, const QString& caption, const QString& fileName)
{
    const QString path = Prompter().SaveFileName(owner, TFileKind::Downloads, caption, CleanDownloadName(fileName),
                                                 ResourceSaveFilter(fileName));
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path) && ShowInfoBox(owner, QString(), LoadResText(kOverwriteText), 1) != 1)
        return {};
    return path;
}
