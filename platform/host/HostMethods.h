#pragma once

#include <array>

namespace platform {

// A static method of the host activity, or a native method of the game that the host calls.
struct HostMethod {
    const char* name;
    const char* signature;
};

// What the host activity offers the game: every host implements exactly these.
namespace host_methods {

inline constexpr HostMethod kShowLocalNotification{"showLocalNotification", "(Ljava/lang/String;II)V"};
inline constexpr HostMethod kCancelLocalNotification{"cancelLocalNotification", "(I)V"};
inline constexpr HostMethod kShowAd{"showAd", "()V"};
inline constexpr HostMethod kHideAd{"hideAd", "()V"};
inline constexpr HostMethod kShowInterstitialAd{"showInterstitialAd", "()V"};
inline constexpr HostMethod kIsRewardVideoReady{"isRewardVideoReady", "()Z"};
inline constexpr HostMethod kShowRewardVideoAd{"showRewardVideoAd", "()V"};
inline constexpr HostMethod kShowVideoAd{"showVideoAd", "()V"};
inline constexpr HostMethod kShare{"share", "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kOpenUrl{"openUrl", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kSetAutoLock{"setAutoLock", "(Z)V"};
inline constexpr HostMethod kShowAlert{
    "showAlert",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kAddImageToGallery{"addImageToGallery", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kSendScreen{"sendScreen", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kSendEvent{"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};

inline constexpr std::array kAll{
    kShowLocalNotification, kCancelLocalNotification, kShowAd,        kHideAd,
    kShowInterstitialAd,    kIsRewardVideoReady,      kShowRewardVideoAd, kShowVideoAd,
    kShare,                 kOpenUrl,                 kSetAutoLock,   kShowAlert,
    kAddImageToGallery,     kSendScreen,              kSendEvent,
};

} // namespace host_methods

// The game's native methods the host calls with results (HostBridge::postToGame).
namespace game_natives {

inline constexpr HostMethod kOnTweeted{"onTweeted", "()V"};
inline constexpr HostMethod kOnShared{"onShared", "()V"};
// The button chosen in a native alert box.
inline constexpr HostMethod kOnAlertBoxResult{"onAlertBoxResult", "(I)V"};
// A reward-video result code (3 started, 5 reward granted, 7 closed, 0 and 9 failed, ...).
inline constexpr HostMethod kOnRewardVideoResult{"onRewardVideoResult", "(I)V"};
inline constexpr HostMethod kOnMaioResult{"onMaioResult", "(I)V"};

inline constexpr std::array kAll{kOnTweeted, kOnShared, kOnAlertBoxResult, kOnRewardVideoResult, kOnMaioResult};

} // namespace game_natives

} // namespace platform
