#pragma once

namespace engine {
class Scene;
} // namespace engine

// What the executable shows until the game's own start-up takes it over: a small scene of the
// engine's pieces (the pier with cats, sprites turned and faded, a cat icon filling with water
// inside a clipping node, texts in Japanese, Traditional and Simplified Chinese). With a display
// it opens the game's window (tap to send the swimming cat somewhere); without one, or with
// --headless, it draws the scene headless, saves a screenshot and prints its path. Main thread
// only.
class RenderDemo {
public:
    // `nyamori [--headless] [--out DIR]`: the process's exit code. The screenshot goes to
    // DIR/demo.png, else to demo.png in the writable directory.
    static int main(int argc, char** argv);
    // The demo scene on the current director (design 640 × 1136). Uses the generated art in
    // res/ when it is there and plain shapes otherwise.
    static engine::Scene* createScene();
};
