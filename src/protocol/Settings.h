#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tama {

// Deployment values: server addresses, shared secrets, store identifiers and links. Read once at
// start from a JSON file (docs/settings.md lists every key): the file named by the environment
// variable NYAMORI_SETTINGS, else "res/settings.json" under the resource root (ResourceRoot); getInstance() loads
// it on first use, and the executable may apply a file named on its command line on top. Keys missing from
// the file keep their development defaults, which match the reference server; a file that does
// not parse is reported in one log line and the defaults are kept, and getRefusedDefaultFile()
// names it so that the executable refuses to start on it, as it refuses a --settings file that
// does not parse. A UTF-8 byte-order mark at the start of a file is skipped. Secret values are
// never logged. Main thread only.
class Settings {
public:
    static Settings& getInstance();

    // Back to the development defaults.
    void resetToDefaults();
    // NYAMORI_SETTINGS, else res/settings.json under the resource root; no res/settings.json is
    // not an error (the defaults stay). False when the file could not be used: it is unreadable
    // or not a JSON object, or NYAMORI_SETTINGS names a file that is not there.
    bool loadDefault();
    // The file loadDefault reads: NYAMORI_SETTINGS when set and not empty, else
    // res/settings.json under the resource root.
    static std::string defaultFilePath();
    // The file the last loadDefault (getInstance() makes the first) could not use; "" when it
    // loaded or there was none to load.
    const std::string& getRefusedDefaultFile() const { return m_refusedDefaultFile; }
    // Applies the keys of one file over the current values. False (and nothing changed) when the
    // file is unreadable or not a JSON object.
    bool loadFromFile(const std::string& path);
    // The same for a JSON text; origin names it in log lines.
    bool loadFromText(const std::string& json, const std::string& origin);

    // Base address of the news server (the news file and the date request), no trailing "/".
    const std::string& getNewsServerUrl() const { return m_newsServerUrl; }
    // Base address of the news web pages.
    const std::string& getNewsPageUrl() const { return m_newsPageUrl; }
    // Base address of the data-transfer server, ending in "/app-dm".
    const std::string& getTransferServerUrl() const { return m_transferServerUrl; }
    // Base address of the help pages (the transfer instructions page).
    const std::string& getHelpWebHost() const { return m_helpWebHost; }
    // 16 ASCII characters shared with the news server (XXTEA key of the news file).
    const std::string& getNewsTextKey() const { return m_newsTextKey; }
    // 16 ASCII characters shared with the transfer server (the app token digest).
    const std::string& getTokenSecret() const { return m_tokenSecret; }
    // 8 lower-case letters and digits that give the present theme.
    const std::string& getPresentCode() const { return m_presentCode; }
    // The billing store's custom secret (16 letters and digits).
    const std::string& getStoreSecret() const { return m_storeSecret; }
    // The market's public key: base64 DER of an RSA public key.
    const std::string& getStorePublicKey() const { return m_storePublicKey; }
    // Key of the encrypted atlases as 32 hexadecimal digits.
    const std::string& getAtlasKey() const { return m_atlasKey; }
    // The atlas key as four 32-bit parts, indices 0 to 3 (8 hex digits each, first part first);
    // all zero when the setting is not 32 hex digits.
    std::array<std::uint32_t, 4> getAtlasKeyParts() const;
    // Store pages of this game, used in the Japanese share text.
    const std::string& getStoreLinkIphone() const { return m_storeLinkIphone; }
    const std::string& getStoreLinkAndroid() const { return m_storeLinkAndroid; }
    // Store pages named by the Chinese share texts.
    const std::string& getStoreLinkIphoneChinese() const { return m_storeLinkIphoneChinese; }
    const std::string& getStoreLinkAndroidChinese() const { return m_storeLinkAndroidChinese; }
    // The store's review page of this game.
    const std::string& getReviewPageUrl() const { return m_reviewPageUrl; }
    // The store page of the maker's other app (the menu's advertisement).
    const std::string& getOtherAppUrl() const { return m_otherAppUrl; }
    // Address prefixes that news pages hand to the system browser instead of following.
    const std::vector<std::string>& getOutsideUrlPrefixes() const { return m_outsideUrlPrefixes; }
    // Time allowed to connect to a server, and for a whole request (connecting included), in
    // milliseconds; the shared HTTP client uses them (AppDelegate::applyNetworkSettings). A
    // server that answers more slowly fails the request like no answer at all.
    int getHttpConnectTimeoutMs() const { return m_httpConnectTimeoutMs; }
    int getHttpRequestTimeoutMs() const { return m_httpRequestTimeoutMs; }
    // Time allowed for the whole archive download of a transfer's restore, in milliseconds.
    int getTransferDownloadTimeoutMs() const { return m_transferDownloadTimeoutMs; }

    // The file the current values came from ("" for the defaults alone).
    const std::string& getSourcePath() const { return m_sourcePath; }

private:
    Settings();

    std::string m_refusedDefaultFile;

    std::string m_newsServerUrl;
    std::string m_newsPageUrl;
    std::string m_transferServerUrl;
    std::string m_helpWebHost;
    std::string m_newsTextKey;
    std::string m_tokenSecret;
    std::string m_presentCode;
    std::string m_storeSecret;
    std::string m_storePublicKey;
    std::string m_atlasKey;
    std::string m_storeLinkIphone;
    std::string m_storeLinkAndroid;
    std::string m_storeLinkIphoneChinese;
    std::string m_storeLinkAndroidChinese;
    std::string m_reviewPageUrl;
    std::string m_otherAppUrl;
    std::vector<std::string> m_outsideUrlPrefixes;
    int m_httpConnectTimeoutMs = 10000;
    int m_httpRequestTimeoutMs = 30000;
    int m_transferDownloadTimeoutMs = 300000;
    std::string m_sourcePath;
};

} // namespace tama
