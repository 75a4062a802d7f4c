/*
 * Moves a current node between two stacks whose tops are their list ends: the node being left is
 * pushed on one side, the next taken from the other.
 */
#include "company/navhistory.h"

void TNavHistory::Reset(const QString& root)
{
    current_ = root;
    back_.clear();
    forward_.clear();
}

void TNavHistory::Enter(const QString& node)
{
    forward_.clear();
    if (!current_.isEmpty())
        back_.append(current_);
    current_ = node;
}

bool TNavHistory::Back()
{
    if (back_.isEmpty())
        return false;
    forward_.append(current_);
    current_ = back_.takeLast();
    return true;
}

bool TNavHistory::Forward()
{
    if (forward_.isEmpty())
        return false;
    back_.append(current_);
    current_ = forward_.takeLast();
    return true;
}

bool TNavHistory::PopTo(const QString& node)
{
    if (node == current_ || !back_.contains(node))
        return false;
    forward_.append(current_);
    // With back A, B, C, current D and `node` A, forward gains D, C, B, so Forward() then leads to
    // B. The contains() test above makes sure the loop meets `node`.
    for (QString passed = back_.takeLast(); passed != node; passed = back_.takeLast())
        forward_.append(passed);
    current_ = node;
    return true;
}
