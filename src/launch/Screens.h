#pragma once

// Registers every screen's scene maker with SceneFlow. The launch calls it once before the first
// scene; the screens change scenes by name through SceneFlow and never build one another.
void registerScreens();
