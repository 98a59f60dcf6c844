/*
 * Shared ground for the widget tests: it prepares the files and the log, and turns short calls
 * into touch events for the director's dispatcher. Each helper ends in `touch`, which always uses
 * touch 0, so a test plays a single finger. A press has to come before moves and a release, and
 * `drag` leaves the finger down for the caller to lift.
 */
#pragma once

#include "DirectorFixture.h"

#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <string>
#include <vector>

// A running scene with the widget fixtures (tests/data/ui) on the search paths, the log
// captured, and touch 0 driven like the window's mouse.
class UiFixture : public DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The sink refers to this fixture, so the previous one is kept and must be put back before
        // the fixture goes.
        m_previousSink = engine::setLogSink([this](const std::string& line) { log.push_back(line); });
        engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_TEST_DATA_DIR) + "/ui"});
    }

    void TearDown() override
    {
        DirectorFixture::TearDown();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths({});
        // Last, so that anything logged by the clean-up above still lands in `log`.
        engine::setLogSink(m_previousSink);
    }

    void touch(engine::EventTouch::EventCode code, float x, float y)
    {
        director.getEventDispatcher().dispatchTouch(code, 0, engine::Vec2(x, y));
    }
    void press(float x, float y) { touch(engine::EventTouch::EventCode::Began, x, y); }
    void move(float x, float y) { touch(engine::EventTouch::EventCode::Moved, x, y); }
    void release(float x, float y) { touch(engine::EventTouch::EventCode::Ended, x, y); }
    void tap(float x, float y)
    {
        press(x, y);
        release(x, y);
    }
    // A drag in `steps` equal moves, one frame of `dt` between them (the finger's speed counts
    // for scroll views).
    void drag(engine::Vec2 from, engine::Vec2 to, int steps, float dt = 1.0f / 60.0f)
    {
        press(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            // The frame comes before the move, so time has passed by the first one.
            director.step(dt);
            // Reckoned from the start each time, so rounding does not add up and the last move,
            // with a factor of 1, lands on `to`.
            const engine::Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            move(at.x, at.y);
        }
    }

    bool logContains(const std::string& text) const
    {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> log;

private:
    engine::LogSink m_previousSink;
};
