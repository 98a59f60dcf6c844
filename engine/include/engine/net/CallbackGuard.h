#pragma once

#include <memory>

namespace engine {

// A liveness token for objects that receive asynchronous callbacks (HTTP completions, and
// anything else delivered later on the main thread). The owner keeps a CallbackGuard as a
// member; a callback bound to it (HttpRequest::setResponseCallback(fn, guard)) is dropped
// instead of called once the guard has been destroyed or revoke()d. Because the check and the
// call both happen on the main thread, and the owner is destroyed on the main thread, a
// callback that captures a raw `this` of the owner can never run after the owner has gone.
//
//     class DateLayer : public Layer {
//         void getDate() {
//             request->setResponseCallback(
//                 [this](HttpClient* client, HttpResponse* response) { onHttpRequestCompleted(client, response); },
//                 m_httpGuard);
//         }
//         void onExit() override { m_httpGuard.revoke(); Layer::onExit(); } // off stage: ignore answers
//         CallbackGuard m_httpGuard; // declared last among what the callbacks touch
//     };
//
// Main thread only.
class CallbackGuard {
public:
    // What a bound callback holds: expired once the guard has gone or been revoked.
    using Watch = std::weak_ptr<const void>;

    CallbackGuard() : m_token(std::make_shared<char>(0)) {}
    // A copy is another listener: it gets its own token, and callbacks bound to the original
    // stay bound to the original only.
    CallbackGuard(const CallbackGuard&) : CallbackGuard() {}
    CallbackGuard& operator=(const CallbackGuard&) { return *this; }

    // Drops every callback bound so far; callbacks bound afterwards work again.
    void revoke() { m_token = std::make_shared<char>(0); }

    Watch watch() const { return m_token; }

private:
    std::shared_ptr<const char> m_token;
};

} // namespace engine
