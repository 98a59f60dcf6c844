#pragma once

#include "app/NativeUtility.h"

#include <engine/net/CallbackGuard.h>

#include <functional>

// Hands the end of a photo's tweet to its preview (the preview's onTweeted). The host answers
// late, so the function only runs while the guard it was made with lives and has not been
// revoked: a preview that has gone never hears it. Owned by NativeUtility once handed over.
class PhotoTweetCallback : public tama::NativeUtilityTweetCallback {
public:
    PhotoTweetCallback(engine::CallbackGuard::Watch watch, std::function<void()> onTweeted)
        : m_watch(std::move(watch)), m_onTweeted(std::move(onTweeted))
    {
    }

    void onTweeted() override
    {
        if (!m_watch.expired() && m_onTweeted)
            m_onTweeted();
    }

private:
    engine::CallbackGuard::Watch m_watch;
    std::function<void()> m_onTweeted;
};
