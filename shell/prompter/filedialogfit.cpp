#include "shell/prompter/filedialogfit.h"

#include "core/data/settings.h"
#include "shell/prompter/filedialoglanguage.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr QSize kFirstSize(900, 560);
// Room between one column's text and the next.
constexpr int kCellPadding = 16;
// A type named at length ("OpenDocument 演示文稿模板") may take this much; its tool tip
// holds the rest.
constexpr int kWidestType = 260;

// The widest text a column can show whatever the folder holds.
int LeastWidth(const QTreeView& list, int column)
{
    const QFontMetrics metrics(list.font());
    switch (column) {
    case kFileDialogSizeColumn:
        return std::max(metrics.horizontalAdvance(FileDialogSizeText(1023)),
                        metrics.horizontalAdvance(FileDialogSizeText(Q_INT64_C(1023) * 1024 * 1024 * 1024 - 1)));
    case kFileDialogDateColumn:
        return metrics.horizontalAdvance(FileDialogDateText(QDateTime(QDate(2026, 12, 28), QTime(23, 58))));
    default: return 0;
    }
}

// The width that shows `column`'s heading and the cells on show whole.
int FitWidth(const QTreeView& list, int column)
{
    const QHeaderView* header = list.header();
    const int width =
        std::max({header->sectionSizeHint(column),
                  static_cast<const QAbstractItemView&>(list).sizeHintForColumn(column) + kCellPadding / 2,
                  LeastWidth(list, column) + kCellPadding});
    if (column == kFileDialogTypeColumn)
        return std::min(width, std::max(header->sectionSizeHint(column), kWidestType));
    return width;
}

constexpr int kFittedColumns[] = {kFileDialogSizeColumn, kFileDialogTypeColumn, kFileDialogDateColumn};

void FitColumns(QTreeView& list)
{
    QHeaderView* header = list.header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column : kFittedColumns) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, FitWidth(list, column));
    }
}

// A folder's rows and their types can come after the folder is read (types are looked up apart):
// a column too narrow for what came grows, one the user widened or that fits stays.
void GrowColumns(QTreeView& list)
{
    QHeaderView* header = list.header();
    for (int column : kFittedColumns) {
        const int width = FitWidth(list, column);
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
    }
}

QSize StartSize(const QFileDialog& dialog, TSettings* settings)
{
    QSize size = settings ? settings->FileDialogSize() : QSize();
    if (!size.isValid())
        size = kFirstSize;
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    return size.expandedTo(dialog.minimumSizeHint());
}

}  // namespace

void FitFileDialog(QFileDialog& dialog, TSettings* settings)
{
    const QSize start = StartSize(dialog, settings);
    dialog.resize(start);
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        FitColumns(*list);
        if (auto* files = dialog.findChild<QFileSystemModel*>()) {
            QObject::connect(files, &QFileSystemModel::directoryLoaded, list, [list] { FitColumns(*list); });
            // Many rows change at once: one fit after them.
            auto* grow = new QTimer(list);
            grow->setSingleShot(true);
            QObject::connect(grow, &QTimer::timeout, list, [list] { GrowColumns(*list); });
            QObject::connect(files, &QAbstractItemModel::dataChanged, grow, qOverload<>(&QTimer::start));
            QObject::connect(files, &QAbstractItemModel::rowsInserted, grow, qOverload<>(&QTimer::start));
            QObject::connect(files, &QAbstractItemModel::layoutChanged, grow, qOverload<>(&QTimer::start));
            QObject::connect(files, &QAbstractItemModel::modelReset, grow, qOverload<>(&QTimer::start));
        }
    }
    if (settings)
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog, settings, start] {
            if (dialog.size() != start)
                settings->SetFileDialogSize(dialog.size());
        });
}
