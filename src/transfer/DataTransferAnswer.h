#pragma once

namespace engine {
class HttpResponse;
} // namespace engine

// What the game tells the player about a transfer request that cannot be used. Whether the HTTP
// client reported success is the first question (connectionFailureText); the body is read by the
// protocol's tama::TransferAnswer. Stateless.
class DataTransferAnswer {
public:
    // The text id for a request that did not succeed: 50 (cannot connect) for no response or
    // response code -1, 51 (server error) for any other failure.
    static int connectionFailureText(const engine::HttpResponse* response);

    // The text id for a look-up that cannot be used: 53 busy (9), 54 expired (10), else 52.
    static int lookUpFailureText(int errorCode);
};
