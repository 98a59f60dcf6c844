/*
 * Builds a small scene, steps the director through a fixed number of frames and reports what was
 * counted. The clock is switched to stepped time for the run and back to real time at the end.
 */
#include "app/HeadlessDemo.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cmath>

using namespace engine;

HeadlessDemo::Result HeadlessDemo::run(double seconds, float frameSeconds)
{
    Result result;
    Director& director = Director::getInstance();
    Clock& clock = Clock::getInstance();
    director.reset();
    clock.setSteppedTime(clock.nowPrecise());
    const double start = clock.nowPrecise();

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 90, 160, 255)));

    Node* bobber = Node::create();
    bobber->setPosition(320.0f, 568.0f);
    // Ten points up in one second and ten down in the next, so each cycle ends where it began and
    // the node does not drift.
    bobber->runAction(RepeatForever::create(Sequence::create(
        EaseSineInOut::create(MoveBy::create(1.0f, Vec2(0.0f, 10.0f))),
        EaseSineInOut::create(MoveBy::create(1.0f, Vec2(0.0f, -10.0f))))));
    scene->addChild(bobber);

    Node* wheel = Node::create();
    wheel->runAction(RepeatForever::create(RotateBy::create(4.0f, 360.0f)));
    scene->addChild(wheel);

    Node* blinker = Node::create();
    blinker->runAction(Repeat::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f)), 10));
    scene->addChild(blinker);

    // The timer writes to a local through a reference, so it must not fire after run() has
    // returned.
    scene->schedule([&result](float) { ++result.timerTicks; }, 1.0f, "demo.tick");
    director.runWithScene(scene);

    // Rounded, not truncated: 10 s at a float 1/60 divides to just under 600 and must still give
    // 600 frames. frameSeconds must not be 0.
    const auto frames = static_cast<std::uint64_t>(std::llround(seconds / frameSeconds));
    for (std::uint64_t i = 0; i < frames; ++i)
        director.step(frameSeconds);

    // Read before the director is reset again.
    result.frames = director.getTotalFrames();
    result.gameSeconds = clock.nowPrecise() - start;
    director.reset();
    clock.useRealTime();
    return result;
}
