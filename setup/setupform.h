#pragma once
#include "setup/launcher.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// The launcher's one small window: "Loading..." while the steps run, what is happening while
// the desktop's installer has the package (with a button that ends the wait for it), then it
// closes, also after a failure (the user is told in a box first). Closing it earlier stops the
// wait as the button does: it closes once the box has told what is not installed yet.
class TSetupForm : public QWidget {
    Q_OBJECT
public:
    using FailureBox = std::function<void(QWidget* owner, const QString& detail)>;

    TSetupForm(SetupJob job, FailureBox failureBox, QWidget* parent = nullptr);

    // Meaningful once Finished().
    const SetupResult& Result() const { return result_; }
    bool Finished() const { return finished_; }
    // The launcher's exit status: a run that has not finished (its window closed while the
    // installer still ran) has not succeeded.
    int ExitCode() const;
    QString StatusText() const;

    // The caption of the failure box.
    static QString FailureCaption();

protected:
    // Closed by the user while the run goes on: the same as "Stop waiting".
    void closeEvent(QCloseEvent* event) override;

private:
    void RunOnce();
    void ShowStatus(const QString& text);
    void ShowInstalling(const QString& path, int index, int count);
    void Finish(const SetupResult& result);

    SetupJob job_;
    FailureBox failureBox_;
    SetupResult result_;
    bool finished_ = false;
    QTimer runTimer_;
    QLabel* statusLabel_;
    QPushButton* stopWaiting_;
    EndWait endWait_;
};
