#pragma once
#include "company/documents/comdocattachrow.h"
#include "records/companydocrecords.h"
#include "shell/base/framebase.h"

#include <QStringList>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class TButtonLabel;
class TFormDraft;
class TImageButton;
class TLinkLabel;
class TRowWindow;
class TfmComdocItemAutoGen;

// How a document's save ended, told to the editor's owner (OnRequestText).
enum class DocumentSaveRequest {
    // The text is the document's id.
    Saved,
    // The save's answer was cut, so the service may or may not hold the document, or it saved a
    // new one without naming it: TfmComdocAdd::UnknownOutcome() tells which.
    OutcomeUnknown,
};

// Both are raised as text (OnRequestText).
constexpr TPayloadTag RequestPayload(DocumentSaveRequest kind)
{
    switch (kind) {
    case DocumentSaveRequest::Saved:
    case DocumentSaveRequest::OutcomeUnknown: return kPayloadTag<QString>;
    }
    return nullptr;
}

// Whether the document editor writes a new document or changes the one given with SetDoc.
enum class DocumentEdit { New, Change };

// The form of a company document being written: its type, approver, reason, the fields of
// its type and its attachments. "确定" uploads the files the user added, then saves the
// document (new or changed) and tells how the save ended; submitting is the caller's. Nothing
// reaches the service before "确定".
class TfmComdocAdd final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{690, 445};

    TfmComdocAdd(QWidget* owner, DocumentEdit edit, const QString& companyName, const QString& companyId);
    ~TfmComdocAdd() override;

    // The attachment rows' controls that exist now (those in view and one either side).
    QList<QWidget*> LiveRows() const;

    // Fills the editor from a document (DocumentEdit::Change). The editor keeps its own copy, so the caller's
    // record may go while the dialog is up.
    void SetDoc(const tagEnumcompanydocResults& doc);

    // The handlers of the form's controls.
    void LoadDocTypes();
    void ShowTypeFields();
    void ApproverClick();
    void AddAttachmentsClick();
    void OkClick();
    // The form whole, its type's fields and its attachments included, with the bar below it.
    QSize sizeHint() const override;
    // A click on a row's delete picture; false when `deleteImage` is no row's.
    bool RemoveRow(const TImageButton* deleteImage);
    // Whether closing now would drop what the user wrote or chose since the form was filled:
    // the reason, a field's text, the attachments or the approver.
    bool HasUnsavedInput() const;

    QString ApproverId() const { return approverId_; }
    // A type's fields or attachments came or went: the form needs another size (sizeHint).
    std::function<void()> OnContentResized;
    // The code (IsOutcomeUnknown) of the save told as DocumentSaveRequest::OutcomeUnknown.
    int UnknownOutcome() const { return unknownOutcome_; }
    const std::vector<std::unique_ptr<tagSetdoctypeParam>>& DocTypes() const { return docTypes_; }
    const std::vector<std::unique_ptr<tagAttPanelDataParam>>& Rows() const { return rows_; }
    const QStringList& RemovedAttachments() const { return removed_; }

    QComboBox* TypeCombo() const { return typeCombo_; }
    TButtonLabel* ApproverButton() const { return approverButton_; }
    QPlainTextEdit* ReasonEdit() const { return reasonEdit_; }
    TfmComdocItemAutoGen* ItemAutoGen() const { return itemAutoGen_; }
    QWidget* AttachPanel() const { return attachPanel_; }
    QWidget* RowsBox() const { return rowsBox_; }
    TLinkLabel* AddAttachmentLink() const { return addAttachmentLink_; }
    TButtonLabel* OkButton() const { return okButton_; }
    QScrollArea* ScrollBox() const { return scrollBox_; }
    // The bar of "确定" along the foot, below the form that scrolls.
    QWidget* ButtonStrip() const { return buttonStrip_; }
    QTimer* FirstLoadTimer() const { return firstLoadTimer_; }

private:
    int unknownOutcome_ = 0;
    // Tab follows the form from top to bottom, through the type's fields and the attachments.
    // The whole chain is linked again: once for a batch of rows, never for each row added.
    void KeepReadingOrder();
    // What the user may lose by closing, as one list, to compare with `filled_`.
    QStringList Input() const;
    void BuildForm();
    QLabel* GreyLabel(int textId, const QPoint& at);
    // Adds a row below the others; the batch's RowsAdded shows it. Its controls are made while it
    // is in view (MakeRow) and join the Tab chain then.
    void AddRow(const QString& path, const QString& resid, int existing);
    void RowsAdded();
    QWidget* MakeRow(int index);
    void PlaceAttachPanel();
    void ScrollFormTo(bool bottom);
    const tagSetdoctypeParam* SelectedType() const;
    // The saves of a new and a changed document; the document's id, or empty when the service refused (`code`
    // then says why).
    QString SaveNew(const tagAddcompanydocParam& doc, int& code);
    QString SaveChanged(const tagAddcompanydocParam& doc, int& code);
    // What was typed and chosen in the form of a new document, or of the change of `docid`, is
    // kept when it closes on an unknown outcome or a log-off.
    void JoinDrafts(const QString& docid);

    DocumentEdit edit_;
    QString companyName_;
    QString companyId_;
    std::optional<tagEnumcompanydocResults> doc_;
    std::vector<std::unique_ptr<tagSetdoctypeParam>> docTypes_;
    std::vector<std::unique_ptr<tagAttPanelDataParam>> rows_;
    QStringList removed_;
    QString approverId_;
    // Input() once the form was filled, before the user came to it.
    QStringList filled_;

    QTimer* firstLoadTimer_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    QWidget* form_ = nullptr;
    QList<QLabel*> greyLabels_;
    QComboBox* typeCombo_ = nullptr;
    TButtonLabel* approverButton_ = nullptr;
    QPlainTextEdit* reasonEdit_ = nullptr;
    TfmComdocItemAutoGen* itemAutoGen_ = nullptr;
    QWidget* attachPanel_ = nullptr;
    TImageButton* addPictureButton_ = nullptr;
    TLinkLabel* addAttachmentLink_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    TRowWindow* rowWindow_ = nullptr;
    QWidget* buttonStrip_ = nullptr;
    TButtonLabel* okButton_ = nullptr;
    TFormDraft* draft_ = nullptr;
};
