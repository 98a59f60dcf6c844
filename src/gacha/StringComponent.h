#pragma once

#include <engine/scene/Component.h>

#include <string>

// A component that only carries a text (a remembered position "x,y", for instance). Main
// thread only.
class StringComponent : public engine::Component {
public:
    static StringComponent* create(const std::string& name, const std::string& text);
    using engine::Component::init;
    bool init(const std::string& name, const std::string& text);

    const std::string& getText() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }

private:
    std::string m_text;
};
