#pragma once

#include "host/HostSignature.h"
#include "host/HostValue.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Methods looked up by name and signature, each with its handler. Checks the arguments against
// the signature before a handler runs and its answer after, so that handlers can read their
// arguments with std::get. Used by the hosts for their own methods and by HostBridge for the
// game's native methods.
class HostMethodTable {
public:
    using Handler = std::function<HostValue(const HostArgs& args)>;

    // `owner` names the table in log lines ("DesktopHost").
    explicit HostMethodTable(std::string owner) : m_owner(std::move(owner)) {}

    // False, with a log line, for a signature that does not parse or a method already listed.
    bool add(const std::string& name, const std::string& signature, Handler handler);
    bool has(std::string_view name, std::string_view signature) const;
    void erase(std::string_view name, std::string_view signature);
    void clear() { m_methods.clear(); }

    // std::nullopt for a method not in the table (silently: a missing method is an ordinary
    // answer) and for arguments that do not fit its signature (logged). A handler answering the
    // wrong type is logged and its answer replaced by the signature's default.
    std::optional<HostValue> call(const std::string& name, const std::string& signature, const HostArgs& args) const;

private:
    struct Entry {
        HostSignature signature;
        Handler handler;
    };

    std::string m_owner;
    std::map<std::pair<std::string, std::string>, Entry> m_methods;
};

} // namespace platform
