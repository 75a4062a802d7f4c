/*
 * Hands a page to the slicer, which calls back to write rows and collect their links until the
 * page is done or stopped.
 */
#include "chat/history/historypagewriter.h"

#include "shell/richtext/readerslices.h"
#include "shell/richtext/textslices.h"

#include <QTextEdit>

THistoryPageWriter::THistoryPageWriter(QTextEdit* view, QObject* parent)
    : QObject(parent), view_(view), slices_(new TTextSlices(kRowsPerSlice, this))
{
    WriteNearReader(slices_, view_);
}

void THistoryPageWriter::Show(const tagHistoryQueryParam& page, const QString& displayName, const QDate& today)
{
    Clear();
    QList<THistoryRow> rows = HistoryPageRows(page, displayName);
    // Counted before the lambda takes the rows over by move.
    const int count = int(rows.size());
    slices_->Start(count, [this, rows = std::move(rows), today](int from, int to) {
        WriteHistoryRows(view_, rows, from, to, today, links_);
    });
}

void THistoryPageWriter::Clear()
{
    // Stopped first, so no slice of the old page lands in the emptied view.
    slices_->Stop();
    view_->clear();
    links_.clear();
}

void THistoryPageWriter::Stop()
{
    slices_->Stop();
}
