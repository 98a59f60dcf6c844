/*
 * Supplies the house themes to the ThemeLayer base: the list, the current id, the starting page,
 * and where a choice is stored. Leaving ends in a fade to a newly made house scene.
 */
#include "shop/HouseThemeLayer.h"

#include "data/GameData.h"
#include "data/UserData.h"
#include "scene/SceneFlow.h"
#include "shop/ThemeRules.h"

#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>

HouseThemeLayer* HouseThemeLayer::create()
{
    return engine::createObject<HouseThemeLayer>();
}

void HouseThemeLayer::onEnter()
{
    ThemeLayer::onEnter();
    updateArrowButtons();
}

engine::VariantList HouseThemeLayer::loadThemes() const
{
    return tama::GameData::getInstance()->getHouseThemes();
}

int HouseThemeLayer::getCurrentThemeId() const
{
    return tama::UserData::getInstance()->getHouseThemeId();
}

void HouseThemeLayer::initPage()
{
    // Opens on the page that holds the current theme, worked out from its order and m_perPage,
    // which must be set by then.
    m_page = ThemeRules::getPageOfOrder(tama::GameData::getInstance()->getHouseThemeOrder(getCurrentThemeId()),
                                        m_perPage);
}

void HouseThemeLayer::changeTheme(int id)
{
    tama::UserData::getInstance()->setHouseThemeId(id);
}

void HouseThemeLayer::changeScene()
{
    leaveSoon();
}

void HouseThemeLayer::replaceWithVariantScene()
{
    // Without a scene from the maker, this screen stays up.
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::House));
}
