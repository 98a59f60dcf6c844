#pragma once

#include "app/TamaLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <string>

class FieldSprite;

// The small popup about the cat fishing in a field: its name, its animated picture and how long
// it will still fish, or that it has reached the bottom and waits. The line is refreshed every
// second through the field's step callback while the popup is open. Made by the layout loader
// from "main/FieldDetailLayer.csb" (reader "FieldDetailLayerReader") with "TitleText", "Sprite",
// "DetailText" and "Notice"; its close button calls "close". Main thread only.
class FieldDetailLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static FieldDetailLayer* create();
    static void registerReader();

    void onEnter() override;
    void onExit() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // Before the popup enters the stage.
    void setField(FieldSprite* field);
    FieldSprite* getField() const { return m_field; }
    void onStep(float dt);
    void close(engine::Ref* sender);
    void setNoticeVisible(bool visible);
    std::string getDetail(const engine::VariantMap& catRecord);

    static constexpr float kDetailLineHeight = 35.0f;

private:
    void showDetail();

    FieldSprite* m_field = nullptr; // not owned: the field outlives the popup
};
