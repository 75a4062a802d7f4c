#pragma once
#include "shell/base/baseform.h"

class QLabel;
class QTextBrowser;
class TButtonLabel;
class TLinkLabel;

// Tells the user that a newer version exists: headline, download address and the notes of the
// new version. The download page opens in the browser; nothing is downloaded or run here.
// Result 2 for "later".
class TfrmUpdate final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmUpdate(QWidget* owner = nullptr);
    ~TfrmUpdate() override;

    void LoadTexts();
    void Setup(const QString& headline, const QString& address, const QString& notes);

    void UpdateClick();
    void LaterClick();
    void AddressClick();

    QLabel* HeadlineLabel() const { return headlineLabel_; }
    TLinkLabel* AddressLink() const { return addressLink_; }
    QLabel* HintLabel() const { return hintLabel_; }
    QTextBrowser* NotesView() const { return notesView_; }
    TButtonLabel* UpdateButton() const { return updateButton_; }
    TButtonLabel* LaterButton() const { return laterButton_; }
    QString Address() const { return address_; }

private:
    // Opens the download address in the browser when it is an http(s) address; anything else is
    // refused with a log line and the download-failed box.
    void OpenDownloadAddress();

    QString address_;
    QLabel* headlineLabel_;
    QLabel* hintLabel_;
    TLinkLabel* addressLink_;
    QTextBrowser* notesView_;
    TButtonLabel* updateButton_;
    TButtonLabel* laterButton_;
};
