#pragma once
#include "records/grouprecords.h"
#include "shell/base/baseform.h"

class QLabel;
class QPlainTextEdit;
class TButtonLabel;

// Answers one join application (mode 1) or invitation (mode 2). Ends with 1 only when the
// service took the answer; after a failure, or when closed otherwise, with 2, so the request
// stays pending.
class TfrmGroupApplydeal final : public TBaseForm {
    Q_OBJECT
public:
    TfrmGroupApplydeal(QWidget* owner, int mode, const tagEnumApplyParam& request);

    void Button1Click();
    void Button2Click();

    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* LabelName() const { return labelName_; }
    QLabel* Labelgroupname() const { return labelgroupname_; }
    TButtonLabel* Button1() const { return button1_; }
    TButtonLabel* Button2() const { return button2_; }

private:
    void Answer(int flag);

    const QString authid_;
    const int mode_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* labelName_;
    QLabel* labelgroupname_;
    QPlainTextEdit* memo1_;
    TButtonLabel* button1_;
    TButtonLabel* button2_;
};
