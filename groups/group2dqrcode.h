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
    QLabel* CodeImage() const { return codeImage_; }
    QLabel* GroupNameLabel() const { return groupNameLabel_; }
    QLabel* GroupNoLabel() const { return groupNoLabel_; }
    TButtonLabel* SaveButton() const { return saveButton_; }

private:
    void SaveClick();
    static void ShowElided(QLabel* label, const QString& text);

    QString groupName_;
    QWidget* panel_;
    QLabel* codeImage_;
    QLabel* groupNameLabel_;
    QLabel* groupNoLabel_;
    TButtonLabel* saveButton_;
};
