#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The program's licence, the GNU GPL version 3, as the program carries it: read-only text the
// user can scroll, select and copy, and a button that closes it.
class TfrmLicence final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLicence(QWidget* owner = nullptr);

    QPlainTextEdit* LicenceText() const { return licenceText_; }
    QPushButton* CloseButton() const { return closeButton_; }

private:
    QPlainTextEdit* licenceText_;
    QPushButton* closeButton_;
};

// The licence text the program carries.
QString CarriedLicenceText();
