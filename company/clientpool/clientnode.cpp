/*
 * Builds and searches the client pool's node tree: a list reply is turned into nodes, these are
 * grouped under their folder, and nodes are found again by key. Ownership moves along this path
 * through unique pointers.
 */
#include "company/clientpool/clientnode.h"

#include "core/text/restext.h"

namespace {
constexpr int kUnclassifiedText = 778;
}  // namespace

TClientNode::~TClientNode()
{
    // The QPointer is null if the widget has already been destroyed, so nothing is freed twice.
    delete pathItem.data();
}

TClientNodes TakeClientNodes(std::optional<std::vector<std::unique_ptr<tagEnumclientcardParam>>>* list)
{
    TClientNodes nodes;
    if (!list || !*list)
        return nodes;
    // Null entries are skipped; the others are moved from, so the list's contents are spent
    // afterwards.
    for (auto& e : **list)
        if (e)
            nodes.push_back(std::make_unique<TClientNode>(std::move(*e)));
    return nodes;
}

bool GroupClientEntries(TClientNode& folder, TClientNodes entries, const QString& madeKey)
{
    int cards = 0;
    int folders = 0;
    for (const auto& e : entries) {
        cards += clientkind::IsCard(e->Type());
        folders += e->Type() == clientkind::kFolder;
    }
    // Frees the former children, so no model may still show them.
    folder.children.clear();
    // Three cards and two folders give three children: the folders, then a made one with linkcount
    // 3.
    if (cards > 0 && folders > 0) {
        auto made = std::make_unique<TClientNode>();
        made->entry.clientid = folder.Id();
        made->entry.clientname = LoadResText(kUnclassifiedText);
        made->entry.type = clientkind::kMadeFolder;
        made->entry.linkcount = cards;
        made->key = madeKey;
        made->cardsOnly = true;
        made->loaded = true;
        made->parent = &folder;
        for (auto& e : entries) {
            if (clientkind::IsCard(e->Type()))
                made->children.push_back(std::move(e));
            else
                folder.children.push_back(std::move(e));
        }
        folder.children.push_back(std::move(made));
    } else {
        folder.children = std::move(entries);
    }
    folder.cardsOnly = cards > 0 && folders == 0;
    return folder.cardsOnly;
}

TClientNode* FindClientNode(TClientNode& root, const QString& key)
{
    if (root.key == key)
        return &root;
    // A child without a key is skipped together with everything below it.
    for (auto& child : root.children)
        if (!child->key.isEmpty())
            if (TClientNode* found = FindClientNode(*child, key))
                return found;
    return nullptr;
}
