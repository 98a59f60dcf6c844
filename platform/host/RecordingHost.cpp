/*
 * Fills a method table with fixed answers, one handler for each entry of host_methods::kAll, and
 * writes down what the game calls. callStaticMethod asks the table and appends a record, the query
 * methods filter those records by name, and setAnswer swaps one handler for another. sendToGame
 * goes the opposite way, through HostBridge, and adds no record.
 */
#include "host/RecordingHost.h"

#include "host/HostBridge.h"
#include "host/HostMethods.h"
#include "host/HostSignature.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <memory>

namespace platform {

RecordingHost::RecordingHost() : m_methods("RecordingHost")
{
    for (const HostMethod& method : host_methods::kAll) {
        // The parse result is dereferenced unchecked, so every signature in the table has to
        // parse.
        const HostValue answer = HostSignature::parse(method.signature)->defaultResult();
        m_methods.add(method.name, method.signature, [answer](const HostArgs&) { return answer; });
    }
}

bool RecordingHost::hasMethod(std::string_view name, std::string_view signature) const
{
    return m_methods.has(name, signature);
}

std::optional<HostValue> RecordingHost::callStaticMethod(const std::string& name, const std::string& signature,
                                                         const HostArgs& args)
{
    std::optional<HostValue> answer = m_methods.call(name, signature, args);
    // The lookup comes first because isKnown is taken from whether it produced an answer.
    m_calls.push_back(HostCallRecord{name, signature, args, answer.has_value()});
    return answer;
}

std::vector<HostCallRecord> RecordingHost::getCallsTo(std::string_view method) const
{
    std::vector<HostCallRecord> calls;
    for (const HostCallRecord& call : m_calls)
        if (call.isKnown && call.method == method)
            calls.push_back(call);
    return calls;
}

std::size_t RecordingHost::getCallCount(std::string_view method) const
{
    return static_cast<std::size_t>(std::count_if(m_calls.begin(), m_calls.end(), [method](const HostCallRecord& c) {
        // Only the name is compared, so calls with different signatures count together.
        return c.isKnown && c.method == method;
    }));
}

bool RecordingHost::setAnswer(const std::string& name, const std::string& signature, HostValue answer)
{
    std::optional<HostSignature> parsed = HostSignature::parse(signature);
    if (!m_methods.has(name, signature) || !parsed || !parsed->returns(answer)) {
        engine::log("RecordingHost: no method %s%s answering a value of type %s", name.c_str(), signature.c_str(),
                    hostTypeName(answer));
        return false;
    }
    // Erased only once the checks have passed, so a refused answer leaves the earlier one in
    // place.
    m_methods.erase(name, signature);
    m_methods.add(name, signature, [answer = std::move(answer)](const HostArgs&) { return answer; });
    return true;
}

void RecordingHost::sendToGame(const std::string& name, const std::string& signature, HostArgs args)
{
    HostBridge::getInstance().postToGame(name, signature, std::move(args));
}

} // namespace platform
