#pragma once
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"

#include <functional>

class IWebModule;

// Stands in the main window for a web area until the area is first shown: then it loads the
// web module and hosts the real frame, whose requests it passes on as its own. When the
// module cannot load, the area shows its title instead.
class TWebAreaProxy final : public TfmBaseP, public IMarketArea {
    Q_OBJECT
public:
    using ModuleLoader = std::function<IWebModule*()>;
    using FrameMaker = std::function<TfmBaseP*(QWidget* owner, IWebModule& web)>;

    TWebAreaProxy(QWidget* owner, int titleId, ModuleLoader load, FrameMaker make);
    ~TWebAreaProxy() override;

    // The hosted frame once made; null before the first show or when the module is missing.
    TfmBaseP* Frame() const { return frame_; }
    // Loads the module and makes the frame when that has not been tried yet.
    void Ensure();

    void ShowCardProducts(const QString& cardId) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    const int titleId_;
    ModuleLoader load_;
    FrameMaker make_;
    bool tried_ = false;
    TfmBaseP* frame_ = nullptr;
};
