#pragma once

#include <string>

// The words of the help book choice in the player's language. Main thread only.
class HelpTexts {
public:
    static std::string getSelectionTitle();
    static std::string getFieldHelp();
    static std::string getHouseHelp();
};
