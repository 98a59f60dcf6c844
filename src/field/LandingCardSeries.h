#pragma once

class FieldLayer;
class MainScene;

// The cards after a pull, one landing entry of the field layer's queue at a time: the landed
// cat's card (its fish fly into the header as it closes), then, when a friend came along, the
// "a friend is coming" message, the friend's card, the food popup and the friend eating what was
// chosen; then the next entry. The entries stay in the queue until their card is done, so a run
// that stops in the middle shows the rest again. The popups are children of the main scene under
// the names "CatLandingPop", "FriendMessagePop" and "FriendLandingPop", made on first use and
// reused for every entry.
//
// The main scene owns the series and drives it: MainScene::onCatLandingFinish calls showFront
// whenever the field layer's landing animation ends or a card of the series is done; when the
// queue is empty the scene ends the landing itself. Main thread only.
class LandingCardSeries {
public:
    // Both are kept alive by the scene, which owns this object (the field layer is a child of
    // its layout), so neither pointer outlives what it points at.
    LandingCardSeries(MainScene* scene, FieldLayer* fieldLayer);

    // Shows the card of the queue's front entry, or goes on past it when its card was shown
    // before; false (nothing shown) when the queue is empty.
    bool showFront();
    // The food popup's choice for the friend on the card: one item used, the friend eats it (or
    // leaves without the draw for no food).
    void onFoodSelected(int foodId);

private:
    void onCatLandingPopAboutToClose(int fieldTag);
    void onCatLandingPopClose(int fieldTag);
    // Drops the front entry and empties its field.
    void finishFront(int fieldTag);
    void showFriendComingPop(int fieldTag);
    void cancelFriendComingPopAnimation();
    void onFriendLandingFinish(int fieldTag);
    void onFriendLandingPopClose(int fieldTag);
    void onFriendEatingLayerClose(int friendId, bool became);
    void onFriendBecomePartner(int friendId, bool became);

    MainScene* m_scene = nullptr;
    FieldLayer* m_fieldLayer = nullptr;
};
