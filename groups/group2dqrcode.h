#pragma once
#include "shell/base/baseform.h"

#include <QImage>

class QLabel;
class TButtonLabel;

// Shows a group's QR code with the group's name and number on a white panel, and saves that
// panel as a JPEG picture. Filled once by ShowCode before it is shown.
class TfrmGroup2DQRCode final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmGroup2DQRCode(QWidget* owner = nullptr);
    ~TfrmGroup2DQRCode() override;

    // `payload` is the encoded text (GroupQrPayload); a payload the encoder cannot hold leaves
    // the picture empty.
    void ShowCode(const QByteArray& payload, const QString& groupName, const QString& groupNo);

    // The white panel as it is shown, the picture that is saved.
    QImage PanelPicture() const;

    QWidget* Panel() const { return panel_; }
    QLabel* Image1() const { return image1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    TButtonLabel* Button1() const { return button1_; }

private:
    void Button1Click();
    static void ShowElided(QLabel* label, const QString& text);

    QString groupName_;
    QWidget* panel_;
    QLabel* image1_;
    QLabel* label1_;
    QLabel* label2_;
    TButtonLabel* button1_;
};
