#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <engine/ui/HtmlDocument.h>

// A page the in-game web view loads (the news pages come from the server): read into its title
// and blocks, link addresses made absolute, and a plain-text answer. Input: the page.

namespace fuzz {

namespace {

constexpr const char* kName = "web_page";
constexpr const char* kPageAddress = "http://127.0.0.1:8765/nyamori/ja/news.html?t=1798020000";

} // namespace

int webPage(const std::uint8_t* data, std::size_t size)
{
    prepareProcess();
    const std::string_view page = asText(data, size);
    const engine::ui::HtmlDocument document = engine::ui::HtmlDocument::parse(page, kPageAddress);
    for (const engine::ui::HtmlDocument::Block& block : document.blocks) {
        if (block.kind == engine::ui::HtmlDocument::Block::Kind::Heading)
            FUZZ_CHECK(kName, block.level >= 1 && block.level <= 6, "a heading level outside 1 to 6");
        if (!block.href.empty())
            (void)engine::ui::isWebUrl(block.href);
    }
    (void)engine::ui::HtmlDocument::fromPlainText(page);
    (void)engine::ui::resolveUrl(kPageAddress, std::string(page.substr(0, 256)));
    return 0;
}

std::vector<std::string> webPageSeeds()
{
    std::vector<std::string> seeds;
    for (const std::string& file : filesBelow(sourcePath("server/pages"), ".html"))
        seeds.push_back(readFile(file));
    seeds.push_back("<html><head><base href=\"https://example.com/a/\"><meta charset=\"shift_jis\"></head>"
                    "<body><h7>x</h7><a href=\"../b?c#d\">link</a><a href=\"javascript:alert(1)\">js</a>"
                    "<pre>  keep\n  this</pre><ul><li>one<li>two</ul><script>x()</script></body></html>");
    return seeds;
}

} // namespace fuzz
