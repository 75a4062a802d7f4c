#pragma once
#include "setup/launcher.h"

#include <QTimer>
#include <QWidget>

class QLabel;

// The launcher's one small window: "Loading..." while the steps run once, then it closes,
// also after a failure (the user is told in a box first).
class TSetupForm : public QWidget {
    Q_OBJECT
public:
    using FailureBox = std::function<void(QWidget* owner, const QString& detail)>;

    TSetupForm(SetupJob job, FailureBox failureBox, QWidget* parent = nullptr);

    const SetupResult& Result() const { return result_; }

    // The caption of the failure box.
    static QString FailureCaption();

private:
    void RunOnce();

    SetupJob job_;
    FailureBox failureBox_;
    SetupResult result_;
    QTimer runTimer_;
    QLabel* loadingLabel_;
};
