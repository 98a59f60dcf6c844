/*
 * Gives a value's signature text from the position of its alternative in HostValue.
 */
#include "host/HostValue.h"

namespace platform {

const char* hostTypeName(const HostValue& value)
{
    switch (value.index()) {
    case 0: return "V";
    case 1: return "Z";
    case 2: return "I";
    default: return "Ljava/lang/String;";
    }
}

} // namespace platform
