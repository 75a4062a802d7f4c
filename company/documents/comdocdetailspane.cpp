#include "company/documents/comdocdetailspane.h"

#include "company/companyops.h"
#include "core/text/resultcodes.h"

TComdocDetailsPane::TComdocDetailsPane(QWidget* parent) : frame_(new TfmComdocDetails(parent))
{
    frame_->OnDocumentRequest = [this](DocumentAction action, const std::shared_ptr<tagEnumcompanydocResults>& document,
                                       const QString&) {
        // This box has no list to read again: the user is told to look before trying again.
        if (action == DocumentAction::OutcomeUnknown)
            ReportFailure(frame_, kResultOutcomeUnknown);
        else if (OnDocumentAction)
            OnDocumentAction(action, document ? document->docid : QString());
    };
}

TComdocDetailsPane::~TComdocDetailsPane()
{
    // The frame belongs to its parent and may outlive the pane.
    if (frame_)
        frame_->OnDocumentRequest = nullptr;
}

QWidget* TComdocDetailsPane::Widget()
{
    return frame_;
}

void TComdocDetailsPane::ShowDoc(std::shared_ptr<tagEnumcompanydocResults> document)
{
    if (frame_)
        frame_->ShowDoc(std::move(document));
}

void RegisterComdocDetailsPane()
{
    SetSysMsgDocumentPaneFactory([](QWidget* parent) { return std::make_unique<TComdocDetailsPane>(parent); });
}
