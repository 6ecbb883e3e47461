#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A piece of text in one style: plain, or a link to an address.
struct HtmlRun {
    std::string text;      // UTF-8, white space collapsed, entities decoded
    std::string link;      // the link's address; empty outside a link
    bool lineBreak = false; // a line break (no text)
};

// A heading or a paragraph.
struct HtmlBlock {
    int heading = 0; // 1 to 6 for a heading, 0 for a paragraph
    std::vector<HtmlRun> runs;
};

// The text of a page the pane shows: its title and its blocks of text, in order.
struct HtmlDocument {
    std::string title;
    std::vector<HtmlBlock> blocks;

    // The text of every block, blocks separated by line feeds (for looking at a page in tests).
    std::string plainText() const;
};

// Reads the headings, paragraphs, links and line breaks of a page; everything else (scripts,
// styles, images, tables as such) is left out or read as plain paragraphs. Never fails: text that
// is not HTML is read as one paragraph. No recursion; the work is linear in the text.
HtmlDocument parseHtml(std::string_view html);

} // namespace plat
