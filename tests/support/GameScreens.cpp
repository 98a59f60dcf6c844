// Linked into every test suite of the game: the screens change scenes by name through SceneFlow,
// so their makers are registered before any test runs, as the launch registers them.
#include "launch/Screens.h"

namespace {

const bool kScreensRegistered = (registerScreens(), true);

} // namespace
