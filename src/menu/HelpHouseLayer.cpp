/*
 * Adapts the help book to the house by supplying its own pictures and its own tutorial flag in the
 * save. Paging, sliding and closing are inherited from HelpLayer, which calls these overrides.
 */
#include "menu/HelpHouseLayer.h"

#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

#include <cstdio>

namespace {

engine::Node* makeHelpHouseLayer()
{
    return HelpHouseLayer::create();
}

} // namespace

HelpHouseLayer* HelpHouseLayer::create()
{
    return engine::createObject<HelpHouseLayer>();
}

void HelpHouseLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("HelpHouseLayerReader", &makeHelpHouseLayer);
}

std::string HelpHouseLayer::getHelpFileName(int step) const
{
    char name[64];
    // The longest int gives a name of 30 characters, well within the buffer.
    std::snprintf(name, sizeof(name), "help/house/help%d.png", step);
    return name;
}

bool HelpHouseLayer::isTutorialDone() const
{
    return tama::UserData::getInstance()->hasHouseTutorialDone();
}

void HelpHouseLayer::setTutorialDone()
{
    tama::UserData::getInstance()->setHouseTutorialDone(true);
}
