/*
 * Keeps the two installed pane factories in function-local statics, made on first use and empty
 * until set. The makers return references to them, so a later Set call shows through, and callers
 * must test for an empty factory.
 */
#include "chat/sysmsg/sysmsgpanes.h"

namespace {
SysMsgRequestPaneFactory& RequestFactory()
{
    static SysMsgRequestPaneFactory factory;
    return factory;
}
SysMsgDocumentPaneFactory& DocumentFactory()
{
    static SysMsgDocumentPaneFactory factory;
    return factory;
}
}  // namespace

void SetSysMsgRequestPaneFactory(SysMsgRequestPaneFactory factory)
{
    RequestFactory() = std::move(factory);
}

void SetSysMsgDocumentPaneFactory(SysMsgDocumentPaneFactory factory)
{
    DocumentFactory() = std::move(factory);
}

const SysMsgRequestPaneFactory& SysMsgRequestPaneMaker()
{
    return RequestFactory();
}

const SysMsgDocumentPaneFactory& SysMsgDocumentPaneMaker()
{
    return DocumentFactory();
}
