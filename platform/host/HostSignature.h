#pragma once

#include "host/HostValue.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// A host method's platform signature, such as "(Ljava/lang/String;II)V": the argument types in
// brackets, then the result type. Only the types the host uses are understood: Z (boolean),
// I (int), Ljava/lang/String; (text) and V (no result, for the result only).
class HostSignature {
public:
    enum class Type { Void, Boolean, Int, String };

    // std::nullopt for a text that is not such a signature (unknown type letters included).
    static std::optional<HostSignature> parse(std::string_view text);

    const std::vector<Type>& getArgumentTypes() const { return m_arguments; }
    Type getResultType() const { return m_result; }

    // Same number of arguments, each of its declared type.
    bool accepts(const HostArgs& args) const;
    // A result of the declared type (std::monostate for V).
    bool returns(const HostValue& value) const;
    // What a method answers when it has nothing better: nothing, false, 0 or "".
    HostValue defaultResult() const;

    static Type typeOf(const HostValue& value);

private:
    std::vector<Type> m_arguments;
    Type m_result = Type::Void;
};

} // namespace platform
