/*
 * Defines the audio backend interface's destructor out of line.
 */
#include "engine/media/AudioBackend.h"

namespace engine {

AudioBackend::~AudioBackend() = default;

} // namespace engine
