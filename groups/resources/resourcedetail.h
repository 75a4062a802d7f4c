#pragma once
#include "records/fixedgrouprecords.h"
#include "shell/base/baseform.h"

class QMenu;
class QTreeWidget;
class TRichEditURL;

// One group resource in full, modal: title, publication time and text (its web addresses open
// through the safe link opener), and the attachments, each of which downloads into a file the
// user chooses while a wait box shows the progress. The caller keeps the record alive while
// the dialog lives.
class TfrmResourceDetail final : public TBaseForm {
    Q_OBJECT
public:
    TfrmResourceDetail(QWidget* owner, const tagGroupGetResourceInfoParam& detail);

    TRichEditURL* RichEdit() const { return bodyText_; }
    QTreeWidget* AttachmentList() const { return attachmentList_; }

    // Downloads the attachment of the selected row; nothing without one.
    void DownloadSelectedAttachment();

private:
    void ShowText();
    void ShowAttachments();

    const tagGroupGetResourceInfoParam& detail_;
    TRichEditURL* bodyText_;
    QTreeWidget* attachmentList_;
    QMenu* attachmentMenu_;
};
