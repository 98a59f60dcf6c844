#pragma once

#include <string_view>

namespace engine {

// Measures how wide a run of text is when set on one line, in design points. Line breaking and
// layout only ever ask this, so they can be tested with made-up widths and no fonts.
class TextMeasurer {
public:
    virtual ~TextMeasurer();
    virtual float measureWidth(std::u32string_view text) const = 0;
};

} // namespace engine
