/*
 * Forwards ad requests to the host activity and keeps one flag, changed only by banner calls the
 * host took.
 */
#include "app/AdmobHelper.h"

#include "app/AppActivity.h"
#include "app/HostCall.h"

namespace tama {

namespace {

bool s_isAdShown = false;

} // namespace

void AdmobHelper::showAd()
{
    if (callHostMethod(AppActivityClassName, platform::host_methods::kShowAd))
        s_isAdShown = true;
}

void AdmobHelper::hideAd()
{
    // If the call fails, the flag keeps its earlier value.
    if (callHostMethod(AppActivityClassName, platform::host_methods::kHideAd))
        s_isAdShown = false;
}

void AdmobHelper::showInterstitialAd()
{
    callHostMethod(AppActivityClassName, platform::host_methods::kShowInterstitialAd);
}

bool AdmobHelper::isAdShown()
{
    return s_isAdShown;
}

} // namespace tama
