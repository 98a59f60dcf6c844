/*
 * Builds a named component around a text and reports failure, without setting either, when the
 * base init fails.
 */
#include "gacha/StringComponent.h"

StringComponent* StringComponent::create(const std::string& name, const std::string& text)
{
    return engine::createObject<StringComponent>(name, text);
}

bool StringComponent::init(const std::string& name, const std::string& text)
{
    if (!engine::Component::init())
        return false;
    setName(name);
    m_text = text;
    return true;
}
