#pragma once
#include "company/clientpool/clientnode.h"
#include "shell/base/framebase.h"

#include <QList>

#include <memory>
#include <vector>

class QListView;
class QSplitter;
class TClientCardDelegate;
class TClientNodeModel;
class THotRow;
class TfmDefTabBtn;
class TfmRemark;
class TfmViewCardDetail;
class Tfmpagebar;

// A list of client cards with a page bar, and on the right the chosen card and its contact
// log. It either pages through the pool on the service (all cards, or the user's uploads),
// or pages locally over the cards of one client folder.
class Tfmcompubcard final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kDetailWidth = 500;

    explicit Tfmcompubcard(QWidget* owner = nullptr);
    ~Tfmcompubcard() override;

    QString CompanyId;
    QString DepartmentId;

    // Pages through the pool on the service with `kind` as the list's flag, from page 1.
    void LoadList(int kind);
    // The page bar's request.
    void PageChanged(int page);
    // Shows `list` as page `page` of `total` entries. Entries of the unclassified kind get no
    // row; an entry without name (and company) is named for what it is, in the entry itself.
    void FillList(const std::vector<TClientNode*>& list, int page, int total);
    // Shows the cards of a folder (owned by the caller, who empties the list before freeing
    // them), a page at a time, without asking the service for pages.
    void ShowFolderCards(const std::vector<TClientNode*>& cards);
    // The card XML of a pool card (empty on any failure), its card type and its remarks (null
    // when their read failed, with its code in `remarksCode`).
    QString LoadCardData(const QString& cardId, const QString& companyId, int type, int flag,
                         std::shared_ptr<QList<tagViewCardRemarknewParam>>& remarks, int& remarksCode, int& cardType);

    // Mouse handling of the list, in viewport coordinates.
    void CardListClick(const QPoint& pos);
    void CardListDoubleClick(const QPoint& pos);
    void CardListMouseMove(const QPoint& pos);
    void CardListMouseLeave();

    int Kind() const { return kind_; }
    QListView* CardList() const { return cardList_; }
    TClientNodeModel* Model() const { return model_; }
    TClientCardDelegate* Delegate() const { return delegate_; }
    Tfmpagebar* PageBar() const { return pageBar_; }
    QWidget* DetailPane() const { return detailPane_; }
    QSplitter* Splitter() const { return splitter_; }
    TfmDefTabBtn* Tabs() const { return tabButtons_; }
    TfmViewCardDetail* CardView() const { return cardDetail_; }
    TfmRemark* Remark() const { return remark_; }
    // The row's name rectangle in viewport coordinates; empty for no row.
    QRect NameRectOf(int row) const;

private:
    void LoadPage(int page);
    void ShowLocalPage(int page);
    void ShowCard(int row);
    void HideDetail();
    int RowAt(const QPoint& pos) const;
    void SetHot(int row, bool onName);

    int kind_ = 0;
    bool local_ = false;
    THotRow* hot_ = nullptr;
    std::vector<TClientNode*> folderCards_;
    TClientNodes page_;
    // Counts list fills, so a card shown after a wait finds out whether its row is still there.
    unsigned fills_ = 0;
    QSplitter* splitter_;
    QListView* cardList_;
    TClientNodeModel* model_;
    TClientCardDelegate* delegate_;
    QWidget* detailPane_;
    TfmDefTabBtn* tabButtons_;
    TfmViewCardDetail* cardDetail_;
    TfmRemark* remark_;
    Tfmpagebar* pageBar_;
    bool detailSized_ = false;
};
