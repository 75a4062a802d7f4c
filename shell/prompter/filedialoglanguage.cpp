#include "shell/prompter/filedialoglanguage.h"

#include "core/base/timeutil.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The texts Qt's translations hold for the file dialog (the icon provider's own context is
// missing from them).
class TTranslatedIconProvider final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QCoreApplication::translate("QFileDialog", "Drive");
        if (info.isDir())
            return QCoreApplication::translate("QFileDialog", "Folder");
        return QFileIconProvider::type(info);
    }
};

class TProgramLanguageProxy final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kFileDialogDateColumn)
                return FileDialogDateText(files->lastModified(source));
            if (index.column() == kFileDialogSizeColumn && !files->isDir(source))
                return SizeText(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString FileDialogDateText(const QDateTime& date)
{
    // The locale's short date with a 24-hour time: some short forms hold a day-period letter
    // Qt prints as it stands.
    const QLocale locale;
    return locale.toString(date, locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm"));
}

void SpeakProgramLanguage(QFileDialog& dialog)
{
    static TTranslatedIconProvider icons;
    dialog.setLocale(QLocale());
    dialog.setIconProvider(&icons);
    dialog.setProxyModel(new TProgramLanguageProxy(&dialog));
}
