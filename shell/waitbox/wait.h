#pragma once
#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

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
    // Restores the owner's Enabled state, the activation and the focus, and frees the box (later,
    // so the caller's stack is safe).
    void CloseWait();

    QLabel* TextLabel() const { return textLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }

public slots:
    // Slots, so that SetHttpWaitForm can connect the transfers' progress to the box.
    void SetProgressMax(int max);
    void SetProgressPosition(int pos);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void ShowOverOwner();

    QPointer<QWidget> owner_;
    bool saved_ = false;
    bool ownerWasEnabled_ = true;
    QPointer<QWidget> previousWindow_;
    QPointer<QWidget> focus_;
    QLabel* textLabel_;
    QProgressBar* progressBar_;
};
