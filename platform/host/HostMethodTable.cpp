/*
 * Keeps handlers in a map keyed by name and signature text together, so one name can stand under
 * several signatures. add parses the signature once and stores the parsed form beside the handler;
 * call uses it to check the arguments before the handler runs and the answer afterwards.
 */
#include "host/HostMethodTable.h"

#include "engine/core/Log.h"

namespace platform {

bool HostMethodTable::add(const std::string& name, const std::string& signature, Handler handler)
{
    std::optional<HostSignature> parsed = HostSignature::parse(signature);
    if (!parsed) {
        engine::log("%s: method %s has an unreadable signature \"%s\"; not added", m_owner.c_str(), name.c_str(),
                    signature.c_str());
        return false;
    }
    auto [it, added] = m_methods.try_emplace({name, signature}, Entry{*parsed, std::move(handler)});
    if (!added)
        engine::log("%s: method %s%s listed twice; the first stays", m_owner.c_str(), name.c_str(), signature.c_str());
    return added;
}

bool HostMethodTable::has(std::string_view name, std::string_view signature) const
{
    return m_methods.find(std::pair<std::string, std::string>(name, signature)) != m_methods.end();
}

void HostMethodTable::erase(std::string_view name, std::string_view signature)
{
    m_methods.erase(std::pair<std::string, std::string>(name, signature));
}

std::optional<HostValue> HostMethodTable::call(const std::string& name, const std::string& signature,
                                               const HostArgs& args) const
{
    auto it = m_methods.find(std::pair<std::string, std::string>(name, signature));
    if (it == m_methods.end())
        return std::nullopt;
    // A copy: the handler may change the table (a native method registering another).
    const Entry entry = it->second;
    // Handlers read their arguments by type, so a mismatch has to stop here. A text passed to a
    // "(I)V" method is logged as (Ljava/lang/String;) and the handler does not run.
    if (!entry.signature.accepts(args)) {
        std::string types;
        for (const HostValue& arg : args)
            types += hostTypeName(arg);
        engine::log("%s: %s%s called with arguments (%s); ignored", m_owner.c_str(), name.c_str(), signature.c_str(),
                    types.c_str());
        return std::nullopt;
    }
    // An entry may have an empty handler: a "()Z" method then answers false.
    HostValue result = entry.handler ? entry.handler(args) : entry.signature.defaultResult();
    // Keeps the answer's type as declared for the caller: an int from a "()Z" handler is logged
    // and becomes false.
    if (!entry.signature.returns(result)) {
        engine::log("%s: %s%s answered a value of type %s; answering the default instead", m_owner.c_str(),
                    name.c_str(), signature.c_str(), hostTypeName(result));
        return entry.signature.defaultResult();
    }
    return result;
}

} // namespace platform
