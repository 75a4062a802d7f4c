#include "chat/filerows/filerowlist.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

TFileRowList::TFileRowList(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("FileRows"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows' links take the focus; the frame around them is no control.
    setFocusPolicy(Qt::NoFocus);
    body_ = new QWidget;
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(1);
    column_->addStretch(1);
    setWidget(body_);
}

int TFileRowList::AddReceivedRow(const tagChatAttachment& file, bool group)
{
    return Add(new TFileRow(nextId_, group ? TFileRow::Kind::GroupFile : TFileRow::Kind::PersonFile, file, body_));
}

int TFileRowList::AddUploadRow(const QString& fileName, std::int64_t startMs)
{
    return Add(new TFileRow(nextId_, fileName, startMs, body_));
}

int TFileRowList::Add(TFileRow* row)
{
    ++nextId_;
    connect(row, &TFileRow::LinkClicked, this, &TFileRowList::LinkClicked);
    rows_.append(row);
    ResortFileRows();
    row->show();
    return row->RowId();
}

void TFileRowList::ResortFileRows()
{
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const TFileRow* a, const TFileRow* b) { return a->SortTime() > b->SortTime(); });
    for (TFileRow* row : rows_)
        column_->removeWidget(row);
    for (int i = 0; i < rows_.size(); ++i)
        column_->insertWidget(i, rows_[i]);
}

void TFileRowList::RemoveFileRow(int rowId)
{
    TFileRow* row = Row(rowId);
    if (!row)
        return;
    rows_.removeOne(row);
    column_->removeWidget(row);
    row->hide();
    row->deleteLater();
    if (rows_.isEmpty() && narrow_)
        narrow_(kClosedColumnWidth);
}

TFileRow* TFileRowList::Row(int rowId) const
{
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [rowId](const TFileRow* r) { return r->RowId() == rowId; });
    return it == rows_.end() ? nullptr : *it;
}

std::function<void(qint64, qint64)> TFileRowList::ProgressSink(int rowId)
{
    QPointer<TFileRowList> rows = this;
    return [rows, rowId](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [rows, rowId, done, total] {
                if (rows)
                    if (TFileRow* row = rows->Row(rowId))
                        row->SetProgress(done, total);
            },
            Qt::QueuedConnection);
    };
}
