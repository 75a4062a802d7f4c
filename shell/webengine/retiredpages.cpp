#include "shell/webengine/retiredpages.h"

#include <QCoreApplication>
#include <QWebEnginePage>

namespace {

TRetiredPages* g_retired = nullptr;

}  // namespace

TRetiredPages::TRetiredPages(QObject* parent) : QObject(parent)
{
    g_retired = this;
    // The application calls the routines added last first: the engine added its own end as it
    // started, before the first profile was made, so the pages go before it.
    qAddPostRoutine(&TRetiredPages::DeletePages);
}

TRetiredPages::~TRetiredPages()
{
    g_retired = nullptr;
}

void TRetiredPages::DeletePages()
{
    if (g_retired)
        qDeleteAll(g_retired->findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly));
}
