#pragma once
#include <QList>
#include <QString>
#include <QWidget>

namespace testsupport {

// The controls Tab visits in `window`, in order, starting after the window itself.
inline QList<QWidget*> TabChain(QWidget* window)
{
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    return chain;
}

// The first pair of `window`'s Tab chain that goes against the reading order (rows top to
// bottom, each row left to right; tops within `rowSlack` pixels share a row), as a text; empty
// when the chain reads in order.
inline QString TabOrderFault(QWidget* window, int rowSlack = 8)
{
    const QList<QWidget*> chain = TabChain(window);
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QPoint a = chain[i - 1]->mapTo(window, QPoint(0, 0));
        const QPoint b = chain[i]->mapTo(window, QPoint(0, 0));
        const bool sameRow = std::abs(a.y() - b.y()) <= rowSlack;
        if ((sameRow && b.x() < a.x()) || (!sameRow && b.y() < a.y())) {
            auto name = [](const QWidget* w) {
                return QStringLiteral("%1 \"%2\"")
                    .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
            };
            return name(chain[i - 1]) + QStringLiteral(" before ") + name(chain[i]);
        }
    }
    return {};
}

}  // namespace testsupport
