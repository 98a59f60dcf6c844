/*
 * Turns signature text into a list of argument types and a result type, then checks values against
 * them. parse eats the text from the front, one type at a time through takeType, and gives up at
 * the first thing it cannot read. accepts and returns compare by typeOf, which ties the
 * alternatives of HostValue to the signature types.
 */
#include "host/HostSignature.h"

namespace platform {

namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at the front of `text` and drops it from there.
std::optional<HostSignature::Type> takeType(std::string_view& text, bool allowVoid)
{
    if (text.empty())
        return std::nullopt;
    switch (text.front()) {
    case 'Z': text.remove_prefix(1); return HostSignature::Type::Boolean;
    case 'I': text.remove_prefix(1); return HostSignature::Type::Int;
    case 'V':
        // Void is refused among the arguments, so "(V)V" does not parse.
        if (!allowVoid)
            return std::nullopt;
        text.remove_prefix(1);
        return HostSignature::Type::Void;
    case 'L':
        // The whole class name has to match; "Ljava/lang/Object;" is refused.
        if (!text.starts_with(kStringType))
            return std::nullopt;
        text.remove_prefix(kStringType.size());
        return HostSignature::Type::String;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<HostSignature> HostSignature::parse(std::string_view text)
{
    if (!text.starts_with('('))
        return std::nullopt;
    text.remove_prefix(1);
    HostSignature signature;
    // "(Ljava/lang/String;II)V" gives String, Int, Int here and leaves ")V". A text without the
    // closing bracket, such as "(I", still ends the loop, because takeType fails on empty text.
    while (!text.starts_with(')')) {
        std::optional<Type> type = takeType(text, false);
        if (!type)
            return std::nullopt;
        signature.m_arguments.push_back(*type);
    }
    text.remove_prefix(1);
    std::optional<Type> result = takeType(text, true);
    // Nothing may follow the result type: "(I)VV" is refused.
    if (!result || !text.empty())
        return std::nullopt;
    signature.m_result = *result;
    return signature;
}

HostSignature::Type HostSignature::typeOf(const HostValue& value)
{
    // The case numbers are the positions of the alternatives in HostValue. Reordering that variant
    // would mislabel values here and in hostTypeName without a compile error.
    switch (value.index()) {
    case 0: return Type::Void;
    case 1: return Type::Boolean;
    case 2: return Type::Int;
    default: return Type::String;
    }
}

bool HostSignature::accepts(const HostArgs& args) const
{
    // Equal sizes keep the index into m_arguments below in range.
    if (args.size() != m_arguments.size())
        return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (typeOf(args[i]) != m_arguments[i])
            return false;
    return true;
}

bool HostSignature::returns(const HostValue& value) const
{
    return typeOf(value) == m_result;
}

HostValue HostSignature::defaultResult() const
{
    switch (m_result) {
    case Type::Void: return std::monostate{};
    case Type::Boolean: return false;
    case Type::Int: return 0;
    case Type::String: return std::string();
    }
    return std::monostate{};
}

} // namespace platform
