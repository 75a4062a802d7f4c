#pragma once
#include "chat/sysmsg/sysmsgpanes.h"
#include "groups/join/grouprequestdeal.h"

#include <QPointer>

// The request frame as the system message box's pane: the box's calls go to the frame and the
// frame's requests come back through the pane's OnRequest.
class TGroupRequestPane final : public ISysMsgRequestPane {
public:
    explicit TGroupRequestPane(QWidget* parent);
    ~TGroupRequestPane() override;

    QWidget* Widget() override;
    void SetRequests(const QList<tagEnumApplyParam>& requests, TJoinRequestMode mode) override;

    TfmGroupRequestDeal* Frame() const { return frame_; }

private:
    QPointer<TfmGroupRequestDeal> frame_;
};

// Installs the pane's factory for the system message box.
void RegisterGroupRequestPane();
