#pragma once
#include "shell/base/winmsgwidget.h"
#include "work/threadbase.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QWidget;
class TButtonLabel;

// How long a wait box waits for its thread's report: until the time-out, or as long as the
// thread runs (for operations whose slow success must not be told as a failure).
enum class WaitLimit { TimesOut, WhileRunning };

// The modal wait box behind which a window runs one worker thread. It starts the attached
// threads when it is first shown, or before with Start, and closes when a thread reports
// (message 1034) or, when it times out, after the time-out, also while not shown. It never reads or
// frees a record; closing early only abandons the thread.
class TfrmShowInfo final : public TWinMsgWidget<QDialog> {
    Q_OBJECT
public:
    enum class CloseReason { Open, Report, Timeout, Other };

    TfrmShowInfo(QWidget* owner, WaitLimit limit);
    ~TfrmShowInfo() override;

    void AttachThread(std::shared_ptr<TThreadBase> thread);
    void AttachThreadP(std::shared_ptr<TThreadBaseP> thread);

    // Starts the time-out and the attached threads, once; the first show does it otherwise.
    void Start();
    // Busy indicator and text, then modal.
    int ShowWait(const QString& text);
    // Progress bar and text, never times out, then modal. Hand ProgressSink to the transfer
    // before this call.
    int ShowProgress(const QString& text);

    // Moves the progress bar from any thread (done of total bytes); updates are coalesced and
    // applied on the main thread, and stop when the box is gone.
    std::function<void(qint64 done, qint64 total)> ProgressSink();

    // Adds the Cancel button beside the progress bar, or under the text of a box that waits
    // (Escape does the same): it closes the box, which asks the thread to stop and ends its
    // transfer. For transfers the user may stop; a box that times out offers it by itself
    // once it has been up for a few seconds.
    void ShowCancelButton();

    // Closes the box as the thread's report does (the owner's completion callback).
    void CloseReported();

    WaitLimit Limit() const { return limit_; }
    CloseReason Reason() const { return reason_; }
    bool TimeoutRunning() const { return timeoutTimer_.isActive(); }
    QLabel* TextLabel() const { return textLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    TButtonLabel* CancelButton() const { return cancelButton_; }
    bool BusyIndicatorVisible() const;

    // The time-out of boxes made from now on (30000 ms in the program; tests shorten it).
    static void SetDefaultTimeoutMs(int ms);
    static int DefaultTimeoutMs();
    // How long a box that times out is up before it offers Cancel, for boxes made from now on
    // (3000 ms in the program; tests shorten it).
    static void SetCancelOfferMs(int ms);
    static int CancelOfferMs();

protected:
    void Dispatch(WinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Close(CloseReason why);
    void CentreOnOwner();

    WaitLimit limit_;
    bool started_ = false;
    CloseReason reason_ = CloseReason::Open;
    std::shared_ptr<TThreadBaseP> threadP_;
    std::shared_ptr<TThreadBase> thread_;
    QTimer timeoutTimer_;
    QTimer cancelOfferTimer_;
    QLabel* textLabel_;
    QWidget* busyIndicator_;
    QWidget* progressRow_;
    QProgressBar* progressBar_;
    TButtonLabel* cancelButton_ = nullptr;
};
