#pragma once

#include <string>

// The daily login bonus: an eight-day cycle of silver and gold fish, one bonus per server date.
// Stateless over tama::UserData and tama::GameData; main thread only.
class LoginBonus {
public:
    static constexpr int kCycleDays = 8;
    static constexpr int kSilver = 0;
    static constexpr int kGold = 1;
    static constexpr int kNone = -1;

    // For day 1 to 8 writes the amount (when `amount` is not null) and answers kSilver or kGold;
    // kNone (amount untouched) for any other day.
    static int getBonus(int day, int* amount);
    // Text 0 (silver fish) for kSilver, text 1 (gold fish) for kGold, "" otherwise.
    static std::string getItemName(int type);
    // The line under the cards that tells how the popup closes, in the player's language.
    static std::string getCloseHint();
    // The cycle day of the next bonus: (login days mod 8) + 1.
    static int getNextDay(int loginDays);
    // How many cards of the cycle are already stamped before today's: login days mod 8.
    static int getStampedCards(int loginDays);

    struct Result {
        bool credited = false;
        int type = kNone;
        int amount = 0;
        int card = 0; // today's card 1 to 8, 0 when nothing was credited
    };
    // Collects today's bonus: without a server date, or when the bonus of that date has been
    // collected already, nothing. Otherwise marks the date collected, counts the login day and
    // credits the amount, all saved at once, before anything is shown.
    static Result collect();
};
