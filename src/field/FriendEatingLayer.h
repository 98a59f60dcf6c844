#pragma once

#include "app/TouchLayer.h"
#include "data/LandingEntry.h"

#include <engine/core/Ref.h>
#include <engine/core/Variant.h>

#include <functional>

class FieldSprite;

// The friend eats the chosen food on a dimmed screen, then one draw decides whether it becomes
// the player's partner, and the success or failure layer shows for a moment. The player may
// skip the eating; the draw is made exactly once either way (guarded by the eating flag). Takes
// every touch while on the stage. Made once per feeding: the owner sets the callbacks, adds
// the layer and 0.2 s later calls showFriend. Main thread only.
class FriendEatingLayer : public tama::TouchLayer {
public:
    using ResultCallback = std::function<void(int friendId, bool became)>;

    static constexpr const char* kSkipImage = "main/button_skip.png";
    static constexpr const char* kEatAnimation = "ANIMETION_EAT";
    static constexpr const char* kSuccessLayout = "main/BecomeFriendSuccessLayer.csb";
    static constexpr const char* kFailureLayout = "main/BecomeFriendFailureLayer.csb";
    static constexpr int kEatLoops = 6;
    // How long the result shows before the layer fades: always after a success or a full show,
    // shorter after a skipped failure.
    static constexpr float kResultSeconds = 1.5f;
    static constexpr float kSkippedFailureSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.3f;

    static FriendEatingLayer* create();
    bool init() override;
    void onEnter() override;

    const ResultCallback& getBecomePartnerCallback() const { return m_becomePartnerCallback; }
    void setBecomePartnerCallback(ResultCallback callback) { m_becomePartnerCallback = std::move(callback); }
    // With (friend id, became) once the result has been shown, just before the layer goes.
    ResultCallback closeCallback;

    // Starts the show for the landing entry's friend (its friend, field and cat).
    void showFriend(FieldSprite* field, const tama::LandingEntry& entry, int foodId);
    // The partnership draw; runs once per layer.
    void becomeFriend(int fieldTag, int catId, int friendId, int foodId);
    void onBeFriend(int tag, int friendId, int foodId, bool became, bool favourite);
    void onSkipClick(engine::Ref* sender);

    bool isEating() const { return m_eating; }
    bool isSkipped() const { return m_skipped; }

private:
    void tellFoodAte();
    void closeWithoutDraw();

    ResultCallback m_becomePartnerCallback;
    bool m_eating = false;
    bool m_skipped = false;
    // The field keeps its own place in the scene; held so that a late step never reaches a
    // field that has gone.
    engine::RefPtr<FieldSprite> m_field;
    int m_fieldTag = 0;
    int m_friendId = 0;
    int m_catId = 0;
    int m_foodId = 0;
};
