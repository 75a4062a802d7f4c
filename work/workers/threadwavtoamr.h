#pragma once
#include "work/threadbase.h"

#include <QString>

#include <chrono>

// Converts a recorded voice message to AMR off the UI thread with the wav2amr program and
// reports to the recording dialog: message 1034 (record null, lParam = op), op 1 when the
// converter finished and wrote the AMR file, 0 otherwise. It always reports, also when the
// converter cannot be started; an AMR file nobody received the report of is removed. No lock is
// held while the converter runs.
class TThreadWavToAmr final : public TThreadBaseP {
public:
    static constexpr std::chrono::milliseconds kWaitLimit{5000};

    TThreadWavToAmr() { SetOp(0); }

    // The full path of the recording without extension: base.wav is read, base.amr written.
    void SetFileName(const QString& base) { base_ = base; }
    // How long the converter may take; one that takes longer is stopped and gives op 0.
    void SetWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }

    // The converter the threads start: wav2amr beside the program unless set (tests).
    static QString ConverterProgram();
    static void SetConverterProgram(const QString& path);

protected:
    void Execute() override;

private:
    QString base_;
    std::chrono::milliseconds waitLimit_ = kWaitLimit;
};
