#pragma once
#include "records/companyrecords.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

// Kinds of the client pool's entries.
namespace clientkind {
inline constexpr int kCard = 0;
inline constexpr int kCardToo = 1;
inline constexpr int kUnclassified = 10;  // the service's folder of cards filed nowhere
inline constexpr int kFolder = 11;
inline constexpr int kMadeFolder = 20;  // the folder a browser makes for the cards beside sub-folders

constexpr bool IsCard(int type)
{
    return type == kCard || type == kCardToo;
}
}  // namespace clientkind

// One entry of the client pool: a card of a list page, or a node of the folder tree. A node
// owns its children; a card keeps its card data once fetched, for as long as it lives.
struct TClientNode {
    TClientNode() = default;
    explicit TClientNode(tagEnumclientcardParam e) : entry(std::move(e)) {}
    ~TClientNode();
    TClientNode(const TClientNode&) = delete;
    TClientNode& operator=(const TClientNode&) = delete;

    QString Id() const { return entry.clientid; }
    QString Name() const { return entry.clientname; }
    int Type() const { return entry.type; }

    tagEnumclientcardParam entry;
    // Card data, fetched on first display.
    QString cardXml;
    int cardType = 0;
    std::shared_ptr<QList<tagViewCardRemarknewParam>> remarks;
    int remarksCode = 0;  // the code of a remark read that failed, else 0

    // Folder data.
    QString key;  // unique within its browser: the navigation history names nodes by it
    std::vector<std::unique_ptr<TClientNode>> children;
    // Set once its entries came: an empty folder has no children either, and is not asked again.
    bool loaded = false;
    bool cardsOnly = false;
    TClientNode* parent = nullptr;  // only for a made folder: the folder it was made in
    // Its item in the browser's path strip, made on first need and freed with the node.
    QPointer<QWidget> pathItem;
};

using TClientNodes = std::vector<std::unique_ptr<TClientNode>>;

// Takes the nodes out of a list reply, in its order; none for no list.
TClientNodes TakeClientNodes(std::optional<std::vector<std::unique_ptr<tagEnumclientcardParam>>>* list);

// Sorts the fetched entries of `folder` into its children: when cards and client folders
// are mixed, the cards move into one made folder ("未归类") appended after the folders.
// Returns whether the folder is to be shown as a card list: it holds cards and no client
// folder. The made folder gets `madeKey`.
bool GroupClientEntries(TClientNode& folder, TClientNodes entries, const QString& madeKey);

// The node of `key` in the tree under `root` (the root included), or null.
TClientNode* FindClientNode(TClientNode& root, const QString& key);
