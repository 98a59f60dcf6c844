/*
 * Turns a fishing spot's number into the name of a layout that exists, then builds that layout as
 * a child node and loops its timeline if it has any length.
 */
#include "field/BackgroundLayer.h"

#include "data/UserData.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>

#include <cstdio>

BackgroundLayer* BackgroundLayer::create()
{
    return engine::createObject<BackgroundLayer>();
}

std::string BackgroundLayer::getLayoutNameForSpot(int spotId)
{
    char name[64];
    std::snprintf(name, sizeof(name), "main/bg/BackgroundLayer%d.csb", spotId);
    const std::string path = engine::LayoutLoader::layoutPathFor(name);
    // The test needs the resolved path, but the short name is what gets returned and passed to the
    // loader, so spot 3 gives "main/bg/BackgroundLayer3.csb" when that file is found.
    if (engine::FileUtils::getInstance().fullPathForFilename(path).empty())
        return "main/bg/BackgroundLayer1.csb";
    return name;
}

void BackgroundLayer::updateBackground()
{
    const std::string name = getLayoutNameForSpot(tama::UserData::getInstance()->getFishingSpot());
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    engine::Node* scenery = loader.createNode(name);
    if (!scenery)
        return;
    addChild(scenery);
    // The scenery's gentle movement loops for as long as it is shown.
    engine::Timeline* timeline = loader.createTimeline(name);
    if (timeline->getDuration() > 0) {
        scenery->runAction(timeline);
        timeline->play(0, true);
    }
}
