/*
 * Lets the player switch the game to another language from a popup. The layout loader builds the
 * layer through the registered reader and asks it for handlers by callback name; onEnter fills the
 * labels and dims the language in use. The four language handlers all end in select, which saves
 * the code, reloads the game and fades to a freshly made scene. m_changing is set there and blocks
 * both a further choice and close while the scene is being replaced.
 */
#include "menu/LanguageLayer.h"

#include "app/Audio.h"
#include "app/GameReload.h"
#include "scene/SceneFlow.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "menu/MenuTexts.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeLanguageLayer()
{
    return LanguageLayer::create();
}

} // namespace

LanguageLayer* LanguageLayer::create()
{
    return engine::createObject<LanguageLayer>();
}

void LanguageLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("LanguageLayerReader", &makeLanguageLayer);
}

void LanguageLayer::onEnter()
{
    engine::Layer::onEnter();
    MenuTexts::setText(this, "TitleText", MenuTexts::getLanguageTitle());
    MenuTexts::setText(this, "JaText", MenuTexts::getJapaneseName());
    MenuTexts::setText(this, "TwText", MenuTexts::getTraditionalChineseName());
    MenuTexts::setText(this, "ZhText", MenuTexts::getSimplifiedChineseName());
    MenuTexts::setText(this, "EnText", MenuTexts::getEnglishName());

    // Japanese needs no case below: these starting values already name its widgets, and any code
    // outside 2 to 4 falls back to them.
    const char* button = "JaButton";
    const char* text = "JaText";
    switch (tama::UserData::getInstance()->getLanguageCode()) {
    case kTraditionalChinese:
        button = "TwButton";
        text = "TwText";
        break;
    case kSimplifiedChinese:
        button = "ZhButton";
        text = "ZhText";
        break;
    case kEnglish:
        button = "EnButton";
        text = "EnText";
        break;
    default:
        break;
    }
    // Either widget may be missing from the layout; the other is still dimmed.
    for (const char* name : {button, text})
        if (engine::Node* node = findChildRecursive(name))
            node->setOpacity(kCurrentOpacity);
}

// Names must match the layout's callback strings exactly; an unknown name gets an empty callback.
engine::ui::Widget::ClickCallback LanguageLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onJaSelected")
        return [this](engine::Ref* sender) { onJaSelected(sender); };
    if (callbackName == "onTcSelected")
        return [this](engine::Ref* sender) { onTcSelected(sender); };
    if (callbackName == "onScSelected")
        return [this](engine::Ref* sender) { onScSelected(sender); };
    if (callbackName == "onEnSelected")
        return [this](engine::Ref* sender) { onEnSelected(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void LanguageLayer::onJaSelected(engine::Ref*)
{
    select(kJapanese);
}

void LanguageLayer::onTcSelected(engine::Ref*)
{
    select(kTraditionalChinese);
}

void LanguageLayer::onScSelected(engine::Ref*)
{
    select(kSimplifiedChinese);
}

void LanguageLayer::onEnSelected(engine::Ref*)
{
    select(kEnglish);
}

void LanguageLayer::select(int languageCode)
{
    tama::UserData* user = tama::UserData::getInstance();
    // A second choice while the scene is being replaced would reload twice.
    if (m_changing || languageCode == user->getLanguageCode())
        return;
    m_changing = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The order matters: the code is saved and the game reloaded before the next scene is made
    // below, so that scene is built in the new language.
    user->setLanguageCode(languageCode);
    tama::reloadGameForLanguage();

    // The last scene is mapped to the scene it returns to; if that is the house the player lands
    // there, and every other result leads to the main scene.
    const bool toHouse = SceneFlow::getReturnScene(tama::GameData::getInstance()->getLastSceneID()) == tama::SceneID::House;
    engine::Scene* next = toHouse ? SceneFlow::makeScene(SceneFlow::Screen::House) : SceneFlow::makeScene(SceneFlow::Screen::Main);
    if (!next) {
        // The language is saved and loaded; let the player close the screen and carry on.
        engine::log("LanguageLayer: no scene to show in the new language");
        // Without this reset close would return early and leave the popup stuck. Tapping the same
        // language again does nothing, since it is now the saved one.
        m_changing = false;
        return;
    }
    SceneFlow::fadeTo(next, kFadeSeconds);
}

void LanguageLayer::close(engine::Ref*)
{
    // The fade is already on its way, so the popup stays until its scene goes.
    if (m_changing)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    removeFromParentAndCleanup(true);
}
