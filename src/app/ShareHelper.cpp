/*
 * Passes share requests to the host and brings its answer back to the game. The callback waits in
 * a single slot between the two: share fills it, and onShared calls what it holds and ends it.
 * Copying to the gallery leaves the slot alone, so it reports nothing back.
 */
#include "app/ShareHelper.h"

#include "app/AppActivity.h"
#include "app/HostCall.h"
#include "app/HostCallbackSlot.h"
#include "app/HostNatives.h"

namespace tama {

namespace {

HostCallbackSlot<ShareCallback>& slot()
{
    // Never destroyed: a callback left pending at exit may refer to scenes already gone.
    static auto* instance = new HostCallbackSlot<ShareCallback>();
    return *instance;
}

} // namespace

void ShareHelper::share(const char* text, const char* imagePath, ShareCallback* callback)
{
    HostNatives::install();
    // Stored before the host is called, so an answer that comes during the call already finds its
    // callback.
    slot().set(callback);
    callHostMethod(ShareAppActivityClassName, platform::host_methods::kShare, {hostText(text), hostText(imagePath)});
}

void ShareHelper::shareToTwitter(const char* text, const char* imagePath, ShareCallback* callback)
{
    share(text, imagePath, callback);
}

void ShareHelper::shareToFacebook(const char* text, const char* imagePath, ShareCallback* callback)
{
    share(text, imagePath, callback);
}

void ShareHelper::shareToLine(const char* text, const char* imagePath, ShareCallback* callback)
{
    share(text, imagePath, callback);
}

void ShareHelper::shareToLocal(const char* imagePath)
{
    callHostMethod(ShareAppActivityClassName, platform::host_methods::kAddImageToGallery, {hostText(imagePath)});
}

void ShareHelper::onShared()
{
    // The true marks the result as final: one answer ends the share, unlike reward videos, which
    // may report several times.
    slot().deliver([](ShareCallback& callback) { callback.onShared(); }, true);
}

ShareCallback* ShareHelper::getCallback()
{
    return slot().get();
}

void ShareHelper::clearCallback()
{
    slot().clear();
}

} // namespace tama
