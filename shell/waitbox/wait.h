#pragma once
#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;
class QProgressBar;
class TButtonLabel;

// The modeless please-wait box for work done on the main thread itself. It disables its owner
// while it is up; CloseWait gives the owner back its former state, the activation back to the
// window that had it and the keyboard focus back to the owner's control that had it, and frees
// the box.
class TfrmWait final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* owner);

    void ShowText(const QString& text);
    void ShowProgress(const QString& text);
    // For a call that runs on a worker while the box is up, before it shows: the box alone
    // takes input (every other window stays without it), and once it has been up as long as a
    // box that times out waits before offering Cancel, it offers Cancel; its click, or Escape
    // once it shows, raises CancelClicked once and disables it, as the call may take a moment
    // to end.
    void OfferCancel();
    // Restores the owner's Enabled state, the activation and the focus, and frees the box (later,
    // so the caller's stack is safe).
    void CloseWait();

    QLabel* TextLabel() const { return textLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    // Null until Cancel is offered.
    TButtonLabel* CancelButton() const { return cancelButton_; }

signals:
    void CancelClicked();

public slots:
    // Slots, so that SetHttpWaitForm can connect the transfers' progress to the box.
    void SetProgressMax(int max);
    void SetProgressPosition(int pos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowOverOwner();
    void ShowCancelButton();
    void Cancel();

    QPointer<QWidget> owner_;
    bool saved_ = false;
    bool ownerWasEnabled_ = true;
    QPointer<QWidget> previousWindow_;
    QPointer<QWidget> focus_;
    QLabel* textLabel_;
    QProgressBar* progressBar_;
    TButtonLabel* cancelButton_ = nullptr;
    QTimer cancelOfferTimer_;
    bool cancellable_ = false;
};
