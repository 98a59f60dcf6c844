/*
 * Holds the deployment values in layers: the constructor fills in the development defaults, then
 * each JSON file laid on top replaces just the keys it names. The first getInstance() applies the
 * default file, passing through loadDefault, loadFromFile and loadFromText. A file that is no JSON
 * object changes nothing, while in a valid object a value of the wrong type is logged and skipped
 * by itself. The object is shared and unlocked, and its getters return references that see later
 * loads.
 */
#include "protocol/Settings.h"

#include "protocol/Json.h"
#include "protocol/ResourceRoot.h"

#include <engine/core/Log.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace tama {

namespace {

// Development defaults: they match the reference server started by scripts/run
// (nyamori-server on 127.0.0.1:8765). Deployments override them in settings.json.
constexpr const char* kDefaultServer = "http://127.0.0.1:8765";
// The defaults never pass the length checks in loadFromText, so their lengths must be right here:
// 16 characters for this key and the two secrets, 8 for the present code, 32 hex digits for the
// atlas key.
constexpr const char* kDefaultNewsTextKey = "nyamoriNewsKey16";
constexpr const char* kDefaultTokenSecret = "nyamoriTokenDev1";
constexpr const char* kDefaultPresentCode = "nyamori1";
constexpr const char* kDefaultStoreSecret = "NyamoriStoreDev1";
// A development RSA-2048 public key (base64 DER, 392 characters).
constexpr const char* kDefaultStorePublicKey = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAwyr+g/e1ADDBu0FzWiLz0KzSHOu4hkRtyZuRe3PJ/V5JH87k1F+7gflKIQFdryKiDr5zXeH9FB3A7ZB6b5iaq4GmTqVcZJg2zP2yUuHk2QQGdltjLHwyimeg9SXUqpaDs7DLkEEYumR9k+c3dapAbOGLfg9w1IQo03iTGGAK8bGHhnqvYGIMzBl3BtBCkEwy9V4lAL/hsMDgHbIj72wz0Fh9xMbwVg4AAIKFE86M1aaYY6S0QlykxVZe320eHNOSACrWwlb+LID868k9Q93X9Tog+O/cOpQbfhaiRMdWoWElDf7n7uzkA8DxMwjvV/qFISkzsXEAnggSG5hHBCeaSwIDAQAB";
constexpr const char* kDefaultAtlasKey = "6e79616d6f72692d61746c61732d6b31";

bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file reads as "" and still counts as read; the JSON parser then refuses it.
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

} // namespace

Settings& Settings::getInstance()
{
    // The deployment's values are in place from the first use on, whoever asks first.
    static Settings& instance = [] () -> Settings& {
        // The result of loadDefault is not looked at here; a refused file stays known through
        // getRefusedDefaultFile(). Nothing that loadDefault calls may ask for getInstance(), since
        // entering this initialisation again is undefined behaviour.
        static Settings created;
        created.loadDefault();
        return created;
    }();
    return instance;
}

Settings::Settings()
{
    resetToDefaults();
}

void Settings::resetToDefaults()
{
    m_newsServerUrl = kDefaultServer;
    m_newsPageUrl = kDefaultServer;
    // The path is added to the default only. A "transfer_server_url" in a file replaces the whole
    // address and has to bring its own "/app-dm".
    m_transferServerUrl = std::string(kDefaultServer) + "/app-dm";
    m_helpWebHost = kDefaultServer;
    m_newsTextKey = kDefaultNewsTextKey;
    m_tokenSecret = kDefaultTokenSecret;
    m_presentCode = kDefaultPresentCode;
    m_storeSecret = kDefaultStoreSecret;
    m_storePublicKey = kDefaultStorePublicKey;
    m_atlasKey = kDefaultAtlasKey;
    m_storeLinkIphone = "https://apps.apple.com/app/id0000000001";
    m_storeLinkAndroid = "https://play.google.com/store/apps/details?id=jp.example.nyamori";
    m_storeLinkIphoneChinese = "https://apps.apple.com/app/id0000000002";
    m_storeLinkAndroidChinese = "https://play.google.com/store/apps/details?id=jp.example.pomeri";
    // Copied once, not linked: a file that sets only "store_link_android" leaves the review page
    // at this default.
    m_reviewPageUrl = m_storeLinkAndroid;
    m_otherAppUrl = "https://play.google.com/store/apps/details?id=jp.example.pomeri";
    m_outsideUrlPrefixes = {"https://play.google.com/store/", "https://apps.apple.com/app/",
                            "https://bit.ly/"};
    m_httpConnectTimeoutMs = 10000;
    m_httpRequestTimeoutMs = 30000;
    m_transferDownloadTimeoutMs = 300000;
    m_sourcePath.clear();
}

std::string Settings::defaultFilePath()
{
    // A variable that is set but empty counts as not set, here and in loadDefault; the two tests
    // must stay alike.
    if (const char* named = std::getenv("NYAMORI_SETTINGS"); named && *named)
        return named;
    return ResourceRoot::find() + "res/settings.json";
}

bool Settings::loadDefault()
{
    const std::string path = defaultFilePath();
    // Cleared first, so that the name tells of this call and not of an earlier failure.
    m_refusedDefaultFile.clear();
    // A file named by the environment must be there; the shipped one may be left out.
    const char* named = std::getenv("NYAMORI_SETTINGS");
    if (!(named && *named) && ::access(path.c_str(), R_OK) != 0)
        return true;
    if (loadFromFile(path))
        return true;
    m_refusedDefaultFile = path;
    return false;
}

bool Settings::loadFromFile(const std::string& path)
{
    std::string text;
    if (!readWholeFile(path, text)) {
        engine::log("settings: cannot read %s; keeping the current values", path.c_str());
        return false;
    }
    if (!loadFromText(text, path))
        return false;
    // Set only after the text was accepted, so a refused file leaves the earlier source in place.
    // loadFromText called directly does not change it.
    m_sourcePath = path;
    return true;
}

bool Settings::loadFromText(const std::string& json, const std::string& origin)
{
    // Editors on some systems start a UTF-8 file with a byte-order mark, which JSON does not know.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // rfind with position 0 looks only at the very start, so a mark further inside stays in the
    // text. The view points into json and copies nothing.
    const std::string_view body = std::string_view(json).substr(json.rfind(kByteOrderMark, 0) == 0 ? kByteOrderMark.size() : 0);
    picojson::value root;
    if (!parseJson(std::string(body), root) || !root.is<picojson::object>()) {
        engine::log("settings: %s is not a JSON object; keeping the current values", origin.c_str());
        return false;
    }
    const picojson::object& members = root.get<picojson::object>();

    // Values are never logged: several of them are secrets.
    auto text = [&](const char* key, std::string& target, std::size_t exactLength = 0) {
        // A missing key leaves the target alone, which lets a later file change one value and keep
        // the rest.
        const auto found = members.find(key);
        if (found == members.end())
            return;
        if (!found->second.is<std::string>()) {
            engine::log("settings: %s: \"%s\" must be a text; keeping its default", origin.c_str(), key);
            return;
        }
        const std::string& value = found->second.get<std::string>();
        // The length is advice: a 15-character "token_secret" is logged and still applied. A
        // length of 0 means no check.
        if (exactLength != 0 && value.size() != exactLength)
            engine::log("settings: %s: \"%s\" should be %zu characters long", origin.c_str(), key,
                        exactLength);
        target = value;
    };
    text("news_server_url", m_newsServerUrl);
    text("news_page_url", m_newsPageUrl);
    text("transfer_server_url", m_transferServerUrl);
    text("help_web_host", m_helpWebHost);
    text("news_text_key", m_newsTextKey, 16);
    text("token_secret", m_tokenSecret, 16);
    text("present_code", m_presentCode, 8);
    text("store_secret", m_storeSecret, 16);
    text("store_public_key", m_storePublicKey);
    text("atlas_key", m_atlasKey, 32);
    text("store_link_iphone", m_storeLinkIphone);
    text("store_link_android", m_storeLinkAndroid);
    text("store_link_iphone_zh", m_storeLinkIphoneChinese);
    text("store_link_android_zh", m_storeLinkAndroidChinese);
    text("review_page_url", m_reviewPageUrl);
    text("other_app_url", m_otherAppUrl);

    auto milliseconds = [&](const char* key, int& target) {
        const auto found = members.find(key);
        if (found == members.end())
            return;
        // Only a number written as an integer is an int64 here; 10000 passes, 10000.0 and 1e4 do
        // not.
        const bool whole = found->second.is<std::int64_t>();
        const std::int64_t value = whole ? found->second.get<std::int64_t>() : 0;
        // The upper bound is ten minutes, and it also keeps the cast to int below from losing
        // anything. 0 is refused like a negative number.
        if (!whole || value < 1 || value > 600000) {
            engine::log("settings: %s: \"%s\" must be a whole number of milliseconds from 1 to 600000; "
                        "keeping its default",
                        origin.c_str(), key);
            return;
        }
        target = static_cast<int>(value);
    };
    milliseconds("http_connect_timeout_ms", m_httpConnectTimeoutMs);
    milliseconds("http_request_timeout_ms", m_httpRequestTimeoutMs);
    milliseconds("transfer_download_timeout_ms", m_transferDownloadTimeoutMs);

    if (const auto found = members.find("outside_url_prefixes"); found != members.end()) {
        bool usable = found->second.is<picojson::array>();
        // Collected aside so that the list is taken whole or not at all: one bad item leaves the
        // current prefixes untouched. An empty item is refused because every address starts with
        // "". An empty list is valid and removes all prefixes.
        std::vector<std::string> prefixes;
        if (usable) {
            for (const picojson::value& item : found->second.get<picojson::array>()) {
                if (!item.is<std::string>() || item.get<std::string>().empty()) {
                    usable = false;
                    break;
                }
                prefixes.push_back(item.get<std::string>());
            }
        }
        if (usable)
            m_outsideUrlPrefixes = std::move(prefixes);
        else
            engine::log("settings: %s: \"outside_url_prefixes\" must be a list of texts; keeping its default",
                        origin.c_str());
    }
    // True even when single values were skipped; only the log tells of those.
    return true;
}

std::array<std::uint32_t, 4> Settings::getAtlasKeyParts() const
{
    std::array<std::uint32_t, 4> parts{};
    if (m_atlasKey.size() != 32)
        return parts;
    // All digits are checked before any conversion, because stoul would accept a sign, blanks or
    // "0x", stop quietly at a later stray character, and throw when it finds no digit at all.
    for (char c : m_atlasKey) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return parts;
    }
    // Eight hex digits fill exactly 32 bits, so no part can overflow.
    // "0000000a0000000b0000000c0000000d" gives 10, 11, 12 and 13.
    for (std::size_t i = 0; i < 4; ++i)
        parts[i] = static_cast<std::uint32_t>(std::stoul(m_atlasKey.substr(i * 8, 8), nullptr, 16));
    return parts;
}

} // namespace tama
