/*
 * Asks the host for reward videos and routes its result codes to the one pending callback. Showing
 * a video fills the slot; each code is then delivered from it until a final code empties it.
 */
#include "app/VideoAdHelper.h"

#include "app/AppActivity.h"
#include "app/HostCall.h"
#include "app/HostCallbackSlot.h"
#include "app/HostNatives.h"

#include <variant>

namespace tama {

namespace {

HostCallbackSlot<RewardVideoCallback>& slot()
{
    // Never destroyed: a callback left pending at exit may refer to scenes already gone.
    static auto* instance = new HostCallbackSlot<RewardVideoCallback>();
    return *instance;
}

} // namespace

bool VideoAdHelper::isRewardVideoReady()
{
    const auto answer = callHostMethod(VideoAdAppActivityClassName, platform::host_methods::kIsRewardVideoReady);
    // No answer, or one that holds something other than a bool, counts as not ready.
    const bool* ready = answer ? std::get_if<bool>(&*answer) : nullptr;
    return ready && *ready;
}

void VideoAdHelper::showRewardVideoAd(RewardVideoCallback* callback)
{
    HostNatives::install();
    // Must precede the host call, or an early result would find no callback.
    slot().set(callback);
    callHostMethod(VideoAdAppActivityClassName, platform::host_methods::kShowRewardVideoAd);
}

void VideoAdHelper::onRewardVideoResult(_rewardVideoResultType result)
{
    // For the codes 3, 5, 7 the callback runs three times and is deleted after the 7; the 5 alone
    // does not end it.
    slot().deliver([result](RewardVideoCallback& callback) { callback.onResult(result); }, isFinalResult(result));
}

bool VideoAdHelper::isFinalResult(_rewardVideoResultType result)
{
    return result == 0 || result == 7 || result == 9;
}

RewardVideoCallback* VideoAdHelper::getCallback()
{
    return slot().get();
}

void VideoAdHelper::clearCallback()
{
    slot().clear();
}

} // namespace tama
