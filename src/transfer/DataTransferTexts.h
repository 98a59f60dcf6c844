#pragma once

#include <string>

// The transfer screens' own words, in the player's language (the numbered texts of
// Localization carry the messages). Main thread only.
class DataTransferTexts {
public:
    // The lock screen's link that asks to cancel the pending transfer.
    static std::string getCancelTransfer();
    // The restore form's captions over its two fields.
    static std::string getTransferCodeCaption();
    static std::string getAuthenticationNumberCaption();
};
