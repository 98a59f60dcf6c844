#pragma once

#include <engine/core/Variant.h>

#include <string>

// The rules of the cat and friend books that need no scene: paging four cards at a time, the
// intimacy gauge, where the rarity stars stand and which picture they use, and the texts of the
// detail screens. Stateless; main thread only where it reads the data singletons.
class EcologyRules {
public:
    static constexpr int kCardsPerPage = 4;
    static constexpr int kMaxStars = 5;
    // Stars stand 37.5 points apart; a full row of five starts at x = 50.
    static constexpr float kStarStep = 37.5f;
    static constexpr float kStarRowLeft = 50.0f;

    // 1 for no entries, else (count - 1) / 4 + 1.
    static int getPageCount(int entryCount);
    // The page that holds the entry at `order` (0-based); 0 for -1 (not found).
    static int getPageOfOrder(int order);
    // One page on, back to 0 after the last; one page back, to the last before 0.
    static int getNextPage(int page, int pageCount);
    static int getPreviousPage(int page, int pageCount);
    // The entry index of card `position` (1 to 4) on `page`.
    static int getEntryIndex(int page, int position);

    // min(count / need, 1); full when need is not positive.
    static float getGaugeRatio(int count, int need);
    // The x of star `number` (1 to 5) when `shown` stars (1 to 5) are centred.
    static float getStarX(int number, int shown);
    // "common/star_rare5.png" for 5, "common/star_rare4.png" for 4, else "common/star_rare1_3.png".
    static std::string getCardStarTexture(int shown);

    // The detail frame of a cat by rarity ("ecology/noco_parameter_rare….png").
    static std::string getCatFrameTexture(int rare);
    // The detail frame of a friend by rarity ("friend/popup_nushi0….png").
    static std::string getFriendFrameTexture(int rare);

    // The name in the close-companion line of a cat record: the companion's name when it has
    // been caught, "-1" for "unknown" (close_cat_id -1), else "" ("none").
    static std::string getCloseCatName(const engine::VariantMap& cat);
    // The name of a friend's first favourite food once that food has won the friend over, else "".
    static std::string getKnownFavoriteFoodName(const engine::VariantMap& friendRecord);
    // A name longer than this many bytes is set smaller.
    static constexpr std::size_t kLongNameBytes = 39;
    static constexpr float kLongNameFontSize = 26.0f;
};
