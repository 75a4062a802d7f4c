#pragma once
#include <functional>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;

// Hands changes of `tree`'s current item to `onChange` from the event loop, once however many
// changes came before, while `context` lives. A handler that waits in a nested event loop (a
// fetch behind a wait box) must not have the tree's and its selection model's own code under
// it: that code goes on using them after the wait, even when the window went meanwhile.
void TakeTreeChangesFromEventLoop(QTreeWidget* tree, QObject* context, std::function<void(QTreeWidgetItem*)> onChange);
