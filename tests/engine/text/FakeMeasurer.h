#pragma once

#include "engine/text/LineBreaker.h"
#include "engine/text/TextMeasurer.h"

// Widths without fonts: a CJK character 20 points, a space 5, anything else 10.
class FakeMeasurer : public engine::TextMeasurer {
public:
    float measureWidth(std::u32string_view text) const override
    {
        float width = 0.0f;
        for (char32_t c : text)
            width += engine::LineBreaker::isCjkCharacter(c) ? 20.0f : engine::LineBreaker::isSpace(c) ? 5.0f : 10.0f;
        return width;
    }
};
