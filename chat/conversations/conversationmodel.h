#pragma once
#include "chat/conversations/conversationrow.h"

#include <QAbstractListModel>
#include <QHash>

#include <cstdint>
#include <memory>
#include <vector>

// The rows of the conversation list, found by peer id through a hash instead of a search. The
// open row is the row whose check state is set (TfmBaseP::CheckOnlyItem).
class TConversationModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int Count() const { return int(rows_.size()); }
    const TConversationRow& Row(int row) const { return *rows_[size_t(row)]; }
    // The caller may change the row's sort fields through it: the row's kept sort key is read
    // again at the next sort.
    TConversationRow& Row(int row)
    {
        MarkKeyStale(row);
        return *rows_[size_t(row)];
    }
    // The first row, in list order, of the peer; -1 when none.
    int FindRow(const QString& peerId) const { return byPeer_.value(peerId, -1); }
    // The rows above the conversations.
    int PinnedCount() const;

    // Adds the row at the end; its index.
    int Append(TConversationRow row);
    // Adds the rows at the end in one insertion; the index of the first.
    int Append(std::vector<std::unique_ptr<TConversationRow>> rows);
    void Remove(int row);
    // Repaints the row after its fields changed.
    void Changed(int row);
    // As Changed, signalled by the next Sort (or Remove): a row the sort moves is repainted
    // with the rows it passed, once.
    void ChangedBeforeSort(int row);
    // Lower row type first, then the newer last message first; equal times keep their order.
    // Selection, hover and current index follow their rows. The rows whose places changed are
    // signalled as changed data, not as a layout change: the list shows every row at one height.
    void Sort();
    // While the order is held (the pointer is over the list), a sort repaints the changed rows
    // where they stand and no row moves; the sort owed is done when the hold ends.
    void HoldOrder(bool held);

private:
    struct SortKey {
        int rowType = 0;
        std::int64_t lasttime = 0;
    };
    static SortKey KeyOf(const TConversationRow& row) { return {row.rowType, row.record.lasttime}; }
    void MarkKeyStale(int row)
    {
        if (allKeysStale_)
            return;
        if (staleKeys_.size() >= rows_.size())
            allKeysStale_ = true;
        else
            staleKeys_.push_back(row);
    }
    void Reindex();
    void ReindexRange(int lo, int hi);
    // Signals the rows changed before a sort outside [lo, hi], the rows it signals itself.
    void SignalChangedOutside(int lo, int hi);

    // Each row apart: a row added to a full list, or moved by a sort, moves a pointer rather
    // than the row, so one new conversation costs no copy of thousands of rows.
    std::vector<std::unique_ptr<TConversationRow>> rows_;
    // Each row's sort key, in row order: a sort compares these instead of reaching into every
    // large row. A row handed out for change (Row) has its key read again at the next sort;
    // every key is read again after a removal, or once more rows were handed out than the list
    // holds.
    std::vector<SortKey> sortKeys_;
    std::vector<int> staleKeys_;
    bool allKeysStale_ = false;
    std::vector<int> changedBeforeSort_;
    bool orderHeld_ = false;
    bool sortOwed_ = false;
    // Sort's working orders, kept for their memory only.
    std::vector<int> order_;
    std::vector<int> newRow_;
    QHash<QString, int> byPeer_;
};
