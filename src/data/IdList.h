#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tama {

// The comma lists of the save store ("\bnew_friendly_cats", albums, the landing tag queue, ...).
class IdList {
public:
    // The pieces between separators, in order: "" gives no pieces, a trailing separator gives a
    // trailing empty piece ("1,2," is "1", "2", "").
    static std::vector<std::string> split(std::string_view text, char separator);
    // The leading decimal integer of a piece, as C's atoi reads it ("12x" is 12, "" and "x" are
    // 0), clamped to the int range.
    static int toInt(std::string_view piece);
    // split(text, ',') with every piece converted by toInt.
    static std::vector<int> parseIds(std::string_view text);
    // The ids in decimal joined with ",".
    static std::string joinIds(const std::vector<int>& ids);
    // The pieces joined with ",".
    static std::string join(const std::vector<std::string>& pieces);
};

} // namespace tama
