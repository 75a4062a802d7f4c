#include "shell/prompter/filedialogfit.h"

#include "core/base/timeutil.h"
#include "core/data/settings.h"
#include "shell/base/framefit.h"
#include "shell/prompter/filedialoglanguage.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>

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
        return std::max(metrics.horizontalAdvance(SizeText(999)),
                        metrics.horizontalAdvance(SizeText(Q_INT64_C(1023) * 1024 * 1024 * 1024 - 1)));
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

// The side bar's places are named in the program's language, longer than the English names Qt
// sized it for: it widens to show each name whole, up to a third of the dialog, and never narrows
// what the user widened.
void FitSidebar(QFileDialog& dialog)
{
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!sidebar || !splitter || splitter->count() < 2)
        return;
    const int names = static_cast<QAbstractItemView*>(sidebar)->sizeHintForColumn(0);
    const int need = std::min(names + 2 * sidebar->frameWidth() + kCellPadding, dialog.width() / 3);
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2 || sizes[0] >= need)
        return;
    // Before its first layout the splitter holds no sizes yet: the dialog's width stands for them.
    const int total = sizes[0] + sizes[1] > 0 ? sizes[0] + sizes[1] : dialog.width();
    sizes[0] = need;
    sizes[1] = std::max(0, total - need);
    splitter->setSizes(sizes);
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
    const auto given = std::make_shared<QSize>(StartSize(dialog, settings));
    dialog.resize(*given);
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
    FitSidebar(dialog);
    // A size the program gave the dialog to fit is not the user's to keep.
    KeepFramedInScreen(dialog, [given](const QSize& fitted) { *given = fitted; });
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar")); sidebar && sidebar->model()) {
        // Places are named as the desktop answers, possibly after the dialog opened.
        QObject::connect(sidebar->model(), &QAbstractItemModel::rowsInserted, &dialog,
                         [&dialog] { FitSidebar(dialog); });
        QObject::connect(sidebar->model(), &QAbstractItemModel::dataChanged, &dialog,
                         [&dialog] { FitSidebar(dialog); });
    }
    if (settings)
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog, settings, given] {
            if (dialog.size() != *given)
                settings->SetFileDialogSize(dialog.size());
        });
}
