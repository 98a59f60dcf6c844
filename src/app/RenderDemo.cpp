/*
 * Draws a showcase scene of the engine: atlas sprites, generated textures, clipping, eased
 * actions, three fonts and touch input. main() sets the resource paths and runs the scene in a
 * window; without a display, or when the window fails, runHeadless() steps the scene for a while
 * and saves a screenshot instead. createScene() tries to load the cat atlas and then adds the
 * parts one by one. The haveAtlas flag it passes on lets the helpers fall back to plain discs, so
 * the demo also works without the art.
 */
#include "app/RenderDemo.h"

#include "data/Settings.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionEase.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/app/Application.h>
#include <engine/app/GLView.h>
#include <engine/core/Log.h>
#include <engine/events/EventDispatcher.h>
#include <engine/events/EventListenerTouchOneByOne.h>
#include <engine/io/FileUtils.h>
#include <engine/media/AudioEngine.h>
#include <engine/render/Animation.h>
#include <engine/render/ClippingNode.h>
#include <engine/render/ScreenCapture.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/Texture2D.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/LayerColor.h>
#include <engine/scene/Scene.h>
#include <engine/text/FontCache.h>
#include <engine/text/Label.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// The design resolution. Positions in the scene are given in these units, and the headless view is
// created with the same size in pixels.
constexpr float kWidth = 640.0f;
constexpr float kHeight = 1136.0f;
constexpr const char* kJapaneseFont = "fonts/keifont.ttf";
constexpr const char* kTraditionalFont = "fonts/DFPWaWa-B5.ttf";
constexpr const char* kSimplifiedFont = "fonts/DFPWaWaW5-GB.TTF";
// addSwimmers() sets this name and listenForTaps() looks it up; without a match a tap does
// nothing.
constexpr const char* kSwimmerName = "swimmer";

// res/ beside the executable, where the build puts the art.
void useResourcesBesideExecutable()
{
    // The error_code overload reports a failed read instead of throwing, for example on a system
    // without /proc. The resource root is then left as it was, and "res" is still set as the
    // search path.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    FileUtils& files = FileUtils::getInstance();
    if (!ec)
        files.setResourceRoot(exe.parent_path().string());
    files.setSearchPaths({"res"});
    FontCache& fonts = FontCache::getInstance();
    fonts.setFontLanguage(kJapaneseFont, "ja");
    fonts.setFontLanguage(kTraditionalFont, "zh-tw");
    fonts.setFontLanguage(kSimplifiedFont, "zh-cn");
}

bool loadCatAtlas()
{
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // One frame stands for the whole atlas: if it is cached, the atlas was loaded before and
    // neither the key nor the files are needed again.
    if (frames.getSpriteFrameByName("cat03_a1.png"))
        return true;
    const auto parts = tama::Settings::getInstance().getAtlasKeyParts();
    for (int i = 0; i < 4; ++i)
        TextureCache::getInstance().setEncryptionKeyPart(i, parts[static_cast<std::size_t>(i)]);
    // The existence check comes first, so without the plist the load is not even tried and the
    // caller gets false.
    return FileUtils::getInstance().isFileExist("cats/cat1.plist") &&
           frames.addSpriteFramesWithFile("cats/cat1.plist", "cats/cat1.pvr.ccz");
}

// A rounded panel, white at `alpha` with a soft warm rim; straight alpha.
Texture2D* panelTexture(int width, int height, float radius, std::uint8_t alpha)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The nearest point of the rectangle inset by the radius. Along a straight edge one
            // coordinate moves, and in a corner both do, which rounds it. With width 560, radius
            // 36 and a row at mid height, px 10.5 gives cx 36 and outside 25.5 - 36 = -10.5, so
            // the pixel lies 10.5 inside the left edge. std::clamp needs ordered bounds, so the
            // radius may be at most half the shorter side.
            const float cx = std::clamp(px, radius, static_cast<float>(width) - radius);
            const float cy = std::clamp(py, radius, static_cast<float>(height) - radius);
            const float outside = std::hypot(px - cx, py - cy) - radius; // < 0 inside
            // A ramp one pixel wide smooths the edge: outside at -0.5 or less gives 1, 0 gives
            // 0.5, and 0.5 or more gives 0.
            const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (coverage <= 0.0f)
                continue;
            // The outermost four pixels form the rim, which is opaque; the alpha parameter applies
            // to the fill inside it.
            const bool rim = outside > -4.0f;
            const Color4B colour = rim ? Color4B(232, 190, 140, 255) : Color4B(255, 250, 240, alpha);
            // Coverage scales the alpha alone. Scaling the colour too would darken the edge when
            // it is blended as straight alpha.
            image.setPixel(x, y, Color4B(colour.r, colour.g, colour.b,
                                         static_cast<std::uint8_t>(static_cast<float>(colour.a) * coverage)));
        }
    }
    return Texture2D::createWithImage(std::move(image));
}

// A soft disc (stand-in art when res/ has no atlas).
Texture2D* discTexture(int side, Color4B colour)
{
    Image image(side, side);
    const float r = static_cast<float>(side) * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Pixel centres lie at half units, hence the 0.5. A side of 150 puts the centre at 75,
            // and the four middle pixels are about 0.71 away from it.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            // Here the soft pixel lies just inside the radius, so the disc fits its image: with r
            // 75, a distance of 74.5 gives half coverage and 75 gives none.
            const float coverage = std::clamp(r - d, 0.0f, 1.0f);
            image.setPixel(x, y, Color4B(colour.r, colour.g, colour.b, static_cast<std::uint8_t>(coverage * 255.0f)));
        }
    return Texture2D::createWithImage(std::move(image));
}

// The disc is used in two cases: when there is no atlas, and when the atlas lacks this frame.
// Callers can therefore name a frame without checking for it first.
Sprite* catSprite(bool haveAtlas, const std::string& frame, Color4B fallback)
{
    if (haveAtlas)
        if (Sprite* sprite = Sprite::createWithSpriteFrameName(frame))
            return sprite;
    return Sprite::createWithTexture(discTexture(150, fallback));
}

// The frames name01.png, name02.png... that exist, as a looping animation.
void animate(Sprite* sprite, const std::string& prefix, int count, float delay)
{
    // The number is added without a leading zero: "cat03_a" with count 4 looks for cat03_a1.png to
    // cat03_a4.png. A gap does not end the search, so with 1, 2 and 4 present those three are
    // played.
    std::vector<SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i)
        if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(prefix + std::to_string(i) + ".png"))
            frames.push_back(frame);
    // A single frame has nothing to alternate with, so the sprite keeps the picture it already
    // shows.
    if (frames.size() < 2)
        return;
    sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, delay))));
}

Label* label(const std::string& text, const char* font, float size, Color4B colour)
{
    Label* l = Label::createWithTTF(text, font, size);
    l->setTextColor(colour);
    l->enableOutline(Color4B(255, 255, 255, 255), 3.0f);
    return l;
}

void addBackground(Scene* scene)
{
    // The picture is optional. If it is absent or does not load, control falls through to two
    // colour layers: a light one at the back and, in front of it at -9, a darker one that is 576
    // units high.
    if (FileUtils::getInstance().isFileExist("gacha/gacha_bg.png")) {
        Sprite* background = Sprite::create("gacha/gacha_bg.png");
        if (background) {
            background->setAnchorPoint(Vec2(0.0f, 0.0f));
            scene->addChild(background, -10);
            return;
        }
    }
    scene->addChild(LayerColor::create(Color4B(188, 222, 238, 255)), -10);
    scene->addChild(LayerColor::create(Color4B(52, 120, 180, 255), kWidth, 576.0f), -9);
}

void addTitle(Scene* scene)
{
    Sprite* panel = Sprite::createWithTexture(panelTexture(560, 250, 36.0f, 238));
    panel->setPosition(kWidth * 0.5f, 960.0f);
    scene->addChild(panel, 5);
    const Color4B ink(92, 58, 34, 255);
    // The labels are children of the panel and placed in its coordinates: x 280 is half of its
    // width of 560.
    Label* japanese = label("ねこたちの つりびより", kJapaneseFont, 46.0f, ink);
    japanese->setPosition(280.0f, 180.0f);
    panel->addChild(japanese);
    Label* traditional = label("貓咪們的釣魚天", kTraditionalFont, 36.0f, Color4B(40, 96, 150, 255));
    traditional->setPosition(280.0f, 112.0f);
    panel->addChild(traditional);
    Label* simplified = label("猫咪们的钓鱼天", kSimplifiedFont, 36.0f, Color4B(170, 70, 60, 255));
    simplified->setPosition(280.0f, 58.0f);
    panel->addChild(simplified);
}

void addPierCats(Scene* scene, bool haveAtlas)
{
    // The pier's deck is 470 points below the top of the background.
    const float deck = kHeight - 470.0f;
    struct Seat {
        const char* frame;
        // A prefix, not a full frame name: animate() adds the number and ".png".
        const char* animation;
        float x;
        Color4B fallback;
    };
    const Seat seats[] = {
        {"cat03_a1.png", "cat03_a", 450.0f, Color4B(240, 170, 90, 255)},
        {"cat01_a1.png", "cat01_a", 575.0f, Color4B(250, 200, 120, 255)},
    };
    for (const Seat& seat : seats) {
        Sprite* cat = catSprite(haveAtlas, seat.frame, seat.fallback);
        cat->setAnchorPoint(Vec2(0.5f, 0.1f));
        // The deck is at 1136 - 470 = 666, so the cats are placed at 660. Their anchor is a tenth
        // of the way up the sprite, which leaves the lowest tenth below that line.
        cat->setPosition(seat.x, deck - 6.0f);
        cat->setScale(0.8f);
        scene->addChild(cat, 2);
        if (haveAtlas)
            animate(cat, seat.animation, 4, 0.25f);
    }
}

void addSwimmers(Scene* scene, bool haveAtlas)
{
    // Turned and faded sprites bobbing in the water.
    Sprite* swimmer = catSprite(haveAtlas, "cat05_a1.png", Color4B(80, 80, 90, 255));
    swimmer->setName(kSwimmerName);
    swimmer->setPosition(200.0f, 330.0f);
    swimmer->setRotation(-12.0f);
    swimmer->setScale(0.9f);
    // RotateTo goes to absolute angles. The round ends at -12 degrees, where the sprite also
    // starts, so it repeats without a jump every 2.4 s.
    swimmer->runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(RotateTo::create(1.2f, 12.0f)),
                                                              EaseSineInOut::create(RotateTo::create(1.2f, -12.0f)))));
    scene->addChild(swimmer, 3);

    Sprite* diver = catSprite(haveAtlas, "cat04_a1.png", Color4B(60, 60, 70, 255));
    diver->setPosition(470.0f, 200.0f);
    diver->setRotation(160.0f);
    diver->setOpacity(150);
    diver->setScale(0.7f);
    // MoveBy is relative, and the two moves cancel out: after each round of 3 s the diver is back
    // at its starting height and does not drift.
    diver->runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(1.5f, Vec2(0.0f, 24.0f))),
                                                            EaseSineInOut::create(MoveBy::create(1.5f, Vec2(0.0f, -24.0f))))));
    scene->addChild(diver, 3);
}

// The cat icon fills with water inside its own outline.
void addWaterIcon(Scene* scene, bool haveAtlas)
{
    // The holder carries the position and the scale, so the clip and the caption can be laid out
    // around its origin in unscaled units.
    Node* holder = Node::create();
    holder->setPosition(150.0f, 640.0f);
    holder->setScale(1.6f);
    scene->addChild(holder, 4);

    Sprite* stencil = haveAtlas ? Sprite::createWithSpriteFrameName("icon03_1.png") : nullptr;
    if (!stencil)
        stencil = Sprite::createWithTexture(discTexture(110, Color4B(255, 255, 255, 255)));
    // The stencil only gives the clip its shape, so the visible picture needs a sprite of its own,
    // made from the same frame. If there is no frame to share, a disc of 110 takes its place.
    Sprite* icon = stencil->getSpriteFrame() ? Sprite::createWithSpriteFrame(stencil->getSpriteFrame()) : nullptr;
    if (!icon)
        icon = Sprite::createWithTexture(discTexture(110, Color4B(250, 230, 200, 255)));
    const Size size = stencil->getContentSize();

    ClippingNode* clip = ClippingNode::create(stencil);
    // Nearly transparent stencil pixels do not count, so the clip follows the drawn outline and
    // not the sprite's rectangle.
    clip->setAlphaThreshold(0.05f);
    holder->addChild(clip);
    clip->addChild(icon);
    LayerColor* water = LayerColor::create(Color4B(60, 150, 230, 170), size.width, size.height);
    // From empty to full and back, 3 s each way.
    water->setPosition(-size.width * 0.5f, -size.height * 1.5f);
    // For a height of 110 the layer starts at y -165 with its top at -55, the lower edge of an
    // icon centred on the origin. Moving up by 110 makes it span -55 to 55, which covers the icon;
    // the second move takes it back down.
    water->runAction(RepeatForever::create(
        Sequence::create(EaseSineInOut::create(MoveBy::create(3.0f, Vec2(0.0f, size.height))),
                         EaseSineInOut::create(MoveBy::create(3.0f, Vec2(0.0f, -size.height))))));
    // Added after the icon and therefore drawn over it; the alpha of 170 lets the picture show
    // through.
    clip->addChild(water);

    // The caption belongs to the holder and not to the clip, which would cut it away. For a height
    // of 110 it sits at y -71, 16 units below the icon's edge.
    Label* caption = label("みずがたまる", kJapaneseFont, 20.0f, Color4B(40, 80, 130, 255));
    caption->setPosition(0.0f, -size.height * 0.5f - 16.0f);
    holder->addChild(caption);
}

void addFooter(Scene* scene)
{
    Sprite* panel = Sprite::createWithTexture(panelTexture(580, 160, 28.0f, 232));
    panel->setPosition(kWidth * 0.5f, 100.0f);
    scene->addChild(panel, 5);
    struct Line {
        const char* text;
        const char* font;
        float y;
    };
    const Line lines[] = {
        {"タップすると ねこが そこへ およぎます", kJapaneseFont, 116.0f},
        {"點一下，貓咪就游過去", kTraditionalFont, 78.0f},
        {"点一下，猫咪就游过去", kSimplifiedFont, 42.0f},
    };
    for (const Line& line : lines) {
        // The width of 540 leaves 20 units on either side of the 580 wide panel; the height of 0
        // sets no limit, so a line that wraps can grow.
        Label* hint = Label::createWithTTF(line.text, line.font, 25.0f, Size(540.0f, 0.0f), TextHAlignment::Center);
        hint->setTextColor(Color4B(92, 58, 34, 255));
        hint->setPosition(290.0f, line.y);
        panel->addChild(hint);
    }
}

void listenForTaps(Scene* scene)
{
    auto* listener = EventListenerTouchOneByOne::create();
    // The lambda keeps a bare scene pointer, which relies on the listener being tied to that same
    // scene below. The swimmer is looked up at each touch, and without one the touch is not
    // claimed.
    listener->onTouchBegan = [scene](Touch* touch, Event*) {
        Node* swimmer = scene->getChildByName(kSwimmerName);
        if (!swimmer)
            return false;
        Vec2 target = touch->getLocation();
        target.y = std::min(target.y, 500.0f); // stays in the water
        // Tag 1 marks the swim alone, so a new tap replaces the swim under way while the untagged
        // rocking goes on. Without this stop, two MoveTo actions would set the position in the
        // same frames.
        swimmer->stopActionByTag(1);
        // The swim takes 0.6 s whatever the distance, so a farther tap makes a faster swim.
        Action* swim = EaseSineInOut::create(MoveTo::create(0.6f, target));
        swim->setTag(1);
        swimmer->runAction(swim);
        return true;
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
}

class DemoApp : public Application {
public:
    bool applicationDidFinishLaunching() override
    {
        Director& director = Director::getInstance();
        // A view that is already set is kept. Returning false reports that the launch failed, and
        // main() has the headless path for that case.
        if (!director.getOpenGLView()) {
            GLView* view = GLView::create("Nyamori");
            if (!view)
                return false;
            director.setOpenGLView(view);
        }
        // ShowAll keeps the 640 to 1136 proportions and leaves borders where the window has
        // another shape.
        director.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
        director.runWithScene(RenderDemo::createScene());
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance().stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance().startAnimation(); }
};

// Draws the demo without a window and returns the exit code of the process: 0 if the screenshot
// was saved, otherwise 1.
int runHeadless(const std::string& outDir)
{
    // No sound device either: calls are only recorded.
    AudioEngine::getInstance().useRecordingBackend();
    Director& director = Director::getInstance();
    GLView* view = GLView::createHeadless(static_cast<int>(kWidth), static_cast<int>(kHeight));
    if (!view) {
        std::fprintf(stderr, "nyamori: cannot draw headless\n");
        return 1;
    }
    director.setOpenGLView(view);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
    director.runWithScene(RenderDemo::createScene());
    // A second and a half of the demo, so that the actions are under way.
    for (int i = 0; i < 90; ++i)
        director.step(1.0f / 60.0f);

    // An outDir of "shots" gives shots/demo.png; without one, just the file name is passed on.
    const std::string file = outDir.empty() ? std::string("demo.png") : (std::filesystem::path(outDir) / "demo.png").string();
    bool saved = false;
    std::string path;
    // This only asks for the capture; the step after it carries it out and runs the callback. The
    // callback writes to saved and path by reference, so both must stay in scope until then.
    captureScreen(
        [&](bool ok, const std::string& where) {
            saved = ok;
            path = where;
        },
        file);
    director.step(1.0f / 60.0f);
    // The reset comes after the capture step, since the scene has to be there to be drawn. The
    // result is in plain locals and can still be read afterwards.
    director.reset();
    if (!saved) {
        std::fprintf(stderr, "nyamori: could not save the demo screenshot to %s\n", outputPathFor(file).c_str());
        return 1;
    }
    std::printf("nyamori: no display; the demo scene is drawn in %s\n", path.c_str());
    return 0;
}

} // namespace

Scene* RenderDemo::createScene()
{
    // Comes before any part is built, because the helpers look up their frames by name as they
    // run.
    const bool haveAtlas = loadCatAtlas();
    if (!haveAtlas)
        log("RenderDemo: no cat atlas in res/; drawing plain shapes");
    Scene* scene = Scene::create();
    // The z-orders, not the order of these calls, settle what covers what: background at -10 and
    // -9, pier cats 2, swimmers 3, icon 4 and both panels 5. A swimmer sent to the bottom
    // therefore passes behind the footer.
    addBackground(scene);
    addTitle(scene);
    addPierCats(scene, haveAtlas);
    addSwimmers(scene, haveAtlas);
    addWaterIcon(scene, haveAtlas);
    addFooter(scene);
    listenForTaps(scene);
    return scene;
}

int RenderDemo::main(int argc, char** argv)
{
    bool headless = false;
    std::string outDir;
    // Starts at 1 to skip the program name. "--out" takes the next argument as its value; as the
    // last argument it has none and is ignored, as unknown options are.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            outDir = argv[++i];
    }
    // Needed by both ways of running, since each builds the scene and looks for art and fonts.
    useResourcesBesideExecutable();
    if (!headless && GLView::isDisplayAvailable()) {
        // The application object lives in this block only, so it is destroyed before runHeadless()
        // sets up a view of its own.
        DemoApp app;
        const int code = app.run();
        if (code == 0)
            return 0;
        std::fprintf(stderr, "nyamori: the window did not open; drawing headless instead\n");
    }
    return runHeadless(outDir);
}
