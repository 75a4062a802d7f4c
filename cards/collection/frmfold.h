#pragma once
#include "records/cardrecords.h"
#include "shell/base/baseform.h"

#include <QList>
#include <QTimer>

class QLabel;
class QRadioButton;
class QVBoxLayout;
class TButtonLabel;

// "选择分组": the folders as radio buttons in the service's order, the first one marked, and a
// button to create a folder on the spot. Confirmed() and GetChosenFoldId() after the dialog.
class TfrmFold final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmFold(QWidget* owner = nullptr);
    ~TfrmFold() override;

    void LoadFolds();
    void Button1Click();
    void Image1Click();

    QString GetChosenFoldId() const { return chosenId_; }
    bool Confirmed() const { return confirmed_; }
    QList<QRadioButton*> RadioButtons() const;
    TButtonLabel* OkButton() const { return button1_; }
    QLabel* NewFoldImage() const { return image1_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QString chosenId_;
    bool confirmed_ = false;
    QList<tagEnumfoldParam> folds_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QLabel* image1_;
    TButtonLabel* button1_;
    QTimer timer1_;
};
