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

    void Button1Click();
    void Button2Click();
    void Label2Click();

    QLabel* Label1() const { return label1_; }
    TLinkLabel* AddressLink() const { return addressLink_; }
    QLabel* Label3() const { return label3_; }
    QTextBrowser* RichEditUpdatecontent() const { return richEditUpdatecontent_; }
    TButtonLabel* Button1() const { return button1_; }
    TButtonLabel* Button2() const { return button2_; }
    QString Address() const { return address_; }

private:
    // Opens the download address in the browser when it is an http(s) address; anything else is
    // refused with a log line and the download-failed box.
    void OpenDownloadAddress();

    QString address_;
    QLabel* label1_;
    QLabel* label3_;
    TLinkLabel* addressLink_;
    QTextBrowser* richEditUpdatecontent_;
    TButtonLabel* button1_;
    TButtonLabel* button2_;
};
