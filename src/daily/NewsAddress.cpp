/*
 * Builds the address of the news page and classifies other addresses by plain string comparison,
 * without parsing them.
 */
#include "daily/NewsAddress.h"

std::string NewsAddress::getTopUrl(const std::string& base, int languageCode, long now, long step)
{
    const char* path = "/nyamori/ja/news.html?";
    if (languageCode == 2)
        path = "/nyamori/zh-tw/news.html?";
    else if (languageCode == 3)
        path = "/nyamori/zh-cn/news.html?";
    else if (languageCode == 4)
        path = "/nyamori/en/news.html?";
    // With a step of 100, 1234567 becomes 1234500, so the address stays the same within a step; a
    // step of 0 or less keeps the exact time.
    const long rounded = step > 0 ? now - now % step : now;
    return base + path + std::to_string(rounded);
}

bool NewsAddress::isSamePage(const std::string& top, const std::string& url)
{
    const std::size_t topQuery = top.rfind('?');
    const std::size_t urlQuery = url.rfind('?');
    if (topQuery != std::string::npos && urlQuery != std::string::npos)
        return top.compare(0, topQuery, url, 0, urlQuery) == 0 && topQuery == urlQuery;
    return top == url;
}

bool NewsAddress::isOutside(const std::string& url, const std::vector<std::string>& prefixes)
{
    // An empty prefix would be found in every address and would send all of them outside.
    for (const std::string& prefix : prefixes)
        if (!prefix.empty() && url.find(prefix) != std::string::npos)
            return true;
    return false;
}
