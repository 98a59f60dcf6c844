#pragma once

namespace tama {

// The game's native methods that the host calls with later results (onTweeted, onShared,
// onAlertBoxResult, onRewardVideoResult, onMaioResult), registered with the native bridge, which
// runs them on the main thread. Each hands its result to the helper that made the request.
class HostNatives {
public:
    // Registers whatever of the five is missing (again after the bridge was cleared). Called at
    // launch and by every helper that registers a callback. Main thread only.
    static void install();
    static bool isInstalled();
};

} // namespace tama
