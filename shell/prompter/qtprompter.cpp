/*
 * Runs the program's modal dialogs and hands back what the user chose, with an empty text, list or
 * optional when a file or colour dialog is cancelled. The open and save calls take the same path:
 * the start folder comes from the folders of the file kind, RunFileDialog prepares and runs the
 * dialog, and the folder of the accepted path is remembered for that kind. Settings are fetched
 * anew through the stored function for each dialog.
 */
#include "shell/prompter/qtprompter.h"

#include "core/desktop/filefolders.h"
#include "shell/boxes/definfobox.h"
#include "shell/prompter/filedialogfit.h"
#include "shell/prompter/filedialoglanguage.h"
#include "shell/prompter/filefilter.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

TQtPrompter::TQtPrompter(std::function<TSettings*()> settings) : settings_(std::move(settings))
{}

TSettings* TQtPrompter::Settings() const
{
    return settings_ ? settings_() : nullptr;
}

TFileFolders TQtPrompter::Folders() const
{
    return TFileFolders(Settings());
}

int TQtPrompter::InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons)
{
    // On the heap: an owner closed while the box is up takes the box with it.
    QPointer<TfrmDefInfoBox> box = new TfrmDefInfoBox(owner);
    box->Setup(title, text, buttons);
    const int result = box->exec();
    // Null by now if the owner took the box with it, and deleting null does nothing; a plain
    // pointer would delete the box twice.
    delete box.data();
    return result;
}

namespace {

// The chosen paths, or none when the user cancelled.
QStringList RunFileDialog(QWidget* owner, TSettings* settings, const QString& caption, const QString& start,
                          const QString& filter, const std::function<void(QFileDialog&)>& setup)
{
    QFileDialog dialog(owner, caption, start, QtFileFilter(filter));
    // The order matters: the mode set here comes first, and the language goes in before the fit,
    // which measures the columns' texts as they will be shown.
    setup(dialog);
    SpeakProgramLanguage(dialog);
    FitFileDialog(dialog, settings);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

}  // namespace

QString TQtPrompter::OpenFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter)
{
    // A cancelled dialog leaves the list empty, and value(0) then gives an empty name instead of
    // reading past the end.
    return OpenFileNamesOf(owner, kind, caption, filter, QFileDialog::ExistingFile).value(0);
}

QStringList TQtPrompter::OpenFileNames(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter)
{
    return OpenFileNamesOf(owner, kind, caption, filter, QFileDialog::ExistingFiles);
}

QStringList TQtPrompter::OpenFileNamesOf(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter,
                                         int fileMode) const
{
    const TFileFolders folders = Folders();
    const QStringList paths = RunFileDialog(owner, Settings(), caption, folders.StartFolder(kind), filter,
                                            [&](QFileDialog& d) { d.setFileMode(QFileDialog::FileMode(fileMode)); });
    // Cancelling leaves the remembered folder as it was; with several files, the first one's
    // folder stands for all.
    if (!paths.isEmpty())
        folders.Remember(kind, QFileInfo(paths.front()).absolutePath());
    return paths;
}

QString TQtPrompter::SaveFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& proposedName,
                                  const QString& filter)
{
    QString base = proposedName;
    // QFileInfo splits only at "/" on Linux, so without this a Windows path would pass as one long
    // name: "C:\docs\a.txt" now ends as "a.txt".
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = QFileInfo(base).fileName();
    // These two survive fileName() but name a folder: joined to the start folder, ".." would lead
    // to its parent. With the name cleared, the dialog opens in the start folder and proposes
    // none.
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        base.clear();
    const TFileFolders folders = Folders();
    const QString folder = folders.StartFolder(kind);
    const QString path =
        RunFileDialog(owner, Settings(), caption, base.isEmpty() ? folder : QDir(folder).filePath(base), filter,
                      [](QFileDialog& d) {
                          d.setAcceptMode(QFileDialog::AcceptSave);
                          // The window asks its own overwrite question, once.
                          d.setOption(QFileDialog::DontConfirmOverwrite);
                      })
            .value(0);
    if (!path.isEmpty())
        folders.Remember(kind, QFileInfo(path).absolutePath());
    return path;
}

std::optional<QColor> TQtPrompter::Colour(QWidget* owner, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, owner);
    // A cancelled colour dialog returns an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}
