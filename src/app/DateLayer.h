#pragma once

#include "app/BaseLayer.h"

#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

namespace tama {

// A base layer that asks the news server for the date: on getDate() and whenever the app comes
// back to the foreground while the layer is on stage. The answer's Date header sets the server
// date and the time difference in tama::GameData, its body (the news file) the news state; a
// readable date re-arms the login-bonus check and raises "event_date_got". Failures only clear
// the server-time state, silently.
//
// The request keeps the layer alive until it completes (the intro scene's answer must still be
// read after the intro has gone), and the completion touches nothing but the data singletons
// and the event dispatcher, so it is harmless for a layer that has left the stage. Main thread
// only.
class DateLayer : public BaseLayer {
public:
    static constexpr const char* kEventDateGot = "event_date_got";
    static constexpr const char* kNewsPath = "/api/nyamori/news.data";

    static DateLayer* create();

    void onEnterForeground(engine::EventCustom* event) override;

    // Sends GET <news server>/api/nyamori/news.data?<device time in seconds>; the number only
    // defeats caches.
    virtual void getDate();
    // The completion of that request (main thread). Public so that tests can hand it answers.
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Decrypts the body and applies it as the news file; anything unreadable changes nothing.
    void parseNews(const std::string& body);

    // The address getDate() fetches now.
    static std::string getNewsRequestUrl();
};

} // namespace tama
