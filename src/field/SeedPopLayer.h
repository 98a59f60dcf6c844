#pragma once

#include "app/TamaLayer.h"
#include "app/VideoAdHelper.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/math/Vec2.h>

#include <functional>
#include <string>
#include <vector>

class CatPanel;

// Hands every result of one reward video to a function (the seed popup's onVideoAdResult).
class SeedPopVideoAdCallback : public tama::RewardVideoCallback {
public:
    explicit SeedPopVideoAdCallback(std::function<void(tama::_rewardVideoResultType)> forward)
        : m_forward(std::move(forward))
    {
    }
    void onResult(tama::_rewardVideoResultType result) override
    {
        if (m_forward)
            m_forward(result);
    }

private:
    std::function<void(tama::_rewardVideoResultType)> m_forward;
};

// The seed popup above the fields: the player's idle friendly cats, four to a page; choosing one
// and then touching or dragging over empty fields plants it. Made by the layout loader from
// "main/top_menu/SeedPopLayer.csb" (reader "SeedPopLayerReader") with the panels "Node1" …
// "Node4" (`CatPanel`s whose custom property is their slot 1-4), "CloseButton",
// "PreviousButton", "NextButton", "PageNumberText" ("page/pages"), "NoItemText" (a label, shown
// only with nothing to list), "GestureNode" (a swipe left over it turns to the next page, right
// to the previous one) and the optional "VideoAdButton" and "Present"; layout callbacks
// "onClick", "next", "previous", "close" and "onGoShop". Main thread only.
class SeedPopLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using RewardVideoCallback = std::function<void(const engine::Vec2&)>;
    using ItemSelectedCallback = std::function<void(int)>;
    using ClosedCallback = std::function<void()>;

    static constexpr const char* kLayoutName = "main/top_menu/SeedPopLayer.csb";

    static SeedPopLayer* create();
    static void registerReader();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual const RewardVideoCallback& getRewardVideoCallback() const { return m_rewardVideoCallback; }
    virtual void setRewardVideoCallback(RewardVideoCallback callback) { m_rewardVideoCallback = std::move(callback); }
    void setItemSelectedCallback(ItemSelectedCallback callback) { m_itemSelectedCallback = std::move(callback); }
    void setClosedCallback(ClosedCallback callback) { m_closedCallback = std::move(callback); }

    // The "number" of the entry with that id, 0 when there is none.
    virtual int getItemNumber(int id) const;
    // One less of it (the entry stays).
    virtual void reduceItem(int id);
    virtual void updateItem(int id);
    virtual void addToJumpingQueue(int id);
    virtual void removeFromJumpingQueue(int id);
    virtual bool isJumpingQueueEmpty() const { return m_jumpingQueue.empty(); }
    virtual void showPage(int page);

    void onClick(engine::Ref* sender);
    void close(engine::Ref* sender);
    // With more than one page: the next / previous page, wrapping round at either end; the
    // choice is dropped.
    void next(engine::Ref* sender);
    void previous(engine::Ref* sender);
    // The reward video pays once per ten minutes: true when it never paid, when the time it
    // paid lies in the future (the device clock was set back), or at least 600 s ago.
    static bool isVideoAdEnabled();
    static constexpr long kVideoAdIntervalSeconds = 600;
    // The gold a watched video brings.
    static constexpr int kVideoRewardGold = 2;

    // What the reward video reports (3 started, 5 reward granted, 6 clicked, 7 closed, 0 and 9
    // failed; others are ignored). The 2 gold are paid and saved at 5, when "Present" shows in
    // the button's place; once the video has closed (7) the fish fly from the video button
    // through the reward-video callback and the layout's timeline lifts "Present" away.
    void onVideoAdResult(int code);
    // The reward-video button ("onGoShop" in the seed layout): shows a video whose results come
    // back to onVideoAdResult. The popup is kept alive until the video's last result.
    virtual void onGoShop(engine::Ref* sender);
    bool isRewarded() const { return m_rewarded; }
    // While the video button shows, its "Notice" keeps pointing at it: hidden 5 s, then three
    // blinks (fade in 0.5 s, 1 s shown, fade out 0.5 s), hidden 8 s, and again.
    void delayShowRewardVideoNotice();
    static constexpr int kRewardVideoNoticeTag = 30;
    static constexpr float kNoticeFirstDelaySeconds = 5.0f;
    static constexpr float kNoticeFadeSeconds = 0.5f;
    static constexpr float kNoticeHoldSeconds = 1.0f;
    static constexpr int kNoticeBlinks = 3;
    static constexpr float kNoticePauseSeconds = 8.0f;

    // 1 for an empty list, else one page per four entries begun.
    int getPageCount() const;
    void updatePageNumber();

    const engine::VariantList& getItems() const { return m_items; }
    int getPage() const { return m_page; }
    int getSelectedIndex() const { return m_selectedIndex; }

    static constexpr int kPanelsPerPage = 4;
    // The panel of slot 0-3 ("Node1" … "Node4"), nullptr when the layout lacks it.
    CatPanel* getPanel(int slot) const;

protected:
    // What the popup lists, read once on entering: the idle friendly cats.
    virtual engine::VariantList loadItems() const;
    // What "NoItemText" says when the list is empty.
    virtual std::string getNoItemMessage() const;
    const ItemSelectedCallback& getItemSelectedCallback() const { return m_itemSelectedCallback; }
    const ClosedCallback& getClosedCallback() const { return m_closedCallback; }

private:
    // Plays the layout's timeline on "Present"; at its end the present is hidden and opaque again.
    void playPresentAway(engine::Node* present);

    RewardVideoCallback m_rewardVideoCallback;
    engine::VariantList m_items;
    ItemSelectedCallback m_itemSelectedCallback;
    ClosedCallback m_closedCallback;
    int m_page = 0;
    int m_selectedIndex = -1;
    std::vector<int> m_jumpingQueue;
    bool m_closingPopup = false;
    bool m_rewarded = false;
};
