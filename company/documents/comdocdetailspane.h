#pragma once
#include "chat/sysmsg/sysmsgpanes.h"
#include "company/documents/comdocdetails.h"

#include <QPointer>

// The document details as the system message box's document pane: the box's record goes to
// the frame and the frame's reports come back with the document's id.
class TComdocDetailsPane final : public ISysMsgDocumentPane {
public:
    explicit TComdocDetailsPane(QWidget* parent);
    ~TComdocDetailsPane() override;

    QWidget* Widget() override;
    void ShowDoc(std::shared_ptr<tagEnumcompanydocResults> document) override;

    TfmComdocDetails* Frame() const { return frame_; }

private:
    QPointer<TfmComdocDetails> frame_;
};

// Installs the pane's factory for the system message box.
void RegisterComdocDetailsPane();
