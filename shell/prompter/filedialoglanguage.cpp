#include "shell/prompter/filedialoglanguage.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

constexpr int kDateColumn = 3;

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

class TProgramDateProxy final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void SpeakProgramLanguage(QFileDialog& dialog)
{
    static TTranslatedIconProvider icons;
    dialog.setLocale(QLocale());
    dialog.setIconProvider(&icons);
    dialog.setProxyModel(new TProgramDateProxy(&dialog));
}
