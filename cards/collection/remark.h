#pragma once
#include "records/companyrecords.h"
#include "shell/base/framebase.h"

#include <QList>
#include <memory>

class QPlainTextEdit;
class QTextBrowser;
class TImageButton;
class TListState;
class TTextSlices;

// The remarks of one card as a read-only page, and a memo to add one. The host hands over its
// remark list (shared, so the list outlives a host that lets the card go during a wait); after
// a remark was added the frame refills that list with the service's new one. A read of the
// remarks that failed is told over the page with Retry, which reads them again; whatever the
// frame reads itself it also hands to the host (RemarksRead), which keeps it for the card.
class TfmRemark final : public TfmBaseP {
    Q_OBJECT
public:
    using RemarkList = QList<tagViewCardRemarknewParam>;
    static constexpr int kMaxRemarkLength = 200;

    explicit TfmRemark(QWidget* owner = nullptr);
    ~TfmRemark() override;

    // `readCode`: the code of the host's read of the remarks when it failed (then `remarks` is
    // null), 0 otherwise; a null list with 0 is a page without remarks.
    void ShowRemarks(std::shared_ptr<RemarkList> remarks, const QString& cardId, const QString& companyId,
                     const QString& departmentId, int readCode = 0);
    void ShowHtml(const QString& html);
    // Adds the memo's text as a remark of the card shown and shows the card's new remarks.
    void AddRemarkClick();
    // Reads the remarks of the card shown again (the Retry of a failed read).
    void ReadAgain();

    QString CardId;
    QString CompanyId;
    QString DepartmentId;
    const std::shared_ptr<RemarkList>& Remarks() const { return remarks_; }

    QTextBrowser* Browser() const { return browser_; }
    QPlainTextEdit* Memo() const { return newRemarkEdit_; }
    TImageButton* AddButton() const { return addButton_; }
    TListState* ReadState() const { return readState_; }
    // Writes the page a slice of remarks per turn, while the reader is near the end written: a
    // card with thousands of remarks would otherwise hold the window for seconds.
    TTextSlices* Slices() const { return slices_; }
    static constexpr int kRemarksPerSlice = 100;

signals:
    // The remarks of `cardId` as the frame read them itself; the host's own list, when it had
    // one, holds them already.
    void RemarksRead(const QString& cardId, const std::shared_ptr<RemarkList>& remarks);

private:
    void SetupTexts();
    void ShowEmpty();
    void ShowList(const RemarkList* remarks);
    void LimitMemo();
    // Reads the remarks of `cardId` behind the wait box and shows them, or the failure; true
    // when they came.
    bool ReadRemarks(const QString& cardId, const QString& companyId, const std::shared_ptr<RemarkList>& hostList);

    std::shared_ptr<RemarkList> remarks_;
    QTextBrowser* browser_;
    TListState* readState_;
    TTextSlices* slices_;
    QPlainTextEdit* newRemarkEdit_;
    TImageButton* addButton_;
};
