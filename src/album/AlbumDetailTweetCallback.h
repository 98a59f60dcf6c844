#pragma once

#include "app/NativeUtility.h"

#include <functional>

// Hands the end of a tweet from the album detail to a function (the detail's onTweeted, which
// has nothing to do). Owned by NativeUtility once handed over; the function must not reach a
// screen that may have gone.
class AlbumDetailTweetCallback : public tama::NativeUtilityTweetCallback {
public:
    explicit AlbumDetailTweetCallback(std::function<void()> onTweeted) : m_onTweeted(std::move(onTweeted)) {}

    void onTweeted() override
    {
        if (m_onTweeted)
            m_onTweeted();
    }

private:
    std::function<void()> m_onTweeted;
};
