// The collection page's 导出名片: every card of the user into a spreadsheet file.
#include "cards/collection/fmquorel.h"
#include "core/export/excelfile.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "work/threads/cardexportthread.h"

#include <QFileInfo>

namespace {
constexpr int kQuorelFailedText = 147;
constexpr int kOverwriteText = 531;
constexpr int kSaveTitleText = 5108;
constexpr int kDownloadingText = 5109;
constexpr int kExportedText = 5110;
constexpr int kNoDataText = 5111;
const QString kFilter = QStringLiteral("xls|*.xls");
const QString kExtension = QStringLiteral(".xls");
}  // namespace

void TfmQuorel::ExportClick()
{
    QString path = Prompter().SaveFileName(this, TFileKind::Documents, LoadResText(kSaveTitleText), QString(), kFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += kExtension;
    if (QFileInfo::exists(path) && ShowInfoBox(this, QString(), LoadResText(kOverwriteText), 1) != 1)
        return;

    auto record = std::make_shared<tagCardExportParam>();
    auto thread = std::make_shared<TCardExportThread>(record, Id());
    // Thousands of cards take hundreds of requests: the box shows the batches and offers Cancel,
    // which stops the download after the batch in flight.
    const WaitBoxRun run{LoadResText(kDownloadingText), true, WaitLimit::WhileRunning, [record](TfrmShowInfo& box) {
                             record->progress = box.ProgressSink();
                             box.ShowCancelButton();
                         }};
    if (!RunOperation(thread, run))
        return;
    if (!record->rows || record->rows->empty()) {
        ShowInfoBox(this, QString(), LoadResText(kNoDataText), 0);
        return;
    }
    const QList<QStringList> rows(record->rows->begin(), record->rows->end());
    record->rows.reset();
    const bool written = ExportCardsToExcel(path, ExcelStyleHeadPath(), rows) == 1;
    ShowInfoBox(this, QString(), LoadResText(written ? kExportedText : kQuorelFailedText), 0);
}
