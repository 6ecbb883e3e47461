/*
 * Reduces HTML to a flat list of blocks made of text runs, each run with an optional link, plus a
 * title. parseHtml walks the markup once, and hands text and tags to a Builder, which folds white
 * space, decodes entities and opens or closes blocks. Nesting is not kept: a new block ends the
 * one before it. Malformed markup raises no error but is taken as text or skipped.
 */
#include "plat/HtmlDocument.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace plat {

namespace {

// Works byte by byte, so the result has the same length as its input. attribute and parseHtml
// depend on that: they search the lower-case copy and cut from the original at the same offsets.
std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void appendUtf8(std::string& out, uint32_t code)
{
    // Zero, surrogates and values past the Unicode range become U+FFFD, the replacement character,
    // so the output stays valid UTF-8.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Example: 0x2026 becomes the bytes E2 80 A6.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

struct NamedEntity {
    std::string_view name;
    uint32_t code;
};
// Names are matched with their case, so "&AMP;" stays as written. nbsp yields an ordinary space,
// which Builder::text then folds together with its neighbours.
constexpr std::array<NamedEntity, 9> namedEntities{{
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
    {"nbsp", ' '}, {"copy", 0xA9}, {"reg", 0xAE}, {"hellip", 0x2026},
}};

// Decodes the entity at text[at] ('&'); on success appends it and returns the length consumed,
// else 0 (the '&' then stands for itself).
size_t decodeEntity(std::string_view text, size_t at, std::string& out)
{
    size_t semicolon = text.find(';', at + 1);
    // At most nine characters may stand between "&" and ";", so a lone ampersand in running text
    // does not swallow a distant semicolon.
    if (semicolon == std::string_view::npos || semicolon - at > 10)
        return 0;
    std::string_view body = text.substr(at + 1, semicolon - at - 1);
    if (body.size() >= 2 && body[0] == '#') {
        bool hex = body[1] == 'x' || body[1] == 'X';
        std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        uint32_t code = 0;
        for (char c : digits) {
            int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : hex && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                               : -1;
            if (value < 0)
                return 0;
            // Capped just past the last valid code point, so long digit strings cannot overflow
            // and end up as U+FFFD in appendUtf8.
            code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(value), 0x110000);
        }
        appendUtf8(out, code);
        return semicolon - at + 1;
    }
    for (const NamedEntity& entity : namedEntities)
        if (entity.name == body) {
            appendUtf8(out, entity.code);
            return semicolon - at + 1;
        }
    return 0;
}

std::string decodeEntities(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&')
            if (size_t used = decodeEntity(text, i, out)) {
                // The loop adds the last step itself: "&lt;" uses 4 characters, so i moves 3 here.
                // Decoded output is not scanned again, so "&amp;lt;" gives the text "&lt;".
                i += used - 1;
                continue;
            }
        out += text[i];
    }
    return out;
}

// One tag: its lower-case name, whether it closes, and its href when it has one.
struct Tag {
    std::string name;
    bool closing = false;
    std::string href;
};

// The value of one attribute inside a tag's text, or empty.
std::string attribute(std::string_view inside, std::string_view wanted)
{
    std::string text = lower(inside);
    size_t at = 0;
    while ((at = text.find(wanted, at)) != std::string::npos) {
        // The name must begin the text or follow white space, so "data-href" is not taken for
        // "href". The check for "=" below rules out longer names such as "hreflang".
        bool startsName = at == 0 || isSpace(text[at - 1]);
        size_t i = at + wanted.size();
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (!startsName || i >= text.size() || text[i] != '=') {
            at += wanted.size();
            continue;
        }
        ++i;
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i >= text.size())
            return {};
        // Without a quote the value runs to the next white space; a quote that is never closed
        // takes the rest of the tag. HREF="A.htm?x=1&amp;y=2" yields A.htm?x=1&y=2, its case kept.
        char quote = text[i] == '"' || text[i] == '\'' ? text[i] : 0;
        size_t begin = quote ? i + 1 : i;
        size_t end = begin;
        while (end < inside.size() && (quote ? inside[end] != quote : !isSpace(inside[end])))
            ++end;
        return decodeEntities(inside.substr(begin, end - begin));
    }
    return {};
}

Tag readTag(std::string_view inside)
{
    Tag tag;
    size_t i = 0;
    if (i < inside.size() && inside[i] == '/') {
        tag.closing = true;
        ++i;
    }
    size_t begin = i;
    // Stops at the first character that is no letter or digit, so "br/" reads as "br". A doctype
    // gets an empty name, which parseHtml matches with nothing and so ignores.
    while (i < inside.size() && (std::isalnum(static_cast<unsigned char>(inside[i])) != 0))
        ++i;
    tag.name = lower(inside.substr(begin, i - begin));
    if (tag.name == "a" && !tag.closing)
        tag.href = attribute(inside.substr(i), "href");
    return tag;
}

bool isBlockTag(const std::string& name)
{
    static constexpr std::array<std::string_view, 24> blocks{
        "p", "div", "li", "ul", "ol", "dl", "dt", "dd", "tr", "table", "blockquote", "pre",
        "section", "article", "header", "footer", "nav", "main", "aside", "form", "hr", "body", "html", "center"};
    return std::find(blocks.begin(), blocks.end(), name) != blocks.end();
}

int headingLevel(const std::string& name)
{
    // "h3" gives 3, while "hr" gives 0 and is left to isBlockTag.
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6' ? name[1] - '0' : 0;
}

// Collects runs into blocks as the page is read.
class Builder {
public:
    // White space is only noted, then written as one space before the next visible character,
    // unless a line is just starting. " a \n b " gives "a b" with a space still pending, which
    // joins it to later text or is dropped at the end of the block.
    void text(std::string_view raw)
    {
        std::string decoded = decodeEntities(raw);
        for (char c : decoded) {
            if (isSpace(c)) {
                pendingSpace = true;
                continue;
            }
            if (pendingSpace && !atLineStart())
                append(" ");
            pendingSpace = false;
            append(std::string_view(&c, 1));
        }
    }
    void lineBreak()
    {
        current().runs.push_back({{}, {}, true});
        pendingSpace = false;
    }
    // Blocks never nest: "<div>a<p>b</p>c</div>" gives three, the last opened by current() when c
    // arrives.
    void startBlock(int heading)
    {
        endBlock();
        open = true;
        document.blocks.push_back({heading, {}});
    }
    void endBlock()
    {
        // Drops a block that received nothing, so "<div><p>x" leaves one. The open check comes
        // first, since otherwise back() could be a finished block or the list could be empty.
        if (open && document.blocks.back().runs.empty())
            document.blocks.pop_back();
        open = false;
        pendingSpace = false;
    }
    void setLink(std::string href)
    {
        // The space before a link belongs to the text before it.
        if (pendingSpace && !atLineStart())
            append(" ");
        pendingSpace = false;
        // The link stays in force across block borders until the next setLink, so a link around
        // several paragraphs marks the text in each.
        link = std::move(href);
    }
    HtmlDocument finish()
    {
        endBlock();
        // Moves the result out, so the builder is not to be used afterwards.
        return std::move(document);
    }

    HtmlDocument document;

private:
    HtmlBlock& current()
    {
        // Text or a break outside any block gets a plain one of its own.
        if (!open)
            startBlock(0);
        return document.blocks.back();
    }
    bool atLineStart()
    {
        return !open || document.blocks.back().runs.empty() || document.blocks.back().runs.back().lineBreak;
    }
    void append(std::string_view piece)
    {
        HtmlBlock& block = current();
        // Neighbouring text with the same link grows one run; a line break or another link starts
        // a new one.
        if (block.runs.empty() || block.runs.back().lineBreak || block.runs.back().link != link)
            block.runs.push_back({{}, link, false});
        block.runs.back().text += piece;
    }

    bool open = false;
    bool pendingSpace = false;
    std::string link;
};

// The index just past the closing tag of name (as "</name"), or the end of the text.
size_t skipPast(std::string_view html, std::string_view lowered, size_t from, const std::string& name)
{
    // Searches the lower-case copy from the given offset, so "</SCRIPT>" is found too. A missing
    // end makes the caller skip all the rest.
    size_t at = lowered.find("</" + name, from);
    if (at == std::string_view::npos)
        return html.size();
    size_t close = html.find('>', at);
    return close == std::string_view::npos ? html.size() : close + 1;
}

} // namespace

std::string HtmlDocument::plainText() const
{
    std::string out;
    for (const HtmlBlock& block : blocks) {
        // A newline goes between blocks, and none before the first text.
        if (!out.empty())
            out += '\n';
        for (const HtmlRun& run : block.runs)
            out += run.lineBreak ? "\n" : run.text;
    }
    return out;
}

HtmlDocument parseHtml(std::string_view html)
{
    std::string lowered = lower(html);
    Builder builder;
    size_t i = 0;
    while (i < html.size()) {
        size_t open = html.find('<', i);
        if (open == std::string_view::npos)
            open = html.size();
        if (open > i)
            builder.text(html.substr(i, open - i));
        if (open >= html.size())
            break;
        if (lowered.compare(open, 4, "<!--") == 0) {
            size_t end = lowered.find("-->", open + 4);
            // A comment that is never closed hides the remainder of the page.
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        size_t close = html.find('>', open);
        // With no ">" left, the "<" and everything after it are kept as text.
        if (close == std::string_view::npos) {
            builder.text(html.substr(open));
            break;
        }
        Tag tag = readTag(html.substr(open + 1, close - open - 1));
        i = close + 1;
        if (tag.closing) {
            if (tag.name == "a")
                builder.setLink({});
            else if (headingLevel(tag.name) || isBlockTag(tag.name))
                builder.endBlock();
            continue;
        }
        // The contents are skipped unread, as a script may hold "<" characters that are not tags.
        if (tag.name == "script" || tag.name == "style") {
            i = skipPast(html, lowered, i, tag.name);
        } else if (tag.name == "title") {
            size_t end = skipPast(html, lowered, i, "title");
            size_t textEnd = lowered.rfind("</", end);
            // A builder of its own decodes and folds the title without adding it to the page's
            // blocks.
            Builder title;
            title.text(html.substr(i, (textEnd == std::string::npos || textEnd < i ? end : textEnd) - i));
            builder.document.title = title.finish().plainText();
            i = end;
        } else if (int level = headingLevel(tag.name)) {
            builder.startBlock(level);
        } else if (tag.name == "br") {
            builder.lineBreak();
        } else if (tag.name == "a") {
            builder.setLink(tag.href);
        } else if (isBlockTag(tag.name)) {
            builder.startBlock(0);
            if (tag.name == "li")
                builder.text("\xE2\x80\xA2 ");
        }
    }
    return builder.finish();
}

} // namespace plat
