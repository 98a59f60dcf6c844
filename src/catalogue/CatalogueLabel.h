#pragma once

#include <string>

namespace engine {
class Label;
class Node;
} // namespace engine

// The books' long texts: a layout's text widget replaced by a TrueType label in the player's
// language with black text and a chosen line height (the widget keeps its place, size,
// alignment and name). Main thread only.
class CatalogueLabel {
public:
    // Replaces the text widget `name` under `parent`. A negative line height is that many
    // times the font size (-1.5: one and a half lines). Returns the label already there when it
    // was replaced before, nullptr when there is neither. The label's box is the widget's area
    // widened by `extraWidth` points.
    static engine::Label* replace(engine::Node* parent, const std::string& name, float lineHeight,
                                  float extraWidth = 0.0f);
};
