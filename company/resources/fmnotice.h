#pragma once
#include "company/companyframes.h"
#include "company/resources/resourcerights.h"
#include "shell/base/framebase.h"

class TResourceListCore;

// The notices or the shares of a company, a fixed group or a discussion group, 30 to a page,
// as the company page's rows and the group panels show them.
class TfmNotice final : public TfmBaseP, public ICompanyRowFrame {
    Q_OBJECT
public:
    static constexpr QSize kDesignSize{784, 475};

    explicit TfmNotice(QWidget* owner = nullptr);

    // Called once by the host before anything loads; loads nothing.
    void Init(const OwnerRef& owner, int restype);
    void ShowRefreshButton(bool visible);
    // Loads page 1 unless the frame has loaded before and `force` is false.
    void EnsureLoaded(bool force);
    void ReloadRow() override { EnsureLoaded(true); }

    bool Loaded() const { return loaded_; }
    TResourceListCore* Core() const { return core_; }

private:
    TResourceListCore* core_;
    bool loaded_ = false;
};

// Makes the company page's rows "通知" and "共享" show a company's notices and shares.
void RegisterCompanyResourceFrames();
