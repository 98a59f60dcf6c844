/*
 * Carries sharing, alert, browser and screen-lock requests to the host and brings the answers of
 * the first two back. tweet() and showAlert() keep their callbacks in separate slots, so a pending
 * share and a pending alert do not disturb each other. The host's later call arrives in
 * onTweeted() or onAlertBoxResult(), which passes it to the slot. openUrl() and setAutoLock()
 * expect no answer and touch no slot.
 */
#include "app/NativeUtility.h"

#include "app/AppActivity.h"
#include "app/HostCall.h"
#include "app/HostCallbackSlot.h"
#include "app/HostNatives.h"

namespace tama {

namespace {

// Never destroyed: a callback left pending at exit may refer to scenes already gone.
HostCallbackSlot<NativeUtilityTweetCallback>& tweetSlot()
{
    static auto* instance = new HostCallbackSlot<NativeUtilityTweetCallback>();
    return *instance;
}

HostCallbackSlot<AlertBoxCallback>& alertSlot()
{
    static auto* instance = new HostCallbackSlot<AlertBoxCallback>();
    return *instance;
}

} // namespace

void NativeUtility::tweet(const char* text, const char* imagePath, NativeUtilityTweetCallback* callback)
{
    // Registering the natives and storing the callback come before the host call, so that an
    // answer has somewhere to go however soon it comes.
    HostNatives::install();
    tweetSlot().set(callback);
    callHostMethod(AppActivityClassName, platform::host_methods::kShare, {hostText(text), hostText(imagePath)});
}

void NativeUtility::openUrl(const char* url)
{
    callHostMethod(AppActivityClassName, platform::host_methods::kOpenUrl, {hostText(url)});
}

void NativeUtility::setAutoLock(bool enabled)
{
    callHostMethod(AppActivityClassName, platform::host_methods::kSetAutoLock, {enabled});
}

void NativeUtility::showAlert(const _alert& alert, AlertBoxCallback* callback)
{
    HostNatives::install();
    alertSlot().set(callback);
    callHostMethod(AppActivityClassName, platform::host_methods::kShowAlert,
                   {alert.title, alert.message, alert.positiveButton, alert.negativeButton, alert.neutralButton});
}

void NativeUtility::onTweeted()
{
    // The true marks the answer as final: a share gives one result, so the callback is not kept
    // for another.
    tweetSlot().deliver([](NativeUtilityTweetCallback& callback) { callback.onTweeted(); }, true);
}

void NativeUtility::onAlertBoxResult(int button)
{
    alertSlot().deliver([button](AlertBoxCallback& callback) { callback.onResult(button); }, true);
}

NativeUtilityTweetCallback* NativeUtility::getTweetCallback()
{
    return tweetSlot().get();
}

AlertBoxCallback* NativeUtility::getAlertBoxCallback()
{
    return alertSlot().get();
}

void NativeUtility::clearCallbacks()
{
    tweetSlot().clear();
    alertSlot().clear();
}

} // namespace tama
