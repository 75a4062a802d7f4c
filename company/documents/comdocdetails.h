#pragma once
#include "company/documents/comdocrules.h"
#include "records/companydocrecords.h"
#include "shell/base/framebase.h"

#include <QList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class TButtonLabel;
class TLinkLabel;
class TComdocFlowView;
class TFocusScrollArea;
class TRowWindow;
class TfmComdocItemAutoGen;

// One company document with what its user may do to it: the initiator and type, the reason,
// the form's values, the attachments (a click saves one) and the approval record, and the
// buttons of the user's actions. A document may carry thousands of attachments: only the rows
// the page shows (and one either side) exist as controls (TRowWindow); Tab walks on through all. The record is shared with the host, which may replace it at
// any time; an action keeps its own share until it ends.
//
// After an action the frame tells its host through OnDocumentRequest.
class TfmComdocDetails final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmComdocDetails(QWidget* owner = nullptr);
    ~TfmComdocDetails() override;

    // Raised after an action: what it did, the record it concerned (which the frame may no
    // longer show) and, for a return, the reason.
    std::function<void(DocumentAction action, const std::shared_ptr<tagEnumcompanydocResults>& document,
                       const QString& text)>
        OnDocumentRequest;

    // Shows `document`. The form's field list is fetched once and kept in the record.
    void ShowDoc(std::shared_ptr<tagEnumcompanydocResults> document);
    const std::shared_ptr<tagEnumcompanydocResults>& Document() const { return document_; }

    // Submits behind this frame's wait box (see SubmitDocument in comdocsubmit.h).
    bool SubmitDocument(const QString& docid, const QString& approverId, bool* outcomeUnknown = nullptr);
    // An approver's answer to a document.
    enum class Verdict { Return, Pass };
    // Passes or returns a document; true when the service took it. `code` receives the
    // operation's code.
    bool CheckDocument(Verdict verdict, const QString& docid, const QString& remark, const QString& nextApprover,
                       int& code);
    // Saves the shown document's attachment `index`.
    void DownloadAttachment(int index);

    void PassClick();    // 通过
    void RejectClick();  // 打回
    void ModifyClick();  // 修改
    void SubmitClick();  // 提交
    void DeleteClick();  // 删除

    TButtonLabel* Button(ComdocAction action) const { return buttons_.at(action); }
    QWidget* ButtonBar() const { return buttonBar_; }
    TFocusScrollArea* ScrollBox() const { return scroll_; }
    QWidget* DocumentCard() const { return docCard_; }
    QLabel* TitleLabel() const { return titleLabel_; }
    QLabel* ReasonLabel() const { return reasonLabel_; }
    TfmComdocItemAutoGen* Fields() const { return fields_; }
    QLabel* AttachmentCaption() const { return attachCaption_; }
    // The links of the attachment rows that exist now, in order; the link of row `index` while
    // it exists, else null.
    QList<TLinkLabel*> AttachmentLinks() const;
    TLinkLabel* AttachmentLink(int index) const;
    QWidget* FlowCard() const { return flowCard_; }
    TComdocFlowView* FlowView() const { return flowView_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void BuildDocumentCard(QVBoxLayout* content);
    void BuildFlowCard(QVBoxLayout* content);
    void BuildButtonBar();
    void ShowButtons();
    // False when the frame was deleted during the field-list wait: nothing of it may be touched.
    bool ShowFields();
    void BuildAttachmentRows();
    QWidget* MakeAttachmentRow(int index);
    // Cuts the names of the rows that exist to the rows' present width (hint: the whole name).
    void ElideAttachmentNames();
    void ElideAttachmentName(TLinkLabel* link, int index) const;
    void PlaceButtons();
    // Nothing when the read failed.
    std::optional<QString> FetchFieldList();
    void Report(DocumentAction action, const std::shared_ptr<tagEnumcompanydocResults>& document,
                const QString& text = QString());
    // The service's answer to a pass or a return: a refusal is told (the operation's code
    // `failure`); a decision taken drops the document's request notice, says so and reports
    // `action` (with the return's reason).
    void DecisionAnswered(bool taken, int failure, const std::shared_ptr<tagEnumcompanydocResults>& document,
                          DocumentAction action, const QString& reason = QString());

    std::shared_ptr<tagEnumcompanydocResults> document_;
    // The document shown without its fields because their read failed (a refused session): read
    // again once a login is accepted, while it is still the one shown.
    std::weak_ptr<tagEnumcompanydocResults> fieldsFailed_;
    QString companyId_;
    QString companyName_;

    TFocusScrollArea* scroll_ = nullptr;
    QWidget* docCard_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* reasonLabel_ = nullptr;
    TfmComdocItemAutoGen* fields_ = nullptr;
    QWidget* attachArea_ = nullptr;
    QLabel* attachCaption_ = nullptr;
    QWidget* attachRows_ = nullptr;
    // The attachments the rows show: the record shown may change while a wait is under way.
    QList<tagChatAttachment> attachments_;
    TRowWindow* attachWindow_ = nullptr;
    QWidget* flowCard_ = nullptr;
    TComdocFlowView* flowView_ = nullptr;
    QWidget* buttonBar_ = nullptr;
    std::map<ComdocAction, TButtonLabel*> buttons_;
};
