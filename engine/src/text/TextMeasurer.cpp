/*
 * Defines the measurer's destructor out of line, with the default behaviour.
 */
#include "engine/text/TextMeasurer.h"

namespace engine {

TextMeasurer::~TextMeasurer() = default;

} // namespace engine
