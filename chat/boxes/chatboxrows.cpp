// The bound on the stored rows a chat box holds: the oldest leave its history and the paging
// anchor follows them, so that "更多消息" reads them in again from the store. A box another
// conversation replaced keeps fewer. A batch is written in slices of a bounded number of lines.
#include "chat/boxes/chatbox.h"

#include "chat/richtext/richtextparts.h"
#include "chat/richtext/richviewstate.h"
#include "shell/richtext/richediturl.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

qsizetype TChatBox::HistoryLines(const TChatBoxRow& row)
{
    const qsizetype text = row.remark.isEmpty() ? 0 : 1 + row.remark.count(QLatin1Char('\n'));
    const qsizetype files = std::max(row.attachmentCount, row.attachments.size());
    return 1 + text + std::min(files, kMostFileLines) + (files > kMostFileLines ? 1 : 0);
}

qsizetype TChatBox::NewestWithin(const QList<PlannedRow>& rows, qsizetype lines)
{
    qsizetype first = rows.size();
    while (first > 0) {
        const qsizetype next = HistoryLines(rows[first - 1].row);
        if (first < rows.size() && next > lines)
            break;
        lines -= next;
        --first;
    }
    return first;
}

int TChatBox::RowsShown() const
{
    qsizetype waiting = 0;
    for (const QList<PlannedRow>& batch : rowsWhenShown_)
        waiting += batch.size();
    for (const RowsAbove& pending : rowsAbove_)
        waiting += pending.rows.size();
    return int(rowMarks_.size() + waiting);
}

void TChatBox::BoundRows(qsizetype most, qsizetype together)
{
    qsizetype excess = RowsShown() - most;
    if (excess <= together)
        return;
    // Oldest first. The rows still to go in above a batch's newest ones are older than those
    // and newer than every row written above the place they go in.
    while (excess > 0 && !rowsAbove_.empty()) {
        RowsAbove& pending = rowsAbove_.front();
        SortRowMarks();
        qsizetype writtenAbove = 0;
        while (writtenAbove < qsizetype(rowMarks_.size()) && RowStart(rowMarks_[writtenAbove]) < pending.at.position())
            ++writtenAbove;
        if (writtenAbove > 0) {
            const qsizetype dropped = DropOldestRows(std::min(excess, writtenAbove));
            if (dropped == 0)
                return;
            excess -= dropped;
            continue;
        }
        const qsizetype count = std::min(excess, pending.rows.size());
        for (qsizetype i = 0; i < count; ++i)
            shownChatIds_.remove(pending.rows[i].row.chatId);
        pending.rows.remove(0, count);
        excess -= count;
        if (pending.rows.isEmpty())
            rowsAbove_.pop_front();
    }
    if (excess > 0)
        DropOldestRows(excess);
    SortRowMarks();
    if (!rowsAbove_.empty() && !rowsAbove_.front().rows.isEmpty()
        && (rowMarks_.empty() || rowsAbove_.front().at.position() <= RowStart(rowMarks_.front())))
        anchor_ = rowsAbove_.front().rows.front().row.sn;
    else if (!rowMarks_.empty() && rowMarks_.front().sn != 0)
        anchor_ = rowMarks_.front().sn;
}

void TChatBox::hideEvent(QHideEvent* e)
{
    TfmBaseP::hideEvent(e);
    // Only a reader who left the box at its newest rows, with nothing selected, comes back to
    // the same view; one who scrolled up keeps his place.
    const QScrollBar* bar = historyView_->verticalScrollBar();
    if (window()->isVisible() && bar->value() >= bar->maximum() && !historyView_->textCursor().hasSelection())
        BoundRows(kMostRowsHidden, 0);
}

void TChatBox::SortRowMarks()
{
    std::sort(rowMarks_.begin(), rowMarks_.end(),
              [this](const RowMark& a, const RowMark& b) { return RowStart(a) < RowStart(b); });
}

void TChatBox::BoundRowsWhenShown()
{
    qsizetype waiting = 0;
    for (const QList<PlannedRow>& batch : rowsWhenShown_)
        waiting += batch.size();
    if (waiting <= kMostRowsShown + kDroppedTogether)
        return;
    // The newest rows alone fill the history: the older waiting ones are never written and
    // what the history holds goes too, or it would end above a gap "更多消息" cannot fill.
    qsizetype excess = waiting - kMostRowsShown;
    while (excess > 0) {
        QList<PlannedRow>& oldest = rowsWhenShown_.front();
        const qsizetype count = std::min(excess, oldest.size());
        for (qsizetype i = 0; i < count; ++i)
            shownChatIds_.remove(oldest[i].row.chatId);
        oldest.remove(0, count);
        excess -= count;
        if (oldest.isEmpty())
            rowsWhenShown_.pop_front();
    }
    for (const RowsAbove& pending : rowsAbove_)
        for (const PlannedRow& planned : pending.rows)
            shownChatIds_.remove(planned.row.chatId);
    rowsAbove_.clear();
    DropOldestRows(qsizetype(rowMarks_.size()));
    if (!rowsWhenShown_.empty() && !rowsWhenShown_.front().isEmpty())
        anchor_ = rowsWhenShown_.front().front().row.sn;
}

qsizetype TChatBox::DropOldestRows(qsizetype count)
{
    SortRowMarks();
    QTextDocument* doc = historyView_->document();
    // What still waits for an outcome keeps its row, and every row after it.
    int keepFrom = doc->characterCount() - 1;
    for (const auto& [ticket, icon] : sendIcons_)
        keepFrom = std::min(keepFrom, icon.Start());
    for (const TRichAnchor& mark : unsaved_)
        keepFrom = std::min(keepFrom, mark.Start());
    if (playingAt_.IsValid())
        keepFrom = std::min(keepFrom, playingAt_.Start());
    count = std::min(count, qsizetype(rowMarks_.size()));
    while (count > 0 && count < qsizetype(rowMarks_.size()) && RowStart(rowMarks_[count]) > keepFrom)
        --count;
    if (count == 0)
        return 0;
    const int cut = count < qsizetype(rowMarks_.size()) ? RowStart(rowMarks_[count]) : doc->characterCount() - 1;
    if (cut <= 0)
        return 0;

    // The user values, links and placeholders of the rows that go, go with them.
    TRichViewState& state = TRichViewState::Of(historyView_);
    for (const chatrich::TRichObject& object : chatrich::RichObjectsIn(doc, 0, cut))
        if (object.id != 0)
            state.Forget(object.id);
    QSet<QString> goneLinks;
    for (QTextBlock block = doc->begin(); block.isValid() && block.position() < cut; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().position() < cut && it.fragment().charFormat().isAnchor())
                goneLinks.insert(it.fragment().charFormat().anchorHref());
    links_.removeIf([&](const FileActionRecord& link) { return !link || goneLinks.contains(link->ActionId); });
    for (auto it = placeholders_.begin(); it != placeholders_.end();) {
        it->removeIf([&](const TRichAnchor& at) { return at.Start() < cut; });
        it = it->isEmpty() ? placeholders_.erase(it) : std::next(it);
    }
    failedIcons_.removeIf([&](const FailedIcon& icon) { return icon.icon.Start() < cut; });
    for (qsizetype i = 0; i < count; ++i)
        shownChatIds_.remove(rowMarks_[i].chatId);
    rowMarks_.erase(rowMarks_.begin(), rowMarks_.begin() + count);

    // A reader at the bottom stays there; one who scrolled up keeps seeing the same rows.
    QScrollBar* bar = historyView_->verticalScrollBar();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const bool atBottom = bar->value() >= bar->maximum();
    const qreal heightBefore = layout->documentSize().height();
    const QTextCursor userCaret = historyView_->textCursor();
    QTextCursor gone(doc);
    gone.setPosition(cut, QTextCursor::KeepAnchor);
    gone.removeSelectedText();
    if (userCaret.hasSelection())
        chatrich::PlaceCaret(historyView_, userCaret);
    else
        chatrich::PlaceCaret(historyView_, doc->characterCount() - 1);
    if (atBottom)
        bar->setValue(bar->maximum());
    else
        bar->setValue(bar->value() - qRound(heightBefore - layout->documentSize().height()));
    return count;
}
