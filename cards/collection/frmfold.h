#pragma once
#include "records/cardrecords.h"
#include "shell/base/baseform.h"

#include <QList>
#include <QTimer>

class QRadioButton;
class QVBoxLayout;
class TButtonLabel;
class TImageButton;

// "选择分组": the folders as radio buttons in the service's order, the first one marked, and a
// button to create a folder on the spot. Confirmed() and GetChosenFoldId() after the dialog.
class TfrmFold final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmFold(QWidget* owner = nullptr);
    ~TfrmFold() override;

    void LoadFolds();
    void OkClick();
    void NewFoldClick();

    QString GetChosenFoldId() const { return chosenId_; }
    bool Confirmed() const { return confirmed_; }
    QList<QRadioButton*> RadioButtons() const;
    TButtonLabel* OkButton() const { return okButton_; }
    TImageButton* NewFoldButton() const { return newFoldButton_; }

private:
    QString chosenId_;
    bool confirmed_ = false;
    QList<tagEnumfoldParam> folds_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    TImageButton* newFoldButton_;
    TButtonLabel* okButton_;
    QTimer loadTimer_;
};
