#pragma once

namespace tama {

// A reward-video result code, chosen by the host and passed on unchanged (3 started, 5 reward
// granted, 7 closed, 0 and 9 failed).
using _rewardVideoResultType = int;

// What the game does with the results of one reward video. Handed to
// VideoAdHelper::showRewardVideoAd, which owns and deletes it.
class RewardVideoCallback {
public:
    virtual void onResult(_rewardVideoResultType result) = 0;
    virtual ~RewardVideoCallback() = default;
};

// Reward videos through the host. At most one request is pending: its callback hears every
// result until a final one (0, 7 or 9), after which it is deleted. Main thread only.
class VideoAdHelper {
public:
    // Host "isRewardVideoReady" ()Z; false when the host cannot answer.
    static bool isRewardVideoReady();
    // Registers `callback` (ownership passes to the helper; a different pending callback is
    // deleted first, the same one is kept), then calls the host's "showRewardVideoAd" ()V.
    static void showRewardVideoAd(RewardVideoCallback* callback);

    // The host's "onRewardVideoResult" (I)V, on the main thread: passes the code to the pending
    // callback and ends it on a final code. Ignored when nothing is pending.
    static void onRewardVideoResult(_rewardVideoResultType result);
    static bool isFinalResult(_rewardVideoResultType result);

    // The pending callback, or nullptr (still owned by the helper).
    static RewardVideoCallback* getCallback();
    // Deletes the pending callback without a result (tests, shutting down).
    static void clearCallback();
};

} // namespace tama
