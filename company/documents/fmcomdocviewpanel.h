#pragma once
#include "chat/sysmsg/documentstatus.h"
#include "shell/base/framebase.h"

#include <memory>

class QLabel;
class TImageButton;
class QListView;
class TListState;
class TComdocListModel;
class TComdocRowDelegate;
class TfmComdocDetails;
class Tfmpagebar;
struct tagEnumcompanydocResults;

// What became of a new document: saved in the editor, and submitted to an approver. A saved
// document whose submission the user cancelled stays a draft that the user still has to see.
struct TComdocAddResult {
    bool saved = false;
    bool submitted = false;
    // The code (IsOutcomeUnknown) of a save or submission whose outcome is not known; 0 when
    // it is.
    int unknownOutcome = 0;
};

// One page of a company's documents: the painted rows, the page bar below them and, on the
// right, the details pane that can be folded to its strip, of one of the two document lists.
class TfmComdocViewPanel final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    static constexpr int kPaneWidth = 587;
    static constexpr int kStripWidth = 11;
    static constexpr int kBarHeight = 41;
    static constexpr QPoint kArrowAt{0, 260};
    static constexpr QColor kSeamColour{213, 216, 224};
    static constexpr QColor kPaneColour{199, 201, 202};
    // The strip with the arrow and the details frame inside the pane.
    static constexpr QColor kDetailsColour{240, 240, 240};

    explicit TfmComdocViewPanel(QWidget* owner = nullptr);
    ~TfmComdocViewPanel() override;

    void SetCompanyId(const QString& id) { companyId_ = id; }
    // Also names the company in the records already shown.
    void SetCompanyName(const QString& name);
    QString CompanyId() const { return companyId_; }

    void SetList(DocumentListKind list) { list_ = list; }
    // The request's flag for a list, as the service reads it: 1 the user's own documents, 2
    // those to approve.
    static int RequestFlag(DocumentListKind list);

    void ReloadFirstPage();
    // Hides the details pane and shows page `page` as the service has it; a failure shows an
    // empty page 1 of 1 without a message.
    void LoadPage(int page);
    // The page count the bar shows for `total` documents.
    static int PageCountOf(int total);

    // What the details frame reported about `docid`; a keyboard that was in this list or its
    // details is on the document's row after it (or on the row in its place).
    void OnDetailsRequest(DocumentAction action, const QString& docid);

    // A new document of the company through the editor, then submitted to the approver chosen
    // there (or in the picker).
    TComdocAddResult AddDocument();
    // See SubmitDocument in comdocsubmit.h, behind this list's wait box.
    bool SubmitDocument(const QString& docid, const QString& approverId, bool* outcomeUnknown = nullptr);

    // A row became the selected one: its approval record is fetched the first time (not for a
    // document never submitted), then the details pane shows it.
    void SelectDocument(int row);
    // A click at `pos` (viewport coordinates) that hits no row clears the selection.
    void ListClick(const QPoint& pos);
    void ToggleDetails();

    bool Expanded() const { return expanded_; }
    // The document the details pane shows, or null.
    std::shared_ptr<tagEnumcompanydocResults> ShownDoc() const { return shown_; }
    QListView* DocumentList() const { return documentList_; }
    TComdocListModel* Model() const { return model_; }
    TComdocRowDelegate* Delegate() const { return delegate_; }
    Tfmpagebar* PageBar() const { return pagebar_; }
    QWidget* DetailPane() const { return detailPane_; }
    TfmComdocDetails* DetailsFrame() const { return details_; }
    TImageButton* Arrow() const { return detailsArrow_; }
    // Shown over the list when the last page asked for could not be loaded.
    TListState* LoadFailedState() const { return listState_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void TakeDetailsRequest(DocumentAction action, const QString& docid);
    // Opens the current row's document, as a click on it does.
    void OpenCurrentDocument();
    // Makes the row of `docid`, else the row at `formerRow` (or the last), current and gives it
    // the keyboard.
    void FocusRowOf(const QString& docid, int formerRow);
    void HideDetails();
    void ShowDetails(const std::shared_ptr<tagEnumcompanydocResults>& doc);
    void SelectionChanged();
    void ShowArrow();
    // The approval record of `doc`; false when the service gave none.
    bool FetchFlows(tagEnumcompanydocResults& doc);

    QString companyId_;
    QString companyName_;
    DocumentListKind list_ = DocumentListKind::Started;
    bool expanded_ = true;
    std::shared_ptr<tagEnumcompanydocResults> shown_;
    TComdocListModel* model_;
    TComdocRowDelegate* delegate_;
    QListView* documentList_;
    QWidget* detailPane_;
    TImageButton* detailsArrow_;
    TfmComdocDetails* details_;
    Tfmpagebar* pagebar_;
    TListState* listState_ = nullptr;
    int failedPage_ = 1;
};
