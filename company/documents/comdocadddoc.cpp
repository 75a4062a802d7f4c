/*
 * Runs the document form in a modal dialog and turns what the form reports into a result for the
 * caller. EditCompanyDocument makes the dialog, gives it the record to change and waits in exec;
 * the first show passes that record to the form. The form's save messages come back through
 * FrameRequestText, which stores the ids or the unknown-outcome code and then ends the dialog, so
 * the values are there when exec returns. SetDoc has to come before exec, because the record is
 * taken up on the first show alone.
 */
#include "company/documents/comdocadddoc.h"

#include "company/documents/comdocadd.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/base/centreon.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kNewTitle = 907;
constexpr int kChangeTitle = 909;
constexpr int kDropInputQuestion = 5409;
// What the dialog adds round its content once shown.
constexpr QSize kTitleAndBorder{2, 42};
}  // namespace

TfrmComdocAdddoc::TfrmComdocAdddoc(QWidget* owner, DocumentEdit edit, const QString& companyName,
                                   const QString& companyId)
    : TBaseForm(owner), edit_(edit)
{
    resize(TfmComdocAdd::kClientSize);
    panel_ = new QWidget(this);
    panel_->setGeometry(QRect(QPoint(0, 0), TfmComdocAdd::kClientSize));
    boxlook::Paint(panel_, Qt::white);
    SetTextColour(panel_, QColor(37, 39, 37));
    auto* fill = new QVBoxLayout(panel_);
    fill->setContentsMargins(0, 0, 0, 0);
    frame_ = new TfmComdocAdd(panel_, edit, companyName, companyId);
    fill->addWidget(frame_);
    frame_->OnRequestText = [this](const TFrameTextRequest& request) { FrameRequestText(request); };
    frame_->OnContentResized = [this] { FitToContent(); };
    SetButtonStrip(frame_->ButtonStrip());
    setWindowTitle(LoadResText(edit == DocumentEdit::Change ? kChangeTitle : kNewTitle));
    SetTitle(windowTitle());
    FitToContent();
    // The title strip and border are not there yet, so their size is added by hand; otherwise the
    // dialog would sit off centre once they appear.
    boxlook::CentreOn(this, owner, size() + kTitleAndBorder);
}

void TfrmComdocAdddoc::FitToContent()
{
    QSize client = frame_->sizeHint().expandedTo(TfmComdocAdd::kClientSize);
    const QRect room = OpeningScreenArea(this, parentWidget());
    // Leaves room for title and border: on a free area of 1366 by 728 the form gets at most 1364
    // by 686.
    if (!room.isEmpty())
        client = client.boundedTo(room.size() - kTitleAndBorder);
    if (client == panel_->size())
        return;
    // Taken before the resize, because the middle of the old geometry decides where the resized
    // dialog goes.
    const QRect before = geometry();
    // Nothing round the panel until the title strip is built on the first show.
    const QSize chrome = size() - panel_->size();
    panel_->resize(client);
    resize(client + chrome);
    // An open dialog grows about its middle, and stays on the screen.
    if (isVisible() && !room.isEmpty())
        move(std::clamp(before.center().x() - width() / 2, room.left(), room.right() + 1 - width()),
             std::clamp(before.center().y() - height() / 2, room.top(), room.bottom() + 1 - height()));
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
        // The zero timer waits until the show has been handled. With frame_ as its context, Qt
        // drops the call if the form is destroyed first.
        QTimer::singleShot(0, frame_, [this] {
            if (doc_)
                frame_->SetDoc(*doc_);
        });
    }
}

void TfrmComdocAdddoc::reject()
{
    if (frame_->HasUnsavedInput()) {
        // The question runs its own event loop, in which this dialog can be destroyed; then no
        // member may be touched. An answer other than 1 keeps the dialog open.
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
        // done is called directly and not through reject, so the question about unsaved input is
        // not asked here.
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
    // The owner may be destroyed during exec and take the dialog with it; the caller then gets the
    // defaults, unsaved and with no unknown outcome.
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
