/*
 * Turns separated text into strings or ints and joins lists back with commas. parseIds chains
 * split and toInt, so an empty piece becomes the id 0 instead of vanishing. The joins escape
 * nothing: a piece that itself holds a comma is read back as two.
 */
#include "data/IdList.h"

#include <cctype>
#include <climits>

namespace tama {

std::vector<std::string> IdList::split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    // Without this test the loop would return one empty piece for empty text.
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            // After a trailing separator start equals text.size(), which substr accepts and
            // answers with an empty piece.
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + 1;
    }
}

int IdList::toInt(std::string_view piece)
{
    std::size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
        value = value * 10 + (piece[i] - '0');
        // Capping after each digit keeps long input from overflowing, yet leaves room for INT_MIN:
        // "-2147483648" reaches 2147483648 and negates exactly.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::vector<int> IdList::parseIds(std::string_view text)
{
    std::vector<int> ids;
    for (const std::string& piece : split(text, ','))
        ids.push_back(toInt(piece));
    return ids;
}

std::string IdList::joinIds(const std::vector<int>& ids)
{
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(ids[i]);
    }
    return text;
}

std::string IdList::join(const std::vector<std::string>& pieces)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += ',';
        text += pieces[i];
    }
    return text;
}

} // namespace tama
