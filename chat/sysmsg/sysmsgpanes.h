#pragma once
#include "records/companydocrecords.h"
#include "records/grouprecords.h"
#include "records/joinrequestmode.h"

#include <QList>

#include <functional>
#include <memory>

class QObject;
class QWidget;

// The frames of other areas that the system message box shows in its detail pane. The groups
// and company areas implement them and app/ installs their factories; the chat area never
// links those areas.

// The group request frame: the pending join applications or invitations.
class ISysMsgRequestPane {
public:
    virtual ~ISysMsgRequestPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetRequests(const QList<tagEnumApplyParam>& requests, TJoinRequestMode mode) = 0;
    // Raised by the frame when requests were handled: `sender` null when none are left to show
    // for `mode`, else the frame asks for the list again.
    std::function<void(QObject* sender, TJoinRequestMode mode)> OnRequest;
};

// The document frame of the company approval flow.
class ISysMsgDocumentPane {
public:
    virtual ~ISysMsgDocumentPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void ShowDoc(std::shared_ptr<tagEnumcompanydocResults> document) = 0;
    // Raised by the frame after an action on the shown document.
    std::function<void(DocumentAction action, const QString& docid)> OnDocumentAction;
};

using SysMsgRequestPaneFactory = std::function<std::unique_ptr<ISysMsgRequestPane>(QWidget* parent)>;
using SysMsgDocumentPaneFactory = std::function<std::unique_ptr<ISysMsgDocumentPane>(QWidget* parent)>;

// Installed once at start-up (app/); an empty factory uninstalls.
void SetSysMsgRequestPaneFactory(SysMsgRequestPaneFactory factory);
void SetSysMsgDocumentPaneFactory(SysMsgDocumentPaneFactory factory);
const SysMsgRequestPaneFactory& SysMsgRequestPaneMaker();
const SysMsgDocumentPaneFactory& SysMsgDocumentPaneMaker();
