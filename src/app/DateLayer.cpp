/*
 * Fetches the news file over HTTP and takes two things from one answer: the news from its body and
 * the server's date from its header. Sending returns at once; the completion handler later writes
 * the results into the shared game and user data and announces a readable date by an event.
 */
#include "app/DateLayer.h"

#include "app/NewsFile.h"
#include "data/GameData.h"
#include "protocol/Settings.h"
#include "data/UserData.h"

#include <engine/core/Clock.h>
#include <engine/net/HttpClient.h>
#include <engine/net/HttpRequest.h>
#include <engine/net/HttpResponse.h>
#include <engine/scene/Director.h>

namespace tama {

DateLayer* DateLayer::create()
{
    return engine::createObject<DateLayer>();
}

void DateLayer::onEnterForeground(engine::EventCustom*)
{
    getDate();
}

std::string DateLayer::getNewsRequestUrl()
{
    return Settings::getInstance().getNewsServerUrl() + kNewsPath + "?" +
           std::to_string(engine::Clock::getInstance().now());
}

void DateLayer::getDate()
{
    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(getNewsRequestUrl());
    // The callback holds this counted reference, which keeps the layer alive until the answer has
    // been handled.
    engine::RefPtr<DateLayer> self = this;
    request->setResponseCallback([self](engine::HttpClient* client, engine::HttpResponse* response) {
        self->onHttpRequestCompleted(client, response);
    });
    engine::HttpClient::getInstance().send(request.get());
}

void DateLayer::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    // Without a response object the previous date and time difference stay; a failed response
    // clears both.
    if (!response)
        return;
    GameData* gameData = GameData::getInstance();
    if (!response->isSucceeded()) {
        gameData->setDateString("");
        gameData->setTimeDiff(0);
        return;
    }
    // The body is applied before the header is judged, so news can change even when the date is
    // unreadable.
    parseNews(response->getResponseDataString());
    if (gameData->parseHttpHeader(response->getResponseHeader())) {
        // Cleared before the event goes out, so its listeners already find the login flag reset.
        UserData::getInstance()->setLogin(false);
        engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(kEventDateGot);
    } else {
        gameData->setDateString("");
        gameData->setTimeDiff(0);
    }
}

// The result of applying the file is dropped, so callers cannot tell whether the news changed.
void DateLayer::parseNews(const std::string& body)
{
    (void)NewsFile::apply(GameData::decrypt(body), *GameData::getInstance());
}

} // namespace tama
