/*
 * Turns a burst of current-item changes into one queued call on the context, which reads the item
 * current at delivery. The signal handler and the queued call share one flag.
 */
#include "shell/controls/treechange.h"

#include <QPointer>
#include <QTreeWidget>

#include <memory>
#include <utility>

void TakeTreeChangesFromEventLoop(QTreeWidget* tree, QObject* context, std::function<void(QTreeWidgetItem*)> onChange)
{
    auto posted = std::make_shared<bool>(false);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, context,
                     [tree = QPointer<QTreeWidget>(tree), context, posted, onChange = std::move(onChange)] {
                         // Three changes in a row queue one call: only the first finds the flag
                         // false.
                         if (std::exchange(*posted, true))
                             return;
                         QMetaObject::invokeMethod(
                             context,
                             [tree, posted, onChange] {
                                 *posted = false;
                                 if (tree)
                                     onChange(tree->currentItem());
                             },
                             Qt::QueuedConnection);
                     });
}
