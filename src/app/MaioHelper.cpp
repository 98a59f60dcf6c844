/*
 * Links a video ad request to the results that the host sends back later. showVideoAd() stores the
 * callback in a single slot and calls the host. onMaioResult() hands each result to that callback,
 * and isFinalResult() decides whether the slot is done with it.
 */
#include "app/MaioHelper.h"

#include "app/AppActivity.h"
#include "app/HostCall.h"
#include "app/HostCallbackSlot.h"
#include "app/HostNatives.h"

namespace tama {

namespace {

HostCallbackSlot<MaioVideoAdCallback>& slot()
{
    // Never destroyed: a callback left pending at exit may refer to scenes already gone.
    static auto* instance = new HostCallbackSlot<MaioVideoAdCallback>();
    return *instance;
}

} // namespace

void MaioHelper::showVideoAd(MaioVideoAdCallback* callback)
{
    // The natives and the callback are in place before the host call, so even an immediate result
    // finds them.
    HostNatives::install();
    slot().set(callback);
    callHostMethod(MaioAppActivityClassName, platform::host_methods::kShowVideoAd);
}

void MaioHelper::onMaioResult(_maioResultType result)
{
    // The second argument ends the request: after result 3 the callback stays for more, after 7 it
    // does not.
    slot().deliver([result](MaioVideoAdCallback& callback) { callback.onResult(result); }, isFinalResult(result));
}

bool MaioHelper::isFinalResult(_maioResultType result)
{
    return result == 0 || result == 7 || result == 8;
}

MaioVideoAdCallback* MaioHelper::getCallback()
{
    return slot().get();
}

void MaioHelper::clearCallback()
{
    slot().clear();
}

} // namespace tama
