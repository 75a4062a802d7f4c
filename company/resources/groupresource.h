#pragma once
#include "company/resources/resourcerights.h"
#include "shell/base/baseform.h"

#include <QTimer>

class TResourceListCore;

// The notices or the shares of a company, a fixed group or a discussion group in a modal
// dialog, 12 to a page; the first page loads once the dialog shows.
class TfrmGroupResource final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{650, 506};

    TfrmGroupResource(QWidget* owner, const OwnerRef& ownerRef, int restype);

    TResourceListCore* Core() const { return core_; }

private:
    TResourceListCore* core_;
    QString title_;
    QTimer firstPageTimer_;
};
