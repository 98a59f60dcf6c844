/*
 * Parses HTML into a title and a flat list of blocks, and checks how links are made into full
 * addresses. The block tests turn the list into short strings, so that a whole page can be
 * compared at once. Base address, text encoding and malformed input each have a test, and the two
 * address functions, one resolving links and one accepting web addresses, are then tested on their
 * own.
 */
#include "engine/ui/HtmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::ui;

namespace {

using Kind = HtmlDocument::Block::Kind;

// "kind|text|href" per block, for compact comparisons.
std::vector<std::string> describe(const HtmlDocument& document)
{
    std::vector<std::string> out;
    for (const HtmlDocument::Block& block : document.blocks) {
        // Kinds other than heading, list item and link are shown as a paragraph.
        const char* kind = block.kind == Kind::Heading    ? "h"
                           : block.kind == Kind::ListItem ? "li"
                           : block.kind == Kind::Link     ? "a"
                                                          : "p";
        // Level and address are added only for the kinds that use them, so other blocks carry no
        // meaningless values.
        std::string line = std::string(kind) + (block.kind == Kind::Heading ? std::to_string(block.level) : "") +
                           "|" + block.text;
        if (block.kind == Kind::Link)
            line += "|" + block.href;
        out.push_back(line);
    }
    return out;
}

TEST(HtmlDocument, ReadsTitleTextAndLinksAsABrowserWouldShowThem)
{
    const HtmlDocument document = HtmlDocument::parse(R"(<!DOCTYPE html>
<html><head><title>  Cat
  news </title><style>p { color: red }</style><script>alert("no")</script></head>
<body>
  <h2>Today</h2>
  <p>The cats   are
     <b>fishing</b> again.<br>Second line</p>
  <ul><li>Tuna</li><li>Mackerel <a href="fish/mackerel.html">more</a> soon</li></ul>
  <p>See <a href="/help?page=1#top">the help</a>.</p>
  <a href="https://example.com/"><img src="logo.png"></a>
  <div>Loose text <img src="x.png" alt="[cat]"></div>
  <pre>one
  two</pre>
  <noscript>Turn on scripts</noscript>
</body></html>)",
                                                      "http://news.example/daily/index.html");
    EXPECT_EQ(document.title, "Cat news");
    // Nesting is flattened: a link cuts the text around it, so one paragraph gives "See", the link
    // and the lone full stop. A br and a line feed inside pre each start a new block, while other
    // runs of white space shrink to one space. Style, script and noscript contents are left out. A
    // link holding only an image without alt text shows its address, but an image's alt text joins
    // the text around it. The part of an address after "#" is dropped.
    EXPECT_EQ(describe(document), (std::vector<std::string>{
                                      "h2|Today",
                                      "p|The cats are fishing again.",
                                      "p|Second line",
                                      "li|Tuna",
                                      "li|Mackerel",
                                      "a|more|http://news.example/daily/fish/mackerel.html",
                                      "li|soon",
                                      "p|See",
                                      "a|the help|http://news.example/help?page=1",
                                      "p|.",
                                      "a|https://example.com/|https://example.com/",
                                      "p|Loose text [cat]",
                                      "p|one",
                                      "p|two",
                                  }));
}

TEST(HtmlDocument, WithoutATitleTheFirstHeadingStandsInAndABaseElementMovesLinks)
{
    const HtmlDocument document = HtmlDocument::parse(
        "<head><base href='http://cdn.example/pages/'></head><h1>Help</h1><a href='next.html'>Next</a>",
        "http://news.example/index.html");
    EXPECT_EQ(document.title, "Help");
    // The heading that lent its text to the title remains a block of its own, so there are two
    // blocks.
    ASSERT_EQ(document.blocks.size(), 2u);
    // The base element wins over the page's own address, which would have led to news.example.
    EXPECT_EQ(document.blocks[1].href, "http://cdn.example/pages/next.html");
}

TEST(HtmlDocument, TextInAnotherEncodingComesOutAsUtf8)
{
    // "ねこ" in Shift_JIS, declared by the page.
    const std::string page = "<html><head><meta http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>"
                             "<title>\x82\xcb\x82\xb1</title></head><body><p>\x82\xcb\x82\xb1</p></body></html>";
    const HtmlDocument document = HtmlDocument::parse(page, "");
    // Four bytes make two characters here, and both the title and the body must be converted.
    EXPECT_EQ(document.title, "ねこ");
    ASSERT_EQ(document.blocks.size(), 1u);
    EXPECT_EQ(document.blocks[0].text, "ねこ");
}

TEST(HtmlDocument, AnythingAtAllGivesADocumentWithoutCrashing)
{
    // The loop has no expectations; getting through it is the test. The inputs include a tag cut
    // off inside an attribute and bytes that are not valid UTF-8.
    for (const char* text : {"", "just words", "<<<>>>", "<p>unclosed <b>bold <a href=", "\x01\x02\xff\xfe"}) {
        const HtmlDocument document = HtmlDocument::parse(text, "http://x.example/");
        (void)document;
    }
    // Text with no markup at all still becomes a paragraph.
    EXPECT_EQ(describe(HtmlDocument::parse("just words", "")), (std::vector<std::string>{"p|just words"}));
    // Plain text gives one paragraph per line: either kind of line ending works, blank lines
    // vanish and outer spaces are trimmed.
    EXPECT_EQ(describe(HtmlDocument::fromPlainText("first\r\n\n  second  \n")),
              (std::vector<std::string>{"p|first", "p|second"}));
}

struct UrlCase {
    const char* base;
    const char* reference;
    const char* expected;
};

TEST(HtmlDocument, LinkAddressesResolveAgainstThePage)
{
    // A relative link replaces the last part of the base path, "c.html", and ".." goes up one more
    // folder from there. A leading "/" keeps only the host, and a leading "//" keeps only the
    // scheme. A bare fragment leads back to the page itself, and a link with its own scheme
    // ignores the base. With no base, a relative link cannot be completed and gives an empty
    // string.
    const UrlCase cases[] = {
        {"http://a.example/b/c.html", "d.html", "http://a.example/b/d.html"},
        {"http://a.example/b/c.html", "../d.html", "http://a.example/d.html"},
        {"http://a.example/b/c.html", "/e?f=1", "http://a.example/e?f=1"},
        {"http://a.example/b/c.html", "//cdn.example/x.png", "http://cdn.example/x.png"},
        {"http://a.example/b/c.html", "https://other.example/#frag", "https://other.example/"},
        {"http://a.example/b/c.html", "#top", "http://a.example/b/c.html"},
        {"http://a.example/b/c.html", "mailto:cat@example.com", "mailto:cat@example.com"},
        {"", "relative.html", ""},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(resolveUrl(c.base, c.reference), c.expected) << c.base << " + " << c.reference;
}

TEST(HtmlDocument, OnlyHttpAndHttpsAreWebAddresses)
{
    EXPECT_TRUE(isWebUrl("http://a.example/"));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(isWebUrl("HTTPS://a.example/"));
    // The right scheme is not enough; something has to follow it as a host.
    EXPECT_FALSE(isWebUrl("http://"));
    EXPECT_FALSE(isWebUrl("file:///etc/passwd"));
    EXPECT_FALSE(isWebUrl("javascript:alert(1)"));
    EXPECT_FALSE(isWebUrl("ftp://a.example/"));
    EXPECT_FALSE(isWebUrl(""));
}

} // namespace
