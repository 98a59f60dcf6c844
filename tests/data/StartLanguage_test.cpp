// The language of a first start follows the desktop's locale; every later start keeps the save's,
// and the command line's choice beats both.
#include "GameDataFixture.h"

#include "data/DesktopLanguage.h"
#include "data/SaveKeys.h"

#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using tama::DesktopLanguage;

TEST(DesktopLanguage, LocalesGiveTheirLanguage)
{
    const struct {
        const char* locale;
        int code;
    } cases[] = {
        {"ja_JP.UTF-8", 1}, {"ja", 1}, {"ja_JP@euro", 1}, {"JA-jp", 1},
        {"zh_TW.UTF-8", 2}, {"zh_HK.Big5-HKSCS", 2}, {"zh_MO", 2}, {"zh-TW", 2}, {"zh_Hant_TW", 2},
        {"zh_CN.UTF-8", 3}, {"zh_SG", 3}, {"zh", 3}, {"zh_Hans", 3},
        {"", DesktopLanguage::kOtherLocales}, {"C", DesktopLanguage::kOtherLocales},
        {"C.UTF-8", DesktopLanguage::kOtherLocales}, {"POSIX", DesktopLanguage::kOtherLocales},
        {"en_GB.UTF-8", DesktopLanguage::kOtherLocales}, {"de_DE", DesktopLanguage::kOtherLocales},
        // Javanese and Zhuang only look like Japanese and Chinese.
        {"jv_ID", DesktopLanguage::kOtherLocales}, {"za", DesktopLanguage::kOtherLocales},
        {"zha_CN", DesktopLanguage::kOtherLocales},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopLanguage::fromLocale(c.locale), c.code) << '"' << c.locale << '"';
}

TEST(DesktopLanguage, TheFirstSetVariableOfLcAllLcMessagesAndLangCounts)
{
    using Environment = std::map<std::string, std::string>;
    const struct {
        Environment environment;
        int code;
    } cases[] = {
        {{}, DesktopLanguage::kOtherLocales},
        {{{"LANG", "ja_JP.UTF-8"}}, 1},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, 2},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, 3},
        // An empty variable is not set.
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", ""}}, 3},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, DesktopLanguage::kOtherLocales},
        // Other locale variables say nothing about the language of messages.
        {{{"LC_CTYPE", "ja_JP.UTF-8"}, {"LC_TIME", "zh_TW"}}, DesktopLanguage::kOtherLocales},
    };
    for (const auto& c : cases) {
        const auto getenv = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(DesktopLanguage::fromEnvironment(getenv), c.code) << c.environment.size() << " variables";
    }
}

class StartLanguageTest : public GameDataFixture {
protected:
    // What the next start reads: the cache of this run forgotten.
    int savedLanguage()
    {
        m_userData->resetRunState();
        return m_userData->getLanguageCode();
    }
};

TEST_F(StartLanguageTest, AFirstStartSavesTheDesktopsLanguageAtOnce)
{
    m_userData->chooseStartLanguage(0, 3);
    EXPECT_TRUE(engine::KeyValueStore::getInstance().hasKey(tama::SaveKeys::kLanguageCode));
    EXPECT_EQ(savedLanguage(), 3);
    // The next start, under another locale, keeps it.
    m_userData->chooseStartLanguage(0, 2);
    EXPECT_EQ(savedLanguage(), 3);
}

TEST_F(StartLanguageTest, AnExistingSaveKeepsItsLanguage)
{
    // Played before without ever choosing a language: Japanese, whatever the desktop says.
    engine::KeyValueStore::getInstance().setBoolForKey(tama::SaveKeys::kInit, true);
    m_userData->chooseStartLanguage(0, 2);
    EXPECT_EQ(savedLanguage(), 1);
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey(tama::SaveKeys::kLanguageCode));
}

TEST_F(StartLanguageTest, ASavedChoiceBeatsTheDesktopAndTheCommandLineBeatsBoth)
{
    m_userData->setLanguageCode(2);
    m_userData->chooseStartLanguage(0, 3);
    EXPECT_EQ(savedLanguage(), 2);
    m_userData->chooseStartLanguage(3, 1);
    EXPECT_EQ(savedLanguage(), 3);
    // Outside 1 to 4 is no choice.
    for (int forced : {-1, 5, 99}) {
        m_userData->chooseStartLanguage(forced, 1);
        EXPECT_EQ(savedLanguage(), 3) << forced;
    }
    // No desktop language given (tests, scenarios): a first start stays Japanese.
    engine::KeyValueStore::getInstance().deleteValueForKey(tama::SaveKeys::kLanguageCode);
    m_userData->chooseStartLanguage(0, 0);
    EXPECT_EQ(savedLanguage(), 1);
}

} // namespace
