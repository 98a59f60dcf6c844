#pragma once

#include <engine/core/Variant.h>

#include <string>

namespace tama {

// The save as scenarios and the operator tool's dump-save see it: the key-value store and the
// billing store's balances. Main thread only.
class SaveDump {
public:
    // {"values": {key: value, ...}, "balances": {item id: n, ...}}: every saved key (bytes as
    // they are, 0x08 written as \b) with its value as stored (true/false, a number, a text) and
    // the balance of every currency and good the store declares.
    static std::string toJson();
    // Writes it to a file (replacing it whole); false when it cannot be written.
    static bool writeFile(const std::string& path);

    // A stored value as scenarios write it: "true"/"false", a decimal number or the text.
    static std::string valueText(const engine::Variant& value);
    // What a key that was never saved compares as: false, 0 or "" after the expected value's
    // kind ("true"/"false", a whole number, anything else).
    static std::string defaultTextLike(const std::string& expected);
};

} // namespace tama
