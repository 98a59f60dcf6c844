#pragma once

#include "field/SeedPopLayer.h"

// The food choice for a visiting friend: the player's foods, four to a page, a button that gives
// nothing ("onDivide": the friend leaves) and one to the shop. It has no close button: it goes
// once a choice is made (delayClose). Made by the layout loader from
// "main/top_menu/FoodPopLayer.csb" (reader "FoodPopLayerReader") with the panels "Node1" …
// "Node4" (`FoodPanel`s whose custom property is their slot), "GoShopButton" (shown without
// food) and "GoShopButtonBottom" (with food). Main thread only.
class FoodPopLayer : public SeedPopLayer {
public:
    static constexpr const char* kLayoutName = "main/top_menu/FoodPopLayer.csb";
    static constexpr const char* kReaderName = "FoodPopLayerReader";
    static constexpr float kCloseAfterChoiceSeconds = 0.2f;

    static FoodPopLayer* create();
    static engine::Node* createForReader();
    // Registers the reader (again is harmless) and loads the popup; nullptr without the layout.
    static FoodPopLayer* createFromLayout();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    // After a choice: no second choice, then after 0.2 s the closed callback and removal.
    void delayClose() override;

    // The shop comes later in the game's life: until it exists this closes the popup like the
    // no-food choice would not, and remembers that food was wanted.
    void onGoShop(engine::Ref* sender) override;
    // The no-food choice, reported as id -1.
    void onDivide(engine::Ref* sender);

protected:
    engine::VariantList loadItems() const override;
    std::string getNoItemMessage() const override;

private:
    bool m_delayClosing = false;
};
