/*
 * Feeds literal markup to the HTML parser and checks the blocks, runs, links and plain text that
 * come back. The first test looks at the structure of one page in detail, two go through tables of
 * markup and expected result, and one gives the parser markup that breaks off or makes no sense.
 * The tests share no state.
 */
#include "plat/HtmlDocument.h"

#include <gtest/gtest.h>

namespace {

using plat::HtmlBlock;
using plat::parseHtml;

TEST(HtmlDocumentTest, HeadingsParagraphsLinksAndBreaks)
{
    auto page = parseHtml("<html><head><title>The  Guide</title><style>p { color: red }</style></head>"
                          "<body><h1>Tonight</h1><p>News at <a href=\"news.html\">eight</a>, then\n  film."
                          "<br>Late show</p><h3>More</h3>Loose text</body></html>");
    EXPECT_EQ(page.title, "The Guide");
    ASSERT_EQ(page.blocks.size(), 4u);
    EXPECT_EQ(page.blocks[0].heading, 1);
    EXPECT_EQ(page.blocks[1].heading, 0);
    EXPECT_EQ(page.blocks[2].heading, 3);
    EXPECT_EQ(page.blocks[3].heading, 0);
    const HtmlBlock& paragraph = page.blocks[1];
    // Five runs: the text before the link, the link, the text after it, the break and the text
    // after the break. The newline and two spaces after "then" shrink to one space in runs[2].
    ASSERT_EQ(paragraph.runs.size(), 5u);
    EXPECT_EQ(paragraph.runs[0].text, "News at ");
    EXPECT_EQ(paragraph.runs[1].text, "eight");
    EXPECT_EQ(paragraph.runs[1].link, "news.html");
    EXPECT_EQ(paragraph.runs[2].text, ", then film.");
    EXPECT_TRUE(paragraph.runs[3].lineBreak);
    EXPECT_EQ(paragraph.runs[4].text, "Late show");
    EXPECT_EQ(page.plainText(), "Tonight\nNews at eight, then film.\nLate show\nMore\nLoose text");
}

TEST(HtmlDocumentTest, TextIsDecodedAndWhiteSpaceCollapsed)
{
    struct Case {
        const char* html;
        const char* text;
    };
    // Non-ASCII results are written as UTF-8 bytes: &#233; becomes C3 A9. An unknown name or a
    // malformed number stays as it was typed, while &#99999999; is well formed but beyond the last
    // code point, 0x10FFFF, and becomes the replacement character EF BF BD.
    const Case cases[] = {
        {"a &amp; b &lt;c&gt; &quot;d&quot; &#65;&#x42;", "a & b <c> \"d\" AB"},
        {"caf&#233; &copy;", "caf\xC3\xA9 \xC2\xA9"},
        {"&unknown; & &; &#xZZ; &#99999999;", "&unknown; & &; &#xZZ; \xEF\xBF\xBD"},
        {"  lots \t of\n\n space  ", "lots of space"},
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"<ul><li>first<li>second</ul>", "\xE2\x80\xA2 first\n\xE2\x80\xA2 second"},
        {"x<script>document.write('<p>no</p>')</script>y<!-- <h1>gone</h1> -->z", "xyz"},
        {"<P>Upper</P><BR/>case", "Upper\n\ncase"},
        {"no html at all", "no html at all"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseHtml(c.html).plainText(), c.text) << c.html;
}

TEST(HtmlDocumentTest, BrokenMarkupNeverFails)
{
    const char* broken[] = {"<", "<a href=", "<a href='x", "text <b", "<!-- open", "<script>never closed",
                            "</p></p></h1>", "<title>no end", "&#", "<h7>not a heading</h7>"};
    for (const char* html : broken) {
        auto page = parseHtml(html);
        // A page may come back without blocks, but a block that exists must hold at least one run.
        for (const HtmlBlock& block : page.blocks)
            EXPECT_FALSE(block.runs.empty()) << html;
    }
    EXPECT_EQ(parseHtml("<a href='x").plainText(), "<a href='x") << "an unfinished tag stays text";
    EXPECT_EQ(parseHtml("text <b").plainText(), "text <b");
    // The text still makes a block, otherwise at(0) throws, but h7 gives it no heading level.
    EXPECT_EQ(parseHtml("<h7>not a heading</h7>").blocks.at(0).heading, 0);
}

TEST(HtmlDocumentTest, LinkAddressesComeFromTheHrefAttribute)
{
    struct Case {
        const char* html;
        const char* link;
    };
    // Covers quoted and bare values, entities inside an address, upper case, and data-href, which
    // must not be taken for href. An anchor without href still gives a run, with an empty link.
    const Case cases[] = {
        {"<a href=\"a.html\">x</a>", "a.html"},
        {"<a class=x href='b.html?q=1&amp;r=2'>x</a>", "b.html?q=1&r=2"},
        {"<A HREF=c.html target=_top>x</A>", "c.html"},
        {"<a data-href=\"no\" href=\"d.html\">x</a>", "d.html"},
        {"<a name=top>x</a>", ""},
    };
    for (const Case& c : cases) {
        auto page = parseHtml(c.html);
        ASSERT_EQ(page.blocks.size(), 1u) << c.html;
        EXPECT_EQ(page.blocks[0].runs.at(0).link, c.link) << c.html;
    }
}

} // namespace
