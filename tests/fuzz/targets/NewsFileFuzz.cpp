#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "SampleDates.h"

#include "app/NewsFile.h"
#include "data/GameData.h"
#include "protocol/Settings.h"

#include <engine/io/FileUtils.h>

// The date request's answer as the game reads it (DateLayer): the body is base64 of the
// XXTEA-encrypted news JSON, applied to the news state, and the header block gives the server
// date. Input: one mode byte, the header block, "\n\n", the body. With an odd mode byte the body
// is news JSON that is encrypted here first, so the JSON reader is reached whatever the cipher
// does with the bytes; with an even one it is the body as it came over the wire.

namespace fuzz {

namespace {

constexpr const char* kName = "news_file";

tama::GameData& freshNewsState()
{
    static tama::GameData* gameData = [] {
        prepareProcess();
        // No master data: the tables are not what this target reads.
        engine::FileUtils::getInstance().setSearchPaths({});
        tama::Settings::getInstance().resetToDefaults();
        return tama::GameData::getInstance();
    }();
    gameData->setDateString("");
    gameData->setTimeDiff(0);
    gameData->setNewsVersion(0);
    gameData->setHasNews(false);
    gameData->setForceEventLabel(false);
    gameData->setEventBeginTime(0);
    gameData->setEventEndTime(0);
    gameData->setEventFriendId(0);
    gameData->setEventFriendAppearancePercentage(0);
    gameData->setEventFriendCatchPercentage(0);
    return *gameData;
}

std::string bodyOf(const std::string& json)
{
    std::string body = tama::GameData::encrypt(json);
    // What the game reads back is the text up to its first zero byte.
    const std::string expected = json.substr(0, json.find('\0'));
    FUZZ_CHECK(kName, tama::GameData::decrypt(body) == expected, "the news cipher does not give back what it encrypted");
    return body;
}

} // namespace

int newsFile(const std::uint8_t* data, std::size_t size)
{
    tama::GameData& gameData = freshNewsState();
    if (size == 0)
        return 0;
    const bool plainJson = (data[0] & 1) != 0;
    const auto parts = splitInput(asText(data + 1, size - 1), "\n\n", 2);
    const std::string headers(parts[0]);
    const std::string body = parts.size() > 1 ? std::string(parts[1]) : std::string();

    const std::string wire = plainJson ? bodyOf(body) : body;
    const bool applied = tama::NewsFile::apply(tama::GameData::decrypt(wire), gameData);
    if (!applied) {
        FUZZ_CHECK(kName, gameData.getNewsVersion() == 0 && !gameData.getHasNews() && gameData.getEventFriendId() == 0,
                   "a news file that was refused changed the news state");
    }
    if (gameData.parseHttpHeader(headers)) {
        FUZZ_CHECK(kName, gameData.getDateString().size() == 8, "a server date that read is not YYYYMMDD");
    }
    (void)gameData.isInEvent();
    return 0;
}

std::vector<std::string> newsFileSeeds()
{
    const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                "Date: Wed, 23 Dec 2026 10:00:00 GMT\r\nCache-Control: no-store";
    // The sample news as a new server writes it on the day of the header's date.
    const std::string news = server::SampleDates::fill(readFile(sourcePath("server/news.json")), 1798020000);
    tama::Settings::getInstance().resetToDefaults();
    const std::string wire(1, '\0');
    const std::string plain(1, '\1');
    return {
        wire + headers + "\n\n" + tama::GameData::encrypt(news),
        plain + headers + "\n\n" + news,
        plain + "Date: Thu, 01 Jan 1970 00:00:00 GMT\n\n{\"news\":false,\"event\":\"1970/01/01 00:00:00-2038/01/19 03:14:07\"}",
        plain + "Date: Mon, 29 Feb 2027 25:61:61 GMT\n\n{\"version\":2147483648,\"friend_id\":-1,\"ap\":1e400}",
        wire + "\n\nAAAA",
    };
}

} // namespace fuzz
