/*
 * Forwards screen names and events to static methods of the host activity. The result of
 * callHostMethod() is dropped, so callers cannot tell whether a call reached the host.
 */
#include "app/GoogleAnalyticsTracker.h"

#include "app/AppActivity.h"
#include "app/HostCall.h"

namespace tama {

void GoogleAnalyticsTracker::setup() {}

void GoogleAnalyticsTracker::sendScreen(const char* name)
{
    callHostMethod(AppActivityClassName, platform::host_methods::kSendScreen, {hostText(name)});
}

void GoogleAnalyticsTracker::sendEvent(const char* category, const char* action, const char* label)
{
    callHostMethod(AppActivityClassName, platform::host_methods::kSendEvent,
                   {hostText(category), hostText(action), hostText(label)});
}

} // namespace tama
