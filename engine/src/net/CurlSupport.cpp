/*
 * Holds the curl set-up that the HTTP client and the downloader have in common. A transfer first
 * has its address checked, then gets the shared options on its easy handle, and is asked for its
 * status once it ends. Global initialisation happens on demand and is repeated harmlessly, since
 * only the first call does the work.
 */
#include "net/CurlSupport.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine::curl_support {

void ensureGlobalInit()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait until it is done, so none goes on with curl
    // half initialised.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string checkHttpUrl(const std::string& url)
{
    if (url.empty())
        return "empty URL";
    ensureGlobalInit();
    CURLU* parsed = curl_url();
    if (!parsed)
        return "out of memory";
    // Without CURLU_GUESS_SCHEME or CURLU_DEFAULT_SCHEME, a URL without a scheme is refused
    // rather than guessed as http.
    CURLUcode parseResult = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    std::string reason;
    if (parseResult != CURLUE_OK) {
        reason = std::string("malformed URL (") + curl_url_strerror(parseResult) + ")";
    } else {
        // Stays null if curl_url_get fails; curl_free accepts null, so one call below covers both
        // outcomes.
        char* scheme = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme) {
            reason = "URL without a scheme";
        } else {
            std::string lowered(scheme);
            // The lambda takes unsigned char because std::tolower is undefined for negative
            // values, which a plain char may hold.
            std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lowered != "http" && lowered != "https")
                reason = "unsupported URL scheme \"" + lowered + "\" (only http and https)";
        }
        curl_free(scheme);
    }
    curl_url_cleanup(parsed);
    return reason;
}

void applyCommonOptions(CURL* easy)
{
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Nyamori/1.0");
}

long responseCodeOf(CURL* easy)
{
    long code = 0;
    // curl reports 0 when no status line came in, so 0 becomes -1 just like a failed query.
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code <= 0)
        return -1;
    return code;
}

} // namespace engine::curl_support
