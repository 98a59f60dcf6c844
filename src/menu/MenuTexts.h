#pragma once

#include <string>

namespace engine {
class Node;
} // namespace engine

// The words of the menu, the settings and their small screens in the player's language, for the
// labels the numbered text table does not hold. Main thread only (reads tama::UserData).
class MenuTexts {
public:
    // Sets the string of the text widget `name` below `root`, when there is one.
    static void setText(engine::Node* root, const char* name, const std::string& text);

    // The menu's entries.
    static std::string getMenuTitle();
    static std::string getCats();
    static std::string getFriends();
    static std::string getAlbums();
    static std::string getShop();
    static std::string getThemes();
    static std::string getVarezor();
    static std::string getCamera();
    static std::string getHelp();
    static std::string getSettings();
    static std::string getReview();
    static std::string getHouseApp();

    // The settings.
    static std::string getSound();
    static std::string getNotification();
    static std::string getLanguage();
    static std::string getCode();
    static std::string getTransfer();

    // The language screen: each language's name in its own writing, whatever the player reads.
    static std::string getLanguageTitle();
    static std::string getJapaneseName() { return "日本語"; }
    static std::string getTraditionalChineseName() { return "繁體中文"; }
    static std::string getSimplifiedChineseName() { return "简体中文"; }
    static std::string getEnglishName() { return "English"; }

    // The review and the code screens.
    static std::string getGoReview();
    static std::string getCodeHint();
    static std::string getOk();
};
