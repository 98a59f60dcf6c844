#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// What the web view shows of a page: its title and its readable content as a column of blocks
// (headings, paragraphs, list items and links on lines of their own), read with libxml2's
// forgiving HTML parser. Scripts, styles and everything else that is not text are left out;
// white space is folded as a browser would (kept inside <pre>). Texts are UTF-8 whatever the
// page's own encoding. Plain data, any thread.
struct HtmlDocument {
    struct Block {
        enum class Kind { Heading, Paragraph, ListItem, Link };
        Kind kind = Kind::Paragraph;
        std::string text;
        // Links: the address the link leads to, made absolute against the page's address ("" when
        // the link has none that can be made absolute).
        std::string href;
        // Headings: 1 to 6.
        int level = 0;
    };

    // From <title>, else the first heading; "" when neither.
    std::string title;
    std::vector<Block> blocks;

    // Never fails: a page that is not HTML at all reads as text. `baseUrl` is the page's own
    // address (a <base href> in the page wins), used to make link addresses absolute.
    static HtmlDocument parse(std::string_view html, const std::string& baseUrl);
    // A plain-text page: one paragraph per line, empty lines dropped.
    static HtmlDocument fromPlainText(std::string_view text);
};

// `reference` made absolute against `base` (RFC 3986), without its fragment; "" when that
// gives no absolute address.
std::string resolveUrl(const std::string& base, const std::string& reference);
// Whether the address is an http or https one (the only ones the web view loads).
bool isWebUrl(const std::string& url);

} // namespace engine::ui
