#pragma once

#include "AppFixture.h"

#include <engine/math/Size.h>

#include <string>

class FieldLayer;

// AppFixture plus stand-in pictures under the names the field asks for (field images of known
// sizes, a few atlas frames), a seeded generator, and caches emptied afterwards.
class FieldFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a blank texture of that size under the name.
    static void addImage(const std::string& name, float width, float height);
    // Puts a frame of that size (on its own texture) into the sprite frame cache.
    static void addFrame(const std::string& name, float width, float height);
    // A frame animation of the given frames, 0.1 s each, in the animation cache.
    static void addAnimation(const std::string& name, const std::string& frame1, const std::string& frame2);

    // A field layer added to the running scene.
    FieldLayer* addFieldLayer();

    // Field image sizes by row.
    static constexpr float kFieldWidth[3] = {260.0f, 280.0f, 300.0f};
    static constexpr float kFieldHeight[3] = {150.0f, 160.0f, 170.0f};
    static constexpr float kIconSize = 120.0f;
};
