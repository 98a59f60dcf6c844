#pragma once

namespace tama {

// Banner and interstitial ads through the host. Remembers whether the banner was asked to show
// (false at start). Main thread only.
class AdmobHelper {
public:
    // Host "showAd" ()V; the banner flag is set when the host took the call.
    static void showAd();
    // Host "hideAd" ()V; the banner flag is cleared when the host took the call.
    static void hideAd();
    // Host "showInterstitialAd" ()V.
    static void showInterstitialAd();

    static bool isAdShown();
};

} // namespace tama
