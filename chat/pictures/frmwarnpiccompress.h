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

    QLabel* Label1() const { return label1_; }
    TButtonLabel* Button1() const { return button1_; }
    TButtonLabel* Button2() const { return button2_; }
    QWidget* Panel1() const { return panel1_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* label1_;
    QWidget* panel1_;
    TButtonLabel* button1_;
    TButtonLabel* button2_;
};
