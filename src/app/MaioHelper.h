#pragma once

namespace tama {

// A video-ad result code, chosen by the host and passed on unchanged.
using _maioResultType = int;

// What the game does with the results of one video ad. Handed to MaioHelper::showVideoAd, which
// owns and deletes it.
class MaioVideoAdCallback {
public:
    virtual void onResult(_maioResultType result) = 0;
    virtual ~MaioVideoAdCallback() = default;
};

// Video ads of the second ad network through the host. At most one request is pending: its
// callback hears every result until a final one (0, 7 or 8), after which it is deleted.
// Main thread only.
class MaioHelper {
public:
    // Registers `callback` (ownership passes to the helper; a different pending callback is
    // deleted first, the same one is kept), then calls the host's "showVideoAd" ()V.
    static void showVideoAd(MaioVideoAdCallback* callback);

    // The host's "onMaioResult" (I)V, on the main thread. Ignored when nothing is pending.
    static void onMaioResult(_maioResultType result);
    static bool isFinalResult(_maioResultType result);

    static MaioVideoAdCallback* getCallback();
    static void clearCallback();
};

} // namespace tama
