#include "app/RenderDemo.h"

// Until the game's start-up lands, the executable shows the engine's demo scene: in a window
// when there is a display, else as a headless screenshot (`--headless` forces that; `--out DIR`
// says where it goes).
int main(int argc, char** argv)
{
    return RenderDemo::main(argc, argv);
}
