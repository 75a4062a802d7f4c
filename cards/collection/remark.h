#pragma once
#include "records/companyrecords.h"
#include "shell/base/framebase.h"

#include <QList>
#include <memory>

class QPlainTextEdit;
class QTextBrowser;
class TImageButton;

// The remarks of one card as a read-only page, and a memo to add one. The host hands over its
// remark list (shared, so the list outlives a host that lets the card go during a wait); after
// a remark was added the frame refills that list with the service's new one.
class TfmRemark final : public TfmBaseP {
    Q_OBJECT
public:
    using RemarkList = QList<tagViewCardRemarknewParam>;
    static constexpr int kMaxRemarkLength = 200;

    explicit TfmRemark(QWidget* owner = nullptr);
    ~TfmRemark() override;

    void ShowRemarks(std::shared_ptr<RemarkList> remarks, const QString& cardId, const QString& companyId,
                     const QString& departmentId);
    void ShowHtml(const QString& html);
    // Adds the memo's text as a remark of the card shown and shows the card's new remarks.
    void AddRemarkClick();

    QString CardId;
    QString CompanyId;
    QString DepartmentId;
    const std::shared_ptr<RemarkList>& Remarks() const { return remarks_; }

    QTextBrowser* Browser() const { return browser_; }
    QPlainTextEdit* Memo() const { return newRemarkEdit_; }
    TImageButton* AddButton() const { return addButton_; }

private:
    void SetupTexts();
    void ShowEmpty();
    void LimitMemo();

    std::shared_ptr<RemarkList> remarks_;
    QTextBrowser* browser_;
    QPlainTextEdit* newRemarkEdit_;
    TImageButton* addButton_;
};
