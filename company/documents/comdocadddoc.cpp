#include "company/documents/comdocadddoc.h"

#include "company/documents/comdocadd.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"

#include <QPointer>
#include <QTimer>

namespace {
constexpr int kNewTitle = 907;
constexpr int kChangeTitle = 909;
constexpr int kDropInputQuestion = 5409;
}  // namespace

TfrmComdocAdddoc::TfrmComdocAdddoc(QWidget* owner, DocumentEdit edit, const QString& companyName,
                                   const QString& companyId)
    : TBaseForm(owner), edit_(edit)
{
    resize(TfmComdocAdd::kClientSize);
    auto* panel = new QWidget(this);
    panel->setGeometry(QRect(QPoint(0, 0), TfmComdocAdd::kClientSize));
    boxlook::Paint(panel, Qt::white);
    SetTextColour(panel, QColor(37, 39, 37));
    frame_ = new TfmComdocAdd(panel, edit, companyName, companyId);
    frame_->setGeometry(panel->rect());
    frame_->OnRequestText = [this](const TFrameTextRequest& request) { FrameRequestText(request); };
    setWindowTitle(LoadResText(edit == DocumentEdit::Change ? kChangeTitle : kNewTitle));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmComdocAdddoc::~TfrmComdocAdddoc() = default;

void TfrmComdocAdddoc::SetDoc(const tagEnumcompanydocResults& doc)
{
    doc_ = doc;
}

void TfrmComdocAdddoc::showEvent(QShowEvent* e)
{
    TBaseForm::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    // The document is filled in behind wait boxes, which need the dialog up first.
    if (edit_ == DocumentEdit::Change && doc_) {
        QTimer::singleShot(0, frame_, [this] {
            if (doc_)
                frame_->SetDoc(*doc_);
        });
    }
}

void TfrmComdocAdddoc::reject()
{
    if (frame_->HasUnsavedInput()) {
        const QPointer<TfrmComdocAdddoc> self(this);
        const int answer = ShowInfoBox(this, QString(), LoadResText(kDropInputQuestion), 3);
        if (!self || answer != 1)
            return;
    }
    TBaseForm::reject();
}

void TfrmComdocAdddoc::FrameRequestText(const TFrameTextRequest& request)
{
    const std::optional<DocumentSaveRequest> kind = request.kind.As<DocumentSaveRequest>();
    if (!kind)
        return;
    switch (*kind) {
    case DocumentSaveRequest::OutcomeUnknown:
        UnknownOutcome = frame_->UnknownOutcome();
        done(0);
        break;
    case DocumentSaveRequest::Saved:
        DocId = request.text;
        ApproverId = frame_->ApproverId();
        done(1);
        break;
    }
}

TComdocEditResult EditCompanyDocument(QWidget* owner, DocumentEdit edit, const QString& companyName,
                                      const QString& companyId, const tagEnumcompanydocResults* doc)
{
    QPointer<TfrmComdocAdddoc> dialog = new TfrmComdocAdddoc(owner, edit, companyName, companyId);
    if (edit == DocumentEdit::Change && doc)
        dialog->SetDoc(*doc);
    const int result = dialog->exec();
    TComdocEditResult out;
    if (!dialog)
        return out;
    if (result == 1) {
        out.saved = true;
        out.DocId = dialog->DocId;
        out.ApproverId = dialog->ApproverId;
    }
    out.unknownOutcome = dialog->UnknownOutcome;
    delete dialog;
    return out;
}
