#pragma once

namespace tama {

// What the game does once a share is finished. Handed to ShareHelper::share (and its variants),
// which owns and deletes it.
class ShareCallback {
public:
    virtual void onShared() = 0;
    virtual ~ShareCallback() = default;
};

// Sharing a text with a picture, and copying a picture into the device's photo gallery, through
// the host. One pending share at a time; its callback is deleted after the result.
// Main thread only.
class ShareHelper {
public:
    // Registers `callback` (ownership passes to the helper; a different pending one is deleted
    // first, the same one kept; nullptr is allowed), then calls the host's "share"
    // (Ljava/lang/String;Ljava/lang/String;)V with the text and the picture's path. nullptr texts
    // are sent as "". The host offers one share sheet, so the variants do the same.
    static void share(const char* text, const char* imagePath, ShareCallback* callback);
    static void shareToTwitter(const char* text, const char* imagePath, ShareCallback* callback);
    static void shareToFacebook(const char* text, const char* imagePath, ShareCallback* callback);
    static void shareToLine(const char* text, const char* imagePath, ShareCallback* callback);
    // Host "addImageToGallery" (Ljava/lang/String;)V: copies the picture into the gallery.
    static void shareToLocal(const char* imagePath);

    // The host's "onShared" ()V, on the main thread: the pending share callback is called and
    // deleted. Ignored when no share is pending.
    static void onShared();

    static ShareCallback* getCallback();
    static void clearCallback();
};

} // namespace tama
