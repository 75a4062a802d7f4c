/*
 * Browses a company's folder tree and swaps between two pages of one stacked body, the folder list
 * and the card list. ShowNode drives both: it empties the views, downloads a folder's entries if
 * they are not loaded yet, groups them into nodes and then picks the page by the node's cardsOnly
 * flag. Presses in the folder list set the mark and open folders, while card rows can be marked
 * but not opened.
 */
#include "company/clientpool/pubcard.h"

#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/compubcard.h"
#include "work/operations/orgops.h"

#include <QListView>
#include <QStackedWidget>

namespace {
constexpr int kPubCardCountText = 775;

std::vector<TClientNode*> CardsOf(TClientNode& folder)
{
    // Borrowed pointers: the folder's children keep ownership, so these hold only until that
    // folder's children change.
    std::vector<TClientNode*> cards;
    for (auto& child : folder.children)
        cards.push_back(child.get());
    return cards;
}
}  // namespace

TfmPubcard::TfmPubcard(QWidget* owner)
    : TClientFolderBrowser(owner, {QColor(240, 242, 240), 20, false, 470, 200, kPubCardCountText, false})
{
    setObjectName(QStringLiteral("fmPubcard"));
    cardList_ = new Tfmcompubcard(Body());
    Body()->addWidget(cardList_);
    Body()->setCurrentWidget(FolderPage());
}

TfmPubcard::~TfmPubcard()
{
    // This runs before the base class is destroyed, so the card list is emptied while the base's
    // part still stands.
    cardList_->FillList({}, 1, 0);
}

void TfmPubcard::SetCompanyId(const QString& companyId)
{
    CompanyId = companyId;
    cardList_->CompanyId = companyId;
}

void TfmPubcard::SetDepartId(const QString& departId)
{
    cardList_->DepartmentId = departId;
}

bool TfmPubcard::ShowsCards() const
{
    return Body()->currentWidget() == cardList_;
}

void TfmPubcard::ClearViews()
{
    TClientFolderBrowser::ClearViews();
    cardList_->FillList({}, 1, 0);
}

void TfmPubcard::ShowNode(TClientNode& node)
{
    RefreshPath();
    ClearViews();
    TClientNode* shown = &node;
    if (!node.loaded) {
        const QString key = node.key;
        std::optional<TClientNodes> entries = FetchEntries(node, OrgOps::EnumClientCards);
        // No input reached the tree during the wait, but the node is found again all the same.
        shown = FindClientNode(Root(), key);
        if (!shown)
            return;
        if (entries) {
            KeyNodes(*entries);
            GroupClientEntries(*shown, std::move(*entries), NewKey());
            // Set only when entries came, so a folder whose fetch gave none is asked for again
            // next time.
            shown->loaded = true;
        }
    }
    ForgetHover();
    if (shown->cardsOnly) {
        Body()->setCurrentWidget(cardList_);
        cardList_->ShowFolderCards(CardsOf(*shown));
        return;
    }
    Body()->setCurrentWidget(FolderPage());
    ListFolders(*shown);
}

void TfmPubcard::ListClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    if (row < 0) {
        CheckOnlyItem(FolderList(), {});
        return;
    }
    CheckOnlyItem(FolderList(), Model()->index(row));
    TClientNode* node = Model()->Node(row);
    if (NameRectOf(row).contains(pos) && !clientkind::IsCard(node->Type()))
        Open(*node);
}

void TfmPubcard::ListDblClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    TClientNode* node = Model()->Node(row);
    // Without a node under the press there is nothing to open, so this test comes before
    // node->Type().
    if (!node || pos.x() - FolderList()->visualRect(Model()->index(row)).left() < kNoOpenWidth
        || NameRectOf(row).contains(pos) || clientkind::IsCard(node->Type()))
        return;
    Open(*node);
}
