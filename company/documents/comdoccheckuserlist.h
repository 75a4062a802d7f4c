#pragma once
#include "company/documents/checkhistory.h"
#include "shell/base/baseform.h"
#include "shell/base/framebase.h"

#include <QImage>

class QListWidget;
class QListWidgetItem;
class TButtonLabel;

// The approvers this user chose most recently, newest first: a click on one chooses him, the
// button chooses another member of the company through the member picker. A choice is told
// to OnApproverChosen after ChosenName is set.
class TfmComdocCheckUserlist : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmComdocCheckUserlist(QWidget* owner = nullptr);
    ~TfmComdocCheckUserlist() override;

    // The root of the member picker's department tree: a generalid and its caption.
    QString RootId;
    QString RootName;
    // The name of the approver just chosen.
    QString ChosenName;
    std::function<void(const QString& id)> OnApproverChosen;

    void LoadHistory();
    // Writes the history with `id` chosen anew; the rows still show the old one. A failed
    // write is logged and changes nothing else.
    void SaveHistory(const QString& name, const QString& id);
    void ClearRows();
    static bool CompareHistorySort(const tagCheckHistoryUserParam& a, const tagCheckHistoryUserParam& b)
    {
        return a.sort < b.sort;
    }

    // A click on the list at `pos` (viewport coordinates): the row there is chosen.
    void ListClick(const QListWidgetItem* item);
    void ChooseClick();
    // The member picker over `owner`; a person chosen there is remembered and chosen.
    void ChooseFromCompany(QWidget* owner);

    QString HistoryPath() const { return historyPath_; }
    const CheckHistory& Rows() const { return rows_; }
    QListWidget* ApproverList() const { return approverList_; }
    TButtonLabel* ChooseButton() const { return chooseButton_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Choose(const QString& name, const QString& id);
    void PlaceParts();

    QImage radioDef_;
    QImage radioDown_;
    QImage radioOn_;
    QString historyPath_;
    CheckHistory rows_;
    QWidget* topBar_ = nullptr;
    TButtonLabel* chooseButton_ = nullptr;
    QListWidget* approverList_ = nullptr;
};

// The dialog that hosts the approver list and hands the chosen approver to its caller:
// result 1 with ChosenId and ChosenName set, or another result with both empty.
class TfrmComdocCheckUserlist : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmComdocCheckUserlist(QWidget* owner = nullptr);

    void SetRoot(const QString& rootId, const QString& rootName);
    // With no approver chosen before, the people of the company come at once (the member
    // picker over this dialog's owner) in place of an empty list: 1 once one is chosen there,
    // 2 otherwise. Else the dialog shows as any other.
    int exec() override;

    QString ChosenId;
    QString ChosenName;

    TfmComdocCheckUserlist* Frame() const { return frame_; }

private:
    void ApproverChosen(const QString& id);

    TfmComdocCheckUserlist* frame_;
};
