/*
 * Draws labels through the real SDL renderer without a window and judges them by the resulting
 * pixels. The fixture matches the design size to the output size, so label boxes in points can be
 * compared directly with image pixels. A test builds a scene, draw() runs one frame and reads the
 * picture back, and countInside() counts exact colour matches within a box. The last test needs no
 * frame and follows a label's texture through text changes.
 */
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
// Distinct from white, black and the yellow text, so a pixel of this colour cannot be mistaken for
// ink or outline.
const Color4B kBackground(20, 40, 90, 255);

// A headless renderer at one pixel per point on a blank director.
class LabelDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director& director = Director::getInstance();
        director.reset();
        director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
        m_renderer = SdlRenderer::createHeadless(kWidth, kHeight);
        ASSERT_TRUE(m_renderer);
        // The director keeps only a raw pointer; the fixture owns the renderer and has to detach
        // it again before destroying it.
        director.setRenderer(m_renderer.get());
        m_previousSink = setLogSink([](const std::string&) {});
    }
    void TearDown() override
    {
        // The order matters: the reset lets go of the scene while the renderer still exists, then
        // the director forgets its pointer, and only then is the renderer destroyed.
        Director::getInstance().reset();
        Director::getInstance().setRenderer(nullptr);
        m_renderer.reset();
        setLogSink(m_previousSink);
    }

    Image draw(Scene* scene)
    {
        Director::getInstance().runWithScene(scene);
        // A zero time step renders a frame without advancing timers or actions, so the picture
        // shows the scene exactly as it was built.
        Director::getInstance().step(0.0f);
        return m_renderer->readOutput();
    }

    static Label* addLabel(Node& parent, const std::string& text, const std::string& font, Vec2 position)
    {
        Label* label = Label::createWithTTF(text, font, 32);
        // With the anchor in the middle, the position given is the label's centre, whatever width
        // the chosen font produces.
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(position);
        label->enableOutline(Color4B(0, 0, 0, 255), 2);
        parent.addChild(label);
        return label;
    }

    // Pixels of `image` inside `box` (design points, y up) that are exactly `color`.
    static int countInside(const Image& image, const Rect& box, Color4B color)
    {
        int count = 0;
        // Image rows count from the top and design points from the bottom, so y = 0 reads row 359
        // and y = 300 reads row 59. Blended edge pixels do not match the colour exactly and are
        // left out, so callers compare against modest minimums.
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x)
                count += image.getPixel(x, kHeight - 1 - y) == color ? 1 : 0;
        return count;
    }

    std::unique_ptr<SdlRenderer> m_renderer;
    LogSink m_previousSink;
};

TEST_F(LabelDrawingTest, JapaneseAndBothChinesesDrawInsideTheirBoxesOnly)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    std::vector<Label*> labels = {
        addLabel(*scene, "ねこを釣りました！", "fonts/keifont.ttf", Vec2(240, 300)),
        addLabel(*scene, "貓咪釣到一條魚了", "fonts/DFPWaWa-B5.ttf", Vec2(240, 230)),
        addLabel(*scene, "猫咪钓到一条鱼了", "fonts/DFPWaWaW5-GB.TTF", Vec2(240, 160)),
    };
    // Width 400 with height 0 fixes the line length and leaves the height open, so the text must
    // wrap, which the line count below confirms.
    Label* wrapped = Label::createWithTTF("Nyamori: 猫を釣って、集めて、育てよう。Catch cats, collect them!",
                                          "fonts/keifont.ttf", 20, Size(400, 0), TextHAlignment::Center);
    wrapped->setPosition(40, 20);
    wrapped->setTextColor(Color4B(255, 220, 80, 255));
    scene->addChild(wrapped);
    labels.push_back(wrapped);

    const Image image = draw(scene);
    const std::string path = std::string(NYAMORI_BINARY_DIR) + "/label-languages.png";
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(image.savePng(path));
    std::printf("label screenshot: %s\n", path.c_str());

    const Color4B white(255, 255, 255, 255);
    for (Label* label : labels) {
        SCOPED_TRACE(label->getString());
        EXPECT_GE(label->getStringNumLines(), 1u);
        const Color4B ink = label == wrapped ? Color4B(255, 220, 80, 255) : white;
        EXPECT_GT(countInside(image, label->getBoundingBox(), ink), 150);
        // The wrapped label is the one without an outline, so black ink is expected only in the
        // other three.
        if (label != wrapped) {
            EXPECT_GT(countInside(image, label->getBoundingBox(), Color4B(0, 0, 0, 255)), 150) << "the outline";
        }
    }
    EXPECT_GE(wrapped->getStringNumLines(), 2u);

    // Nothing is drawn outside the labels.
    std::vector<Rect> boxes;
    for (Label* label : labels)
        boxes.push_back(label->getBoundingBox());
    int stray = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Testing the pixel's centre avoids ambiguity at the edges: pixel (10, 20) stands for
            // the point (10.5, 20.5) and belongs to a box that contains this point.
            const Vec2 point(float(x) + 0.5f, float(y) + 0.5f);
            bool inLabel = false;
            for (const Rect& box : boxes)
                inLabel = inLabel || box.containsPoint(point);
            // Any difference from the background counts here, even a faint blended edge, so text
            // or outline spilling over a box by one pixel is enough to fail.
            if (!inLabel && image.getPixel(x, kHeight - 1 - y) != kBackground)
                ++stray;
        }
    }
    EXPECT_EQ(stray, 0);
}

TEST_F(LabelDrawingTest, NodeColourAndOpacityTintTheText)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    Label* red = addLabel(*scene, "ねこ", "fonts/keifont.ttf", Vec2(120, 180));
    red->disableOutline();
    // The node colour multiplies the white text colour, so fully covered pixels turn pure red and
    // no white may remain.
    red->setColor(Color3B(255, 0, 0));
    Label* hidden = addLabel(*scene, "ねこ", "fonts/keifont.ttf", Vec2(360, 180));
    // This label keeps its black outline, but on a black background what would give it away is the
    // white text. Opacity 0 has to suppress that completely.
    hidden->setOpacity(0);

    const Image image = draw(scene);
    EXPECT_GT(countInside(image, red->getBoundingBox(), Color4B(255, 0, 0, 255)), 100);
    EXPECT_EQ(countInside(image, red->getBoundingBox(), Color4B(255, 255, 255, 255)), 0);
    // Every pixel in the box must still be background black: a box of 64 by 40 has to give 2560
    // matches.
    EXPECT_EQ(countInside(image, hidden->getBoundingBox(), Color4B(0, 0, 0, 255)),
              int(std::floor(hidden->getBoundingBox().size.width)) * int(std::floor(hidden->getBoundingBox().size.height)))
        << "an invisible label leaves the background alone";
}

TEST_F(LabelDrawingTest, TheTextureFollowsChangesAndEmptiesForBlankText)
{
    RefPtr<Label> label = Label::createWithTTF("cat", "fonts/keifont.ttf", 24);
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    const int narrow = texture->getPixelsWide();
    // The texture object stays the same when the text changes, so its pointer reveals nothing. The
    // version number is what tells a user of the texture that its pixels are new.
    const std::uint64_t version = texture->getVersion();
    label->setString("cat and fish");
    ASSERT_EQ(label->getTexture(), texture) << "one texture, updated in place";
    EXPECT_GT(texture->getVersion(), version);
    EXPECT_GT(texture->getPixelsWide(), narrow);
    label->setString("   ");
    // Spaces leave no ink, so the label gives up its texture altogether; callers of getTexture()
    // must expect null for blank text.
    EXPECT_EQ(label->getTexture(), nullptr);
}

} // namespace
