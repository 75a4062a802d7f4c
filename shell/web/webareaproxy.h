#pragma once
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"

#include <functional>

class IWebModule;

class QLabel;

// Stands in the main window for a web area until the area is first shown: then it loads the
// web module and hosts the real frame, whose requests it passes on as its own. With a preload,
// the module's libraries are read in off the window's thread first, while the area says it is
// opening, and a card's products asked for meanwhile are shown once the frame is there. When the
// module cannot load, the area shows its title and why: the module's package is not installed
// (then each later show looks again, so installing it while the program runs is enough), or it
// is but its engine did not start.
class TWebAreaProxy final : public TfmBaseP, public IMarketArea {
    Q_OBJECT
public:
    using ModuleLoader = std::function<IWebModule*()>;
    using FrameMaker = std::function<TfmBaseP*(QWidget* owner, IWebModule& web)>;
    // True when the module's file is in place (WebModuleInstalled).
    using ModuleCheck = std::function<bool()>;
    // Reads the module in off the window's thread and then calls its argument on the main
    // thread (PreloadWebModule); empty: the module is read in as it loads.
    using ModulePreload = std::function<void(std::function<void()> done)>;

    TWebAreaProxy(QWidget* owner, int titleId, ModuleLoader load, FrameMaker make, ModuleCheck installed,
                  ModulePreload preload = {});
    ~TWebAreaProxy() override;

    // The hosted frame once made; null before the first show or when the module is missing.
    TfmBaseP* Frame() const { return frame_; }
    // Loads the module and makes the frame when that has not been tried yet, or was tried while
    // the module was not installed.
    void Ensure();

    void ShowCardProducts(const QString& cardId) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ShowPlaceholder(int whyText);

    const int titleId_;
    ModuleLoader load_;
    FrameMaker make_;
    ModuleCheck installed_;
    ModulePreload preload_;
    bool preloading_ = false;
    bool preloaded_ = false;
    QString pendingCard_;
    bool tried_ = false;
    bool missing_ = false;
    TfmBaseP* frame_ = nullptr;
    QWidget* placeholder_ = nullptr;
};
