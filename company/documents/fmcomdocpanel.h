#pragma once
#include "shell/base/framebase.h"

class QStackedWidget;
class TButtonLabel;
class TfmComdocViewPanel;
class TfmDefTabBtn;

// The company page's approvals frame: the tabs "我审批的" and "我发起的", each with its list of
// documents, and the button that starts a new document.
class TfmComdocPanel final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr QSize kDesignSize{815, 569};
    static constexpr int kBarHeight = 41;
    static constexpr QColor kBarColour{199, 201, 202};
    // The tabs in the order they stand.
    enum Tab : int { ApprovalTab = 0, StartedTab = 1 };

    explicit TfmComdocPanel(QWidget* owner = nullptr);
    ~TfmComdocPanel() override;

    // Stores the company and shows the first tab with its list loaded.
    void SetCompanyId(const QString& id);
    void SetCompanyName(const QString& name);
    QString CompanyId() const { return companyId_; }

    int CurrentTab() const { return currentTab_; }
    // The list on tab `tab`, or null.
    TfmComdocViewPanel* List(int tab) const;

    // "新建审批": a new document through the list of "我发起的", which reloads when it is
    // the tab shown and the document was saved, submitted or not. Does nothing while an
    // earlier click's editor is still up.
    void NewDocumentClick();

    TfmDefTabBtn* Tabs() const { return tabs_; }
    TButtonLabel* NewDocumentButton() const { return newDocumentButton_; }

private:
    void TabChanged(int index);

    QString companyId_;
    QString companyName_;
    int currentTab_ = ApprovalTab;
    bool adding_ = false;
    QWidget* topBar_;
    TfmDefTabBtn* tabs_;
    QWidget* buttonPanel_;
    TButtonLabel* newDocumentButton_;
    QStackedWidget* pages_;
    TfmComdocViewPanel* lists_[2];
};

// Makes the frame of the company page's approvals row.
void RegisterComdocFrame();
