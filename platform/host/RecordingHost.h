#pragma once

#include "host/Host.h"
#include "host/HostMethodTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One call the game made to the host, as it was made.
struct HostCallRecord {
    std::string method;
    std::string signature;
    HostArgs args;
    // Whether the host has that method (with matching arguments); an unknown call did nothing.
    bool isKnown = false;
};

// The host of tests and headless runs: it has the same methods as the desktop host but does
// nothing with them except write every call down, in order, with its arguments (calls to
// methods it does not have too, marked unknown). Methods with a result answer what the test set
// with setAnswer, else false, 0 or "" (so no reward video is ever ready unless a test says so).
// A test plays the phone's side with sendToGame. Main thread only.
class RecordingHost : public Host {
public:
    RecordingHost();

    bool hasMethod(std::string_view name, std::string_view signature) const override;
    std::optional<HostValue> callStaticMethod(const std::string& name, const std::string& signature,
                                              const HostArgs& args) override;

    const std::vector<HostCallRecord>& getCalls() const { return m_calls; }
    // Known calls of one method, in order.
    std::vector<HostCallRecord> getCallsTo(std::string_view method) const;
    std::size_t getCallCount(std::string_view method) const;
    void clearCalls() { m_calls.clear(); }

    // What a method with a result answers from now on. False (logged) for a method the host
    // does not have or a value of the wrong type.
    bool setAnswer(const std::string& name, const std::string& signature, HostValue answer);

    // Calls a native method of the game as the phone's host would (onRewardVideoResult with a
    // code, onTweeted, ...): it arrives on the main thread at the next director step.
    void sendToGame(const std::string& name, const std::string& signature, HostArgs args = {});

private:
    HostMethodTable m_methods;
    std::vector<HostCallRecord> m_calls;
};

} // namespace platform
