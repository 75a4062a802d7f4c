#pragma once
#include <QDialog>
#include <QString>

class QLabel;

// The launcher's one message box: the body's first line (its caption) as its title, an error icon
// for a failure or an information icon otherwise, and `body` as selectable text (the user copies the path and the install command from it), every line
// whole however narrow the screen, centred over its owner.
class TFailureBox : public QDialog {
public:
    TFailureBox(QWidget* owner, const QString& body);

    QString Text() const;
    QLabel* TextLabel() const { return textLabel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* textLabel_;
};

// Shows the box and returns when the user has answered it.
void ShowFailureBox(QWidget* owner, const QString& body);
