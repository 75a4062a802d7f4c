#pragma once
#include "company/clientpool/folderbrowser.h"
#include "shell/base/baseform.h"

class QTimer;
class TButtonLabel;

// The folder picker: the client folders one level at a time, each with a radio mark and its
// number of sub-folders; "确定" is enabled while a marked folder is the choice.
class TfmMovefolder final : public TClientFolderBrowser {
    Q_OBJECT
public:
    explicit TfmMovefolder(QWidget* owner = nullptr);
    ~TfmMovefolder() override;

    // The user confirmed the marked folder with "确定".
    std::function<void()> OnConfirmed;

    // The id of the first marked folder; empty when none is marked.
    QString GetCheckedFolderId() const;
    void OkClick();

    void ListClick(const QPoint& pos) override;
    void ListDblClick(const QPoint& pos) override;

    TButtonLabel* OkButton() const { return okButton_; }
    QLabel* StatusLabel() const { return statusLabel_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    QTimer* ResetTimer() const { return resetTimer_; }

protected:
    void ShowNode(TClientNode& node) override;

private:
    void SetOkEnabled(bool enabled);

    TImageButton* refreshButton_;
    QLabel* statusLabel_;
    TButtonLabel* okButton_;
    QTimer* resetTimer_;
};

// The dialog that asks into which client folder cards are uploaded.
class TfrmMovefolder final : public TBaseForm {
    Q_OBJECT
public:
    TfrmMovefolder(QWidget* owner, const QString& companyId);
    ~TfrmMovefolder() override;

    QString GetFolderId() const;
    TfmMovefolder* Picker() const { return picker_; }

    // The title bar's close button cancels.
    void reject() override { done(2); }

private:
    TfmMovefolder* picker_;
};
