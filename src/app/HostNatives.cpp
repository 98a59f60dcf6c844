/*
 * Connects the calls that come back from the host to the helpers waiting for them. One table pairs
 * each method's name and signature with a small handler that unpacks the argument. install() and
 * isInstalled() both walk that table, so a new entry is registered and checked without further
 * code. The bridge holds the registrations; nothing is remembered here.
 */
#include "app/HostNatives.h"

#include "app/MaioHelper.h"
#include "app/NativeUtility.h"
#include "app/ShareHelper.h"
#include "app/VideoAdHelper.h"

#include <host/HostBridge.h>
#include <host/HostMethods.h>

#include <functional>
#include <variant>

namespace tama {

namespace {

using platform::HostArgs;
using platform::HostMethod;

struct Native {
    const HostMethod& method;
    std::function<void(const HostArgs&)> handler;
};

// The bridge has checked the arguments against each signature, so std::get cannot fail.
const Native kNatives[] = {
    {platform::game_natives::kOnTweeted, [](const HostArgs&) { NativeUtility::onTweeted(); }},
    {platform::game_natives::kOnShared, [](const HostArgs&) { ShareHelper::onShared(); }},
    {platform::game_natives::kOnAlertBoxResult,
     [](const HostArgs& args) { NativeUtility::onAlertBoxResult(std::get<int>(args[0])); }},
    {platform::game_natives::kOnRewardVideoResult,
     [](const HostArgs& args) { VideoAdHelper::onRewardVideoResult(std::get<int>(args[0])); }},
    {platform::game_natives::kOnMaioResult, [](const HostArgs& args) { MaioHelper::onMaioResult(std::get<int>(args[0])); }},
};

} // namespace

void HostNatives::install()
{
    platform::HostBridge& bridge = platform::HostBridge::getInstance();
    // Asking the bridge first makes repeated calls harmless: an entry already present is skipped,
    // and one that is gone is registered again.
    for (const Native& native : kNatives)
        if (!bridge.hasNativeMethod(native.method.name, native.method.signature))
            bridge.registerNativeMethod(native.method.name, native.method.signature, native.handler);
}

bool HostNatives::isInstalled()
{
    const platform::HostBridge& bridge = platform::HostBridge::getInstance();
    // One absent entry is enough for false, so true means that the whole table is registered.
    for (const Native& native : kNatives)
        if (!bridge.hasNativeMethod(native.method.name, native.method.signature))
            return false;
    return true;
}

} // namespace tama
