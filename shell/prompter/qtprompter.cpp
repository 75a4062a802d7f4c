#include "shell/prompter/qtprompter.h"

#include "core/desktop/filefolders.h"
#include "shell/boxes/definfobox.h"
#include "shell/prompter/filefilter.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

TQtPrompter::TQtPrompter(std::function<QString()> settingsFile) : settingsFile_(std::move(settingsFile)) {}

TFileFolders TQtPrompter::Folders() const
{
    return TFileFolders(settingsFile_ ? settingsFile_() : QString());
}

int TQtPrompter::InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons)
{
    // On the heap: an owner closed while the box is up takes the box with it.
    QPointer<TfrmDefInfoBox> box = new TfrmDefInfoBox(owner);
    box->Setup(title, text, buttons);
    const int result = box->exec();
    delete box.data();
    return result;
}

QString TQtPrompter::OpenFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter)
{
    const TFileFolders folders = Folders();
    const QString path = QFileDialog::getOpenFileName(owner, caption, folders.StartFolder(kind), QtFileFilter(filter));
    if (!path.isEmpty())
        folders.Remember(kind, QFileInfo(path).absolutePath());
    return path;
}

QStringList TQtPrompter::OpenFileNames(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter)
{
    const TFileFolders folders = Folders();
    const QStringList paths =
        QFileDialog::getOpenFileNames(owner, caption, folders.StartFolder(kind), QtFileFilter(filter));
    if (!paths.isEmpty())
        folders.Remember(kind, QFileInfo(paths.front()).absolutePath());
    return paths;
}

QString TQtPrompter::SaveFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& proposedName,
                                  const QString& filter)
{
    QString base = proposedName;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = QFileInfo(base).fileName();
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        base.clear();
    const TFileFolders folders = Folders();
    const QString folder = folders.StartFolder(kind);
    // The window asks its own overwrite question, once.
    const QString path =
        QFileDialog::getSaveFileName(owner, caption, base.isEmpty() ? folder : QDir(folder).filePath(base),
                                     QtFileFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        folders.Remember(kind, QFileInfo(path).absolutePath());
    return path;
}

QString TQtPrompter::ExistingDirectory(QWidget* owner, TFileKind kind, const QString& caption)
{
    const TFileFolders folders = Folders();
    const QString folder = QFileDialog::getExistingDirectory(owner, caption, folders.StartFolder(kind));
    if (!folder.isEmpty())
        folders.Remember(kind, folder);
    return folder;
}

std::optional<QColor> TQtPrompter::Colour(QWidget* owner, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, owner);
    if (!c.isValid())
        return std::nullopt;
    return c;
}
