/*
 * Holds the out-of-line definition of the defaulted TextInputSink destructor.
 */
#include "engine/events/TextInputSink.h"

namespace engine {

TextInputSink::~TextInputSink() = default;

} // namespace engine
