#pragma once
#include "company/documents/comdocadd.h"
#include "records/companydocrecords.h"
#include "shell/base/baseform.h"

#include <optional>

struct TFrameTextRequest;

// The document editor's dialog: a new document of the company, or a change of the document
// given with SetDoc. Result 1 once the document is saved, with DocId and the
// approver chosen in it (ApproverId); any other result leaves both empty, and UnknownOutcome
// holds the code (IsOutcomeUnknown) of a save whose answer was cut (the document may be saved
// or not) or that saved a new document unnamed. Submitting the document to the approver is the
// caller's.
class TfrmComdocAdddoc final : public TBaseForm {
    Q_OBJECT
public:
    TfrmComdocAdddoc(QWidget* owner, DocumentEdit edit, const QString& companyName, const QString& companyId);
    ~TfrmComdocAdddoc() override;

    // The document to change, copied; call it before the dialog is shown.
    void SetDoc(const tagEnumcompanydocResults& doc);

    QString DocId;
    QString ApproverId;
    int UnknownOutcome = 0;

    TfmComdocAdd* Frame() const { return frame_; }

    // Escape and the title strip's close ask first when the user would lose what they wrote.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FrameRequestText(const TFrameTextRequest& request);
    // As large as the form needs, never below its designed size, within the screen's available
    // area: only what the screen cannot show scrolls.
    void FitToContent();

    DocumentEdit edit_;
    std::optional<tagEnumcompanydocResults> doc_;
    bool shown_ = false;
    QWidget* panel_;
    TfmComdocAdd* frame_;
};

// What the editor gave its caller.
struct TComdocEditResult {
    bool saved = false;
    // The code (IsOutcomeUnknown) of a save whose answer was cut, so the document may or may
    // not be saved, or that saved it unnamed; 0 when the outcome is known.
    int unknownOutcome = 0;
    QString DocId;
    QString ApproverId;
};

// Runs the editor modally: a new document of the company (`doc` unused), or changes `doc` (read
// before the call returns to the event loop; the editor works on a copy).
TComdocEditResult EditCompanyDocument(QWidget* owner, DocumentEdit edit, const QString& companyName,
                                      const QString& companyId, const tagEnumcompanydocResults* doc = nullptr);
