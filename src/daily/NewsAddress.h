#pragma once

#include <string>
#include <vector>

// Addresses of the news screen: the top page by language, recognising it whatever its query, and
// the addresses that belong outside the game (app stores, the link shortener). Stateless.
class NewsAddress {
public:
    // The cache-defeating query changes every this many seconds.
    static constexpr long kQueryStepSeconds = 100;

    // base + "/nyamori/zh-tw/news.html?" (language 2), "/nyamori/zh-cn/news.html?" (3) or
    // "/nyamori/ja/news.html?" (any other), then now rounded down to a multiple of `step`.
    static std::string getTopUrl(const std::string& base, int languageCode, long now, long step = kQueryStepSeconds);
    // When both contain "?", equal parts before the last "?" of each; otherwise exact equality.
    static bool isSamePage(const std::string& top, const std::string& url);
    // Whether url contains, anywhere, one of the prefixes (exact, case-sensitive; empty ones skipped).
    static bool isOutside(const std::string& url, const std::vector<std::string>& prefixes);
};
