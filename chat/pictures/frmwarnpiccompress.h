#pragma once
#include "shell/base/baseform.h"

class QLabel;
class TButtonLabel;

// Asked before a chosen picture is sent: send it unchanged as a file (1), or compress it first
// (6); closing the dialog otherwise (Escape, the title strip) sends nothing (2).
class TfrmWarnPicCompress final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int kSendAsFile = 1;
    static constexpr int kCompress = 6;
    static constexpr int kSendNothing = 2;

    explicit TfrmWarnPicCompress(QWidget* owner = nullptr);

    QLabel* QuestionLabel() const { return questionLabel_; }
    TButtonLabel* SendAsFileButton() const { return sendAsFileButton_; }
    TButtonLabel* ContinueButton() const { return continueButton_; }
    QWidget* ButtonPanel() const { return buttonPanel_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* questionLabel_;
    QWidget* buttonPanel_;
    TButtonLabel* sendAsFileButton_;
    TButtonLabel* continueButton_;
};
