#pragma once
#include "records/cardrecords.h"
#include "shell/base/baseform.h"

#include <QList>
#include <QTimer>

class QRadioButton;
class TButtonLabel;
class TImageButton;
class TRowWindow;

// "选择分组": the folders as radio buttons in the service's order, the first one marked, and a
// button to create a folder on the spot. Confirmed() and GetChosenFoldId() after the dialog.
// Only the buttons in and near the view are made: thousands of folders cost a screenful.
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
    // The buttons made, top to bottom (every folder's of a short list).
    QList<QRadioButton*> RadioButtons() const;
    TButtonLabel* OkButton() const { return okButton_; }
    TImageButton* NewFoldButton() const { return newFoldButton_; }

private:
    QWidget* MakeRadio(int index);

    QString chosenId_;
    bool confirmed_ = false;
    QList<tagEnumfoldParam> folds_;
    int marked_ = -1;  // the folder marked, -1 for none
    QWidget* list_;
    TRowWindow* rowWindow_;
    TImageButton* newFoldButton_;
    TButtonLabel* okButton_;
    QTimer loadTimer_;
};
