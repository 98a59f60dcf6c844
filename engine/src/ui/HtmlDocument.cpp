/*
 * Reduces an HTML page to a title and a flat list of text blocks such as headings, list items,
 * links and paragraphs. The parse function lets libxml2 build a tree, which BlockCollector walks
 * in document order; text gathers in one line buffer, and each flush turns it into a block of the
 * current kind. When no tree can be built, the input is split into plain paragraphs instead. Link
 * targets are made absolute against the page address or its base element, and links that cannot be
 * resolved keep an empty address.
 */
#include "engine/ui/HtmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace engine::ui {

namespace {

// Bodies beyond this many bytes are cut before parsing (a page that large is not readable text
// anyway, and the HTTP client caps what arrives).
constexpr std::size_t kMaxParsedBytes = 8u * 1024u * 1024u;

const char* name(const xmlNode* node)
{
    return reinterpret_cast<const char*>(node->name);
}

// The comparison is case-sensitive, which works because libxml2's HTML parser stores element names
// in lower case.
bool is(const xmlNode* node, const char* tag)
{
    return node->name && std::strcmp(name(node), tag) == 0;
}

bool isAnyOf(const xmlNode* node, std::initializer_list<const char*> tags)
{
    return std::any_of(tags.begin(), tags.end(), [node](const char* tag) { return is(node, tag); });
}

// A missing attribute and an empty one both give an empty string. xmlGetProp returns a copy that
// the caller must release with xmlFree.
std::string attribute(const xmlNode* node, const char* attributeName)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(attributeName));
    if (!value)
        return "";
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Only ASCII white space counts, whatever the locale. The bytes of a UTF-8 non-breaking space are
// therefore kept as text.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Collects blocks while walking the tree: inline text gathers in `m_line` until a block
// boundary, folding white space runs into single spaces.
class BlockCollector {
public:
    // The document is held by reference and must outlive the collector. The base URL is a copy of
    // its own, because a base element may replace it during the walk.
    BlockCollector(HtmlDocument& document, std::string baseUrl) : m_document(document), m_baseUrl(std::move(baseUrl)) {}

    // Visits the given node and the siblings after it. With visit it forms a recursion as deep as
    // the elements are nested; a null node does nothing.
    void walk(const xmlNode* node)
    {
        for (const xmlNode* child = node; child; child = child->next)
            visit(child);
    }

    // Needed after the last walk, since text still waiting in the buffer becomes a block only on a
    // flush.
    void finish() { flush(); }

private:
    void visit(const xmlNode* node)
    {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            addText(reinterpret_cast<const char*>(node->content));
            return;
        }
        if (node->type != XML_ELEMENT_NODE)
            return;
        // These elements are dropped with everything inside them, so scripts and form controls
        // leave no text. The head is dropped as well, but its title and base are read first.
        if (isAnyOf(node, {"script", "style", "noscript", "template", "head", "select", "option", "button",
                           "iframe", "object", "svg", "canvas"})) {
            if (is(node, "head"))
                readHead(node->children);
            return;
        }
        if (is(node, "br")) {
            flush();
            return;
        }
        // The alt text joins the current line, so an image inside a link can supply the link's
        // text.
        if (is(node, "img")) {
            const std::string alt = trim(attribute(node, "alt"));
            if (!alt.empty())
                addText(alt.c_str());
            return;
        }
        // An anchor without an address is no link; it goes on to the end of this method and is
        // treated as inline text.
        if (is(node, "a") && !attribute(node, "href").empty()) {
            visitLink(node);
            return;
        }
        const int heading = headingLevel(node);
        if (heading > 0) {
            // The first flush emits earlier text under its old kind and resets the kind to
            // Paragraph, so the heading's kind can be set only after it.
            flush();
            m_kind = HtmlDocument::Block::Kind::Heading;
            m_level = heading;
            walk(node->children);
            flush();
            return;
        }
        if (is(node, "li")) {
            flush();
            m_kind = HtmlDocument::Block::Kind::ListItem;
            walk(node->children);
            flush();
            return;
        }
        if (is(node, "pre")) {
            flush();
            // A counter rather than a flag, so that leaving a nested pre does not end the outer
            // one.
            ++m_preformatted;
            walk(node->children);
            --m_preformatted;
            flush();
            return;
        }
        // Elements not listed here are inline and cause no break: the text of a span joins the
        // words around it.
        const bool block = isAnyOf(node, {"p", "div", "section", "article", "header", "footer", "main", "nav",
                                          "aside", "blockquote", "ul", "ol", "dl", "dt", "dd", "table", "tr",
                                          "form", "hr", "address", "figure", "figcaption", "body", "html"});
        if (block)
            flush();
        walk(node->children);
        if (block)
            flush();
    }

    // Only direct children of the head are looked at. The first title with text wins. The head
    // comes before the body, so a base found here is in force when the links are resolved.
    void readHead(const xmlNode* node)
    {
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (is(node, "title") && m_document.title.empty()) {
                xmlChar* text = xmlNodeGetContent(node);
                if (text) {
                    m_document.title = fold(reinterpret_cast<const char*>(text));
                    xmlFree(text);
                }
            } else if (is(node, "base")) {
                // A base address may itself be relative and is resolved against the current one.
                // If that fails, the old base stays.
                const std::string href = attribute(node, "href");
                const std::string resolved = href.empty() ? "" : resolveUrl(m_baseUrl, href);
                if (!resolved.empty())
                    m_baseUrl = resolved;
            }
        }
    }

    void visitLink(const xmlNode* node)
    {
        // The text before the link ends its block; what follows goes on in the same kind.
        const HtmlDocument::Block::Kind outer = m_kind;
        const int outerLevel = m_level;
        flush();
        m_kind = HtmlDocument::Block::Kind::Link;
        // This is set before the children are walked, because a block element inside the link
        // flushes early and its block needs the address as well.
        m_href = resolveUrl(m_baseUrl, trim(attribute(node, "href")));
        walk(node->children);
        if (trim(m_line).empty()) {
            // A link with no text (an icon without alt text) still shows, by its address.
            m_line = m_href;
        }
        flush();
        // The kind and level are restored by hand, because flush leaves the Link kind in place.
        m_href.clear();
        m_kind = outer;
        m_level = outerLevel;
    }

    static int headingLevel(const xmlNode* node)
    {
        // The checks run left to right, so a short name stops at its terminator. "h3" gives 3,
        // while "hr" and "header" fail on the second character.
        if (node->name && name(node)[0] == 'h' && name(node)[1] >= '1' && name(node)[1] <= '6' && name(node)[2] == 0)
            return name(node)[1] - '0';
        return 0;
    }

    // A space is held back until another character follows, so none is left at either end: "  a \n
    // b " becomes "a b".
    std::string fold(const char* text) const
    {
        std::string out;
        bool space = false;
        for (const char* c = text; *c; ++c) {
            if (isSpace(*c)) {
                space = true;
                continue;
            }
            if (space && !out.empty())
                out += ' ';
            space = false;
            out += *c;
        }
        return out;
    }

    void addText(const char* text)
    {
        if (!text)
            return;
        // Spacing inside a preformatted line is kept, but flush still trims its ends and drops
        // blank lines.
        if (m_preformatted > 0) {
            // Lines of preformatted text are lines of their own.
            for (const char* c = text; *c; ++c) {
                if (*c == '\n')
                    flush();
                else if (*c != '\r')
                    m_line += *c;
            }
            return;
        }
        for (const char* c = text; *c; ++c) {
            if (isSpace(*c)) {
                // Looking at the buffer instead of the current text folds spaces across nodes too:
                // "a " followed by " b" gives "a b". A space left at the end is trimmed by flush.
                if (!m_line.empty() && m_line.back() != ' ')
                    m_line += ' ';
            } else {
                m_line += *c;
            }
        }
    }

    // Turns the gathered line into a block, or into nothing if it holds only white space. The
    // buffer is emptied and the kind reset in both cases.
    void flush()
    {
        std::string text = trim(m_line);
        m_line.clear();
        if (!text.empty()) {
            HtmlDocument::Block block;
            block.kind = m_kind;
            block.text = std::move(text);
            block.level = m_kind == HtmlDocument::Block::Kind::Heading ? m_level : 0;
            if (m_kind == HtmlDocument::Block::Kind::Link)
                block.href = m_href;
            m_document.blocks.push_back(std::move(block));
        }
        // Link stays in force until visitLink restores the outer kind, so several blocks within
        // one link are all marked as links.
        if (m_kind != HtmlDocument::Block::Kind::Link) {
            m_kind = HtmlDocument::Block::Kind::Paragraph;
            m_level = 0;
        }
    }

    HtmlDocument& m_document;
    // The address that links are resolved against, which readHead may change.
    std::string m_baseUrl;
    std::string m_line;
    std::string m_href;
    HtmlDocument::Block::Kind m_kind = HtmlDocument::Block::Kind::Paragraph;
    int m_level = 0;
    // The number of pre elements around the current node; above zero, white space is not folded.
    int m_preformatted = 0;
};

// Lets unique_ptr release the libxml2 tree on every way out of parse.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

} // namespace

HtmlDocument HtmlDocument::parse(std::string_view html, const std::string& baseUrl)
{
    HtmlDocument document;
    // The limit of 8388608 bytes also keeps the size within the range of the int that libxml2
    // takes.
    const std::size_t size = std::min(html.size(), kMaxParsedBytes);
    if (size == 0)
        return document;
    // No network access for DTDs or entities, no messages on stderr for the many faults real
    // pages have.
    const int options = HTML_PARSE_NONET | HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    // The length is passed along, so the view needs no terminating zero. A null encoding leaves
    // libxml2 to work it out from the document.
    std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(html.data(), static_cast<int>(size), baseUrl.empty() ? nullptr : baseUrl.c_str(), nullptr, options));
    if (!doc)
        return fromPlainText(html.substr(0, size));
    BlockCollector collector(document, baseUrl);
    // A document without a root element gives null here, and the walk then does nothing.
    collector.walk(xmlDocGetRootElement(doc.get()));
    collector.finish();
    // A page without a title borrows the text of its first heading; if it has none, the title
    // stays empty.
    if (document.title.empty()) {
        auto heading = std::find_if(document.blocks.begin(), document.blocks.end(),
                                    [](const Block& block) { return block.kind == Block::Kind::Heading; });
        if (heading != document.blocks.end())
            document.title = heading->text;
    }
    return document;
}

HtmlDocument HtmlDocument::fromPlainText(std::string_view text)
{
    HtmlDocument document;
    std::size_t start = 0;
    // The `<=` allows a last round for what follows a final newline, even when that is empty.
    // Setting start to end + 1 then moves past the size and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Trimming also removes the carriage return of a CRLF line ending.
        std::string line = trim(std::string(text.substr(start, end - start)));
        if (!line.empty())
            document.blocks.push_back(Block{Block::Kind::Paragraph, std::move(line), "", 0});
        start = end + 1;
    }
    return document;
}

// Returns an absolute URL without its fragment, or an empty string if the reference cannot be
// resolved or the result has no scheme.
std::string resolveUrl(const std::string& base, const std::string& reference)
{
    xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(reference.c_str()),
                                 base.empty() ? nullptr : reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!built)
        return "";
    std::string url(reinterpret_cast<const char*>(built));
    xmlFree(built);
    // Dropping the fragment makes "page#top" and "page" the same address, and a bare "#top"
    // resolves to the base itself.
    const std::size_t hash = url.find('#');
    if (hash != std::string::npos)
        url.resize(hash);
    // Absolute means a scheme: letters, digits, + - . before the first colon.
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return "";
    // A colon further along does not count as a scheme: "a/b:c" is refused because of the slash.
    // Only the form is checked, so "mailto:" addresses pass here and isWebUrl has to tell them
    // apart.
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return "";
    }
    return url;
}

// Accepts http and https in any letter case. Only the URL's characters are lowered, so the
// prefixes must be written in lower case.
bool isWebUrl(const std::string& url)
{
    auto startsWithNoCase = [&url](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        if (url.size() <= n)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

} // namespace engine::ui
