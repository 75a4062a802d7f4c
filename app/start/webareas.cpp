/*
 * Registers one factory per web area. Each factory builds a proxy from a title number and a set of
 * functions, so registering creates no widget and loads nothing.
 */
#include "app/start/webareas.h"

#include "shell/areas/arearegistry.h"
#include "shell/web/marketview.h"
#include "shell/web/meetings.h"
#include "shell/web/webareaproxy.h"
#include "shell/web/webmodule.h"

namespace {

constexpr int kMeetingsTitle = 311;
constexpr int kMarketTitle = 861;

}  // namespace

void RegisterWebAreas()
{
    RegisterAreaFactory(area::kMeetings, [](QWidget* owner) -> TfmBaseP* {
        // The lambda that makes the frame needs a reference to the web module, so it can run only
        // after LoadWebModule has delivered one.
        return new TWebAreaProxy(
            owner, kMeetingsTitle, LoadWebModule,
            [](QWidget* host, IWebModule& web) { return new TfmMeetings(host, web); }, WebModuleInstalled,
            PreloadWebModule);
    });
    RegisterAreaFactory(area::kMarket, [](QWidget* owner) -> TfmBaseP* {
        return new TWebAreaProxy(
            owner, kMarketTitle, LoadWebModule,
            [](QWidget* host, IWebModule& web) { return new TfmMarketView(host, web); }, WebModuleInstalled,
            PreloadWebModule);
    });
}
