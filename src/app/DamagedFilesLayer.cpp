/*
 * Builds a single static screen from a language code: an opaque cream background with one centred
 * message on top. The code given to createScene passes through create into init, which uses it
 * twice, for the wording and for the font, so both follow the same language.
 */
#include "app/DamagedFilesLayer.h"

#include "app/CSUtils.h"

#include <engine/scene/Director.h>
#include <engine/scene/LayerColor.h>
#include <engine/scene/Scene.h>
#include <engine/text/Label.h>

namespace {

constexpr float kFontSize = 34.0f;
// Points from one line to the next: the nine-line Japanese message, blank line included, takes 9 *
// 52 = 468 points of height.
constexpr float kLineHeight = 52.0f;
constexpr float kMargin = 60.0f;

} // namespace

engine::Scene* DamagedFilesLayer::createScene(int languageCode)
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(create(languageCode));
    return scene;
}

DamagedFilesLayer* DamagedFilesLayer::create(int languageCode)
{
    return engine::createObject<DamagedFilesLayer>(languageCode);
}

std::string DamagedFilesLayer::text(int languageCode)
{
    // Code 1 and unknown codes such as 0 or 7 share the default branch, so a message is returned
    // for every value.
    switch (languageCode) {
    case 2:
        return "遊戲的檔案好像損壞了，\n現在沒辦法開始遊戲。\n\n麻煩您重新安裝遊戲。\n到目前為止的遊戲紀錄\n都好好地保留著喔。";
    case 3:
        return "游戏的文件好像损坏了，\n现在没办法开始游戏。\n\n麻烦您重新安装游戏。\n到目前为止的游戏记录\n都好好地保留着哦。";
    case 4:
        return "The game's files seem to be\ndamaged, so it cannot start now.\n\nPlease install the game again.\nEverything you have played\nso far is kept safe.";
    default:
        return "ゲームのファイルが\nこわれているようです。\nいまは遊ぶことができません。\n\nお手数ですが、ゲームを\nインストールしなおして\nください。\n"
               "これまでの記録は\nそのまま残っています。";
    }
}

bool DamagedFilesLayer::init(int languageCode)
{
    if (!Layer::init())
        return false;
    setName("DamagedFilesLayer");
    const engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    // Added before the message, so that the message is drawn over it.
    addChild(engine::LayerColor::create(engine::Color4B(255, 248, 236, 255)));
    engine::Label* message = engine::Label::createWithTTF(
        text(languageCode), CSUtils::getFontNameForLanguage(languageCode), kFontSize,
        engine::Size(visible.width - 2.0f * kMargin, visible.height - 2.0f * kMargin), engine::TextHAlignment::Center,
        engine::TextVAlignment::Center);
    message->setTextColor(engine::Color4B(90, 60, 40, 255));
    message->setLineHeight(kLineHeight);
    message->setName(kMessageName);
    message->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The visible area need not start at zero: with origin y 88 and height 960 the centre is at 88
    // + 480 = 568.
    message->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    addChild(message);
    return true;
}
