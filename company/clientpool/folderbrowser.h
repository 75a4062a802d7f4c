#pragma once
#include "company/clientpool/clientnode.h"
#include "company/navhistory.h"
#include "shell/base/framebase.h"
#include "work/operations/orgops.h"

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class TClientFolderDelegate;
class TClientNodeModel;
class THotRow;
class TImageButton;
class TLinkLabel;

// What the client-folder browser and the folder picker share: the folder tree they own, the
// back and forward arrows, the path strip, the header with its column splitter and the
// folder list with its hover and link handling.
class TClientFolderBrowser : public TfmBaseP {
    Q_OBJECT
public:
    ~TClientFolderBrowser() override;

    QString CompanyId;

    // Starts over at the top level: the tree and the history are emptied and the top level
    // is shown (and loaded).
    void Reset();
    // Opens `node`, a folder below the current one.
    void Open(TClientNode& node);
    void BackClick();
    void ForwardClick();
    // A click on the path strip's item of `node` (the root label for the root).
    void PathClick(const TClientNode& node);
    // Column 0 follows the header's splitter.
    void SplitterMoved(int left);

    virtual void ListClick(const QPoint& pos) = 0;
    virtual void ListDblClick(const QPoint& pos) = 0;
    void ListMouseMove(const QPoint& pos);
    void ListMouseLeave();

    TClientNode& Root() { return root_; }
    TClientNode* Current();
    const TNavHistory& History() const { return history_; }
    TImageButton* BackArrow() const { return back_; }
    TImageButton* ForwardArrow() const { return forward_; }
    QWidget* PathStrip() const { return pathStrip_; }
    // The captions of the path strip's visible items, left to right (the root label first).
    QStringList PathCaptions() const;
    QListView* FolderList() const { return folderList_; }
    TClientNodeModel* Model() const { return model_; }
    TClientFolderDelegate* Delegate() const { return delegate_; }
    QSplitter* HeaderSplitter() const { return headerSplitter_; }
    QStackedWidget* Body() const { return body_; }
    QWidget* FolderPage() const { return folderPage_; }
    // The row's name rectangle in viewport coordinates; empty for no row.
    QRect NameRectOf(int row) const;
    // The first pixels of a row, where a double click opens nothing.
    static constexpr int kNoOpenWidth = 64;

protected:
    struct Layout {
        QColor barColour;
        int nameLeftInHeader;  // where the header's first caption starts
        bool headerLine;       // a line picture closes the blank start of the header
        int splitterAt;
        int splitterMin;
        int countText;  // caption of the second column
        bool picker;
    };
    TClientFolderBrowser(QWidget* owner, const Layout& layout);

    // Shows node X: the subclasses load and list it.
    virtual void ShowNode(TClientNode& node) = 0;
    // Empties every view of the tree's nodes, before nodes are freed.
    virtual void ClearViews();
    // Lists `nodes` as the folder rows (the unclassified folder named as such).
    void ListFolders(TClientNode& folder);
    // Keys the fetched entries of a folder for the history.
    void KeyNodes(TClientNodes& nodes);
    // The entries of `folder` from the service by company operation `fetch` (OrgOps::EnumClients
    // or OrgOps::EnumClientCards), all at once behind a wait box; none after a failure (reported)
    // or an abandoned wait.
    std::optional<TClientNodes> FetchEntries(const TClientNode& folder,
                                             Operation (*fetch)(std::shared_ptr<tagEnumClientCards>));
    QString NewKey();
    void RefreshPath();
    void ForgetHover();
    int RowAt(const QPoint& pos) const;

    QHBoxLayout* TopBar() const { return topBar_; }
    QVBoxLayout* Column() const { return column_; }

    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* PathItemOf(TClientNode& node);
    void ShowCurrent();
    void SetHot(int row, bool onName);
    void UpdateArrows();
    void PathLinkClick(const QString& key);

    TClientNode root_;
    TNavHistory history_;
    int serial_ = 0;
    THotRow* hot_ = nullptr;
    QVBoxLayout* column_;
    QHBoxLayout* topBar_;
    TImageButton* back_;
    TImageButton* forward_;
    QWidget* pathStrip_;
    QHBoxLayout* pathRow_;
    TLinkLabel* rootLabel_;
    QSplitter* headerSplitter_;
    QStackedWidget* body_;
    QWidget* folderPage_;
    QListView* folderList_;
    TClientNodeModel* model_;
    TClientFolderDelegate* delegate_;
};
