#pragma once
#include "core/net/transferrecord.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The progress of one transfer, carried to a progress bar, its percentage label and a
// caller's callback. Lives for one transfer, on the transferring thread.
//
// The bar belongs to the transferring thread: a widget when the main thread runs the transfer
// itself, otherwise a relay that the worker made (work/threads/progressrelay.h), which hands
// the moves to the widgets by queued signal. No worker holds or reads a widget.
class TIDHttpWork : public QObject {
    Q_OBJECT
public:
    // Name of the progress bar's dynamic property that may hold (as QObject*) the label
    // that shows the percentage.
    static constexpr const char* kLabelProperty = "percentLabel";

    // Connects the bar's setMaximum(int) and setValue(int) slots, and the setText(QString)
    // slot of the label named by the bar's kLabelProperty, when there is one. Null: no bar.
    // A bar of another thread is not touched at all: no progress, and a log line.
    void Bind(QObject* progressBar);
    // Attaches the caller's transfer record (not owned) and callback.
    void SetTransfer(taglistattachdownparam* record, TransferCallback callback);

    // The transfer starts with `size` bytes announced (0 when none).
    void OnWorkBegin(std::int64_t size);
    // `count` bytes have moved so far.
    void OnWork(std::int64_t count);

    std::int64_t Total() const { return total_; }

    // "%.2f%%" of count x 100 / total in whole per cent, at most 100; 0 without a total.
    static QString PercentText(std::int64_t count, std::int64_t total);

signals:
    void MaximumChanged(int maximum);
    void PositionChanged(int position);
    void LabelTextChanged(const QString& text);

private:
    bool hasBar_ = false;
    bool hasLabel_ = false;
    std::int64_t total_ = 0;
    taglistattachdownparam* record_ = nullptr;
    TransferCallback callback_;
    int lastPosition_ = -1;
    std::int64_t lastPermille_ = -1;
    QString lastText_;
};

// The wait box that the module-wide transfer progress moves (the transfers without a bar of
// their own: text posts and HttpGetToStream). `form` needs the slots SetProgressMax(int) and
// SetProgressPosition(int); nullptr detaches it. A window attaches its box around a download
// and detaches it afterwards; a box that is destroyed detaches itself.
void SetHttpWaitForm(QObject* form);

// Module-wide progress: reports to the attached wait box, if any.
void HttpModuleWorkBegin(std::int64_t size);
void HttpModuleWork(std::int64_t count);
