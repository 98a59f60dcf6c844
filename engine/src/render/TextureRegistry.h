#pragma once

#include <cstdint>
#include <functional>

namespace engine::detail {

// Renderers keep an uploaded copy of each texture they have drawn; when a texture dies they
// must free theirs. A renderer registers a listener for its lifetime. Main thread only.
using TextureDestroyedListener = std::function<void(std::uint64_t textureId)>;

// Returns a handle for removeTextureDestroyedListener.
int addTextureDestroyedListener(TextureDestroyedListener listener);
void removeTextureDestroyedListener(int handle);
void notifyTextureDestroyed(std::uint64_t textureId);

} // namespace engine::detail
