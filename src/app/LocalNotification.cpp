/*
 * Passes reminder requests straight to the host and stores nothing, so a caller has to cancel with
 * the same id it used to show.
 */
#include "app/LocalNotification.h"

#include "app/AppActivity.h"
#include "app/HostCall.h"

namespace tama {

void LocalNotification::show(const std::string& text, int delaySeconds, int id)
{
    callHostMethod(AppActivityClassName, platform::host_methods::kShowLocalNotification, {text, delaySeconds, id});
}

void LocalNotification::cancel(int id)
{
    callHostMethod(AppActivityClassName, platform::host_methods::kCancelLocalNotification, {id});
}

} // namespace tama
