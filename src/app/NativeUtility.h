#pragma once

#include <string>

namespace tama {

// What the game does once a tweet (a share with a picture) is finished. Handed to
// NativeUtility::tweet, which owns and deletes it.
class NativeUtilityTweetCallback {
public:
    virtual void onTweeted() = 0;
    virtual ~NativeUtilityTweetCallback() = default;
};

// What the game does with the button chosen in a native alert box. Handed to
// NativeUtility::showAlert, which owns and deletes it.
class AlertBoxCallback {
public:
    // `button`: the host's number of the button chosen.
    virtual void onResult(int button) = 0;
    virtual ~AlertBoxCallback() = default;
};

// The five texts of a native alert box; empty button labels are not shown.
struct _alert {
    std::string title;
    std::string message;
    std::string positiveButton;
    std::string negativeButton;
    std::string neutralButton;
};

// Sharing, the browser, the screen lock and native alert boxes through the host. One pending
// tweet and one pending alert box at a time; each callback is deleted after its result.
// Main thread only.
class NativeUtility {
public:
    // Registers `callback` (ownership passes to the helper; a different pending one is deleted
    // first, the same one kept), then calls the host's "share" (Ljava/lang/String;Ljava/lang/String;)V
    // with the text and the path of the picture to attach. nullptr texts are sent as "".
    static void tweet(const char* text, const char* imagePath, NativeUtilityTweetCallback* callback);
    // Host "openUrl" (Ljava/lang/String;)V: the address in the browser or the store.
    static void openUrl(const char* url);
    // Host "setAutoLock" (Z)V: whether the screen may lock itself.
    static void setAutoLock(bool enabled);
    // Registers `callback` like tweet, then calls the host's "showAlert" with the five texts.
    static void showAlert(const _alert& alert, AlertBoxCallback* callback);

    // The host's "onTweeted" ()V, on the main thread: the pending tweet callback is called and
    // deleted. Ignored when no tweet is pending.
    static void onTweeted();
    // The host's "onAlertBoxResult" (I)V, on the main thread: the button goes to the pending
    // alert-box callback, which is then deleted. Ignored when no alert box is pending.
    static void onAlertBoxResult(int button);

    static NativeUtilityTweetCallback* getTweetCallback();
    static AlertBoxCallback* getAlertBoxCallback();
    // Deletes both pending callbacks without a result (tests, shutting down).
    static void clearCallbacks();
};

} // namespace tama
