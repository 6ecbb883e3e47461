#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "ParseEvent.h"
#include "StartTag.h"
#include "XmlParser.h"

namespace {

// One event in a short form: <name a=v/> for a start tag (its attribute list from the first node,
// {ns} after one that has a namespace; the slash when self-closing), </name>,
// T[text], W[text], C[comment], D[declaration], P[instruction], $ for the end of the document.
std::string describe(const ParseEvent& event)
{
    switch (event.getType()) {
    case ParseEventType::StartTag: {
        const auto& tag = static_cast<const StartTag&>(event);
        std::string s = std::string("<") + tag.getName();
        for (const XmlAttribute* attribute = tag.getFirstAttribute(); attribute != nullptr; attribute = attribute->next) {
            s += std::string(" ") + attribute->name + "=" + attribute->value;
            if (attribute->nameSpace != nullptr) {
                s += "{ns}";
            }
        }
        return s + (tag.isSelfClosing() ? "/>" : ">");
    }
    case ParseEventType::EndTag:
        return std::string("</") + event.getName() + ">";
    case ParseEventType::EndDocument:
        return "$";
    case ParseEventType::Text:
        return std::string("T[") + event.getText() + "]";
    case ParseEventType::Whitespace:
        return std::string("W[") + event.getText() + "]";
    case ParseEventType::Comment:
        return std::string("C[") + event.getText() + "]";
    case ParseEventType::Doctype:
        return std::string("D[") + event.getText() + "]";
    case ParseEventType::ProcessingInstruction:
        return std::string("P[") + event.getText() + "]";
    default:
        return "?";
    }
}

// Every event up to the end of the document, joined by "|"; a failure shows as !code, an event
// that has a namespace is followed by {ns} (none has: prefixes stay part of the name). With
// giveBack each event goes back to the parser once it is described, to be refilled.
std::string walk(const char* text, bool giveBack = false)
{
    XmlParser parser(text);
    std::string out;
    for (int i = 0; i < 40; ++i) {
        std::unique_ptr<ParseEvent> event = parser.read();
        out += out.empty() ? "" : "|";
        if (!event) {
            out += "!" + std::to_string(parser.getParseError());
            continue;
        }
        out += describe(*event);
        if (event->getNamespace() != nullptr) {
            out += "{ns}";
        }
        if (event->getType() == ParseEventType::EndDocument) {
            break;
        }
        if (giveBack) {
            parser.recycle(std::move(event));
        }
    }
    return out;
}

struct Case {
    const char* input;
    const char* events;
};

} // namespace

TEST(XmlParser, Events)
{
    const Case cases[] = {
        {"<a/>", "<a/>|</a>|$"},
        {"<a></a>", "<a>|</a>|$"},
        {"<a>x</a>", "<a>|T[x]|</a>|$"},
        {"<t a=\"x'y\" b='p\"q' c = \"1\" a=\"dup\">", "<t a=x'y b=p\"q c=1 a=dup>|$"},
        {"<a x=\"1\"y='2'/>", "<a x=1 y=2/>|</a>|$"},
        {"<a\r\nx='1'\r\n\ty='2'\r\n/>", "<a x=1 y=2/>|</a>|$"},
        {"<a x='<>\n'/>", "<a x=<>\n/>|</a>|$"},
        // A refilled tag's list ends where its own attributes end.
        {"<a x='1' y='2' z='3'><b w='4'/><c/></a>", "<a x=1 y=2 z=3>|<b w=4/>|</b>|<c/>|</c>|</a>|$"},
        {"<_x:y-1.2 \xc3\xa9='v'/>", "<_x:y-1.2 \xc3\xa9=v/>|</_x:y-1.2>|$"},
        {"<s:a xsi:type='t'></s:a>", "<s:a xsi:type=t>|</s:a>|$"},
        {"<a></a  >", "<a>|</a>|$"},
        {"<a></ a>", "<a>|</a>|$"},
        {"<a></b>", "<a>|</b>|$"},
        {"<a><![CDATA[]]></a>", "<a>|T[]|</a>|$"},
        {"<![CDATA[a]]b]>]]>", "T[a]]b]>]|$"},
        {"<![CDATA[   ]]>", "T[   ]|$"},
        {"<![CDATA[&amp;<x>]]>", "T[&amp;<x>]|$"},
        {"<!-- a - b -->", "C[ a - b ]|$"},
        {"<!--x--->", "C[x]|$"},
        {"<!---->", "C[]|$"},
        {"<!--a->b-->", "C[a->b]|$"},
        {"<?xml version=\"1.0\" encoding='UTF-8'?><a/>", "P[xml version=\"1.0\" encoding='UTF-8']|<a/>|</a>|$"},
        {"<!DOCTYPE a [<!ENTITY e 'x'><!ELEMENT a ANY>]><a/>",
         "D[DOCTYPE a [<!ENTITY e 'x'><!ELEMENT a ANY>]]|<a/>|</a>|$"},
        {"<a>\n\t\r\n</a>", "<a>|W[\n\t\r\n]|</a>|$"},
        {"<a>\n \t</a>", "<a>|T[\n \t]|</a>|$"},
        {"<a>\xc3\xa9</a>", "<a>|T[\xc3\xa9]|</a>|$"},
        {"<a>x</a>\n", "<a>|T[x]|</a>|!1002|$"},
        // The predefined entities and character references are decoded, in text and in values.
        {"<a>x &amp; &lt;y&gt; &quot;&apos; &#65;&#x42;&#xe9;&#x1F600;</a>",
         "<a>|T[x & <y> \"' AB\xc3\xa9\xf0\x9f\x98\x80]|</a>|$"},
        {"<a v=\"&lt;&#x41;&amp;amp;\"/>", "<a v=<A&amp;/>|</a>|$"},
        {"<a>&#10;</a>", "<a>|W[\n]|</a>|$"},
        // A run is white space when no byte of it, in any of its blocks, is 0x20 or above.
        {"<a>\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n</a>", "<a>|W[\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n]|</a>|$"},
        {"<a>\xc3\xa9\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n</a>",
         "<a>|T[\xc3\xa9\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n]|</a>|$"},
        // A reference that cannot be decoded is kept as it stands.
        {"<a>&foo; &#; &#x110000; &#0; &#xD800; & amp; &#X41; &#65</a>",
         "<a>|T[&foo; &#; &#x110000; &#0; &#xD800; & amp; &#X41; &#65]|</a>|$"},
        {"", "$"},
    };
    for (const Case& c : cases) {
        for (bool giveBack : {false, true}) {
            EXPECT_EQ(walk(c.input, giveBack), c.events) << c.input << (giveBack ? " (events given back)" : "");
        }
    }
}

// Character data is scanned in aligned blocks: runs of every length from every alignment, with
// references in the first, a middle and the last block, and the document's end inside a block.
TEST(XmlParser, TextRunsAreFoundWholeAtAnyAlignment)
{
    for (size_t shift = 0; shift < 16; ++shift) {
        for (size_t length : {1, 15, 16, 17, 40}) {
            const std::string filler(length, 'x');
            const std::string document = "<a>&lt;" + filler + "&amp;" + filler + "&gt;</a><b>" + filler + "</b>" + filler;
            const std::string stored = std::string(shift, '<') + document;
            const std::string expected = "<a>|T[<" + filler + "&" + filler + ">]|</a>|<b>|T[" + filler + "]|</b>|!1002|$";
            EXPECT_EQ(walk(stored.c_str() + shift), expected) << "shift " << shift << ", length " << length;
        }
    }
}

// The scan never reads into a page the text does not reach: each document ends at the end of a
// page that is followed by one that may not be read, with its last run starting at every byte of
// the page's last block.
TEST(XmlParser, TextRunsAtTheEndOfAPageStayInIt)
{
    const long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<char*>(mmap(nullptr, 2 * static_cast<size_t>(page), PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, static_cast<size_t>(page), PROT_NONE), 0);
    for (size_t length = 1; length <= 20; ++length) {
        const std::string filler(length, 'x');
        const struct {
            std::string document;
            std::string events;
        } cases[] = {
            {"<b>" + filler + "</b>", "<b>|T[" + filler + "]|</b>|$"},
            {"<b/>" + std::string(length, '\n'), "<b/>|</b>|!1002|$"},
        };
        for (const auto& c : cases) {
            char* at = pages + page - static_cast<long>(c.document.size()) - 1;
            std::memcpy(at, c.document.c_str(), c.document.size() + 1);
            EXPECT_EQ(walk(at), c.events) << c.document;
        }
    }
    munmap(pages, 2 * static_cast<size_t>(page));
}

TEST(XmlParser, Errors)
{
    // Each failure, then the events that follow it: parsing goes on where it stopped.
    const Case cases[] = {
        {"<1a/>", "!1000|!1002|$"},
        {"<!-x--><b/>", "!1001|T[-->]|<b/>|</b>|$"},
        {"<a", "!1002|$"},
        {"<", "!1002|$"},
        {"</", "!1002|$"},
        {"<a>text", "<a>|!1002|$"},
        {"<!--abc", "!1002|$"},
        {"<?xml", "!1002|$"},
        {"<?a?", "!1002|$"},
        {"<!DOCTYPE <x>", "!1002|$"},
        {"<a x='1", "!1002|$"},
        {"<![CDATA[x", "!1002|$"},
        {"<![CDAT[x]]><b/>", "!1003|T[[x]]>]|<b/>|</b>|$"},
        {"</a b><c/>", "!1004|T[>]|<c/>|</c>|$"},
        {"<a b c=\"1\"><d/>", "!1005|T[c=\"1\">]|<d/>|</d>|$"},
        {"<a/x><d/>", "!1007|T[x>]|<d/>|</d>|$"},
        {"<a =\"1\"><d/>", "!1008|T[\"1\">]|<d/>|</d>|$"},
        {"<a b=1><d/>", "!1010|T[1>]|<d/>|</d>|$"},
    };
    for (const Case& c : cases) {
        for (bool giveBack : {false, true}) {
            EXPECT_EQ(walk(c.input, giveBack), c.events) << c.input << (giveBack ? " (events given back)" : "");
        }
    }
}

TEST(XmlParser, PeekKeepsTheEventUntilItIsRead)
{
    XmlParser parser("<a b='1'/>");
    EXPECT_EQ(parser.getParseError(), 0);
    ParseEvent* first = parser.peek();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(parser.getParseError(), XmlParser::NoError);
    EXPECT_EQ(parser.peek(), first);
    EXPECT_STREQ(first->getAttribute("b"), "1");
    EXPECT_EQ(first->getAttribute("c"), nullptr);
    std::unique_ptr<ParseEvent> taken = parser.read();
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(parser.read()->getType(), ParseEventType::EndTag);
    // The end of the document repeats for ever and the position stays put.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parser.read()->getType(), ParseEventType::EndDocument);
    }
    EXPECT_EQ(parser.getPosition(), 10u);
}

TEST(XmlParser, NullTextIsAnEmptyDocument)
{
    XmlParser parser(nullptr);
    EXPECT_EQ(parser.read()->getType(), ParseEventType::EndDocument);
    EXPECT_EQ(parser.read()->getType(), ParseEventType::EndDocument);
}

TEST(XmlParser, AttributeListKeepsDocumentOrderAndRepeatedNames)
{
    XmlParser parser("<t a=\"x'y\" b='p\"q' xsi:type='t' a='second'><u>");
    std::unique_ptr<ParseEvent> tag = parser.read();
    const struct {
        const char* name;
        const char* value;
    } expected[] = {{"a", "x'y"}, {"b", "p\"q"}, {"xsi:type", "t"}, {"a", "second"}};
    const XmlAttribute* attribute = static_cast<StartTag&>(*tag).getFirstAttribute();
    for (const auto& e : expected) {
        ASSERT_NE(attribute, nullptr) << e.name;
        EXPECT_STREQ(attribute->name, e.name);
        EXPECT_STREQ(attribute->value, e.value);
        EXPECT_EQ(attribute->nameSpace, nullptr) << e.name;
        attribute = attribute->next;
    }
    EXPECT_EQ(attribute, nullptr);
    // The lookup gives the first of a repeated name and compares whole names, case included.
    EXPECT_STREQ(tag->getAttribute("a"), "x'y");
    EXPECT_STREQ(tag->getAttribute("xsi:type"), "t");
    EXPECT_EQ(tag->getAttribute("A"), nullptr);
    EXPECT_EQ(tag->getAttribute("type"), nullptr);
    EXPECT_EQ(tag->getAttribute("xsi:typ"), nullptr);
    // A tag without attributes has no list, also when refilled from one that had some.
    parser.recycle(std::move(tag));
    std::unique_ptr<ParseEvent> bare = parser.read();
    EXPECT_STREQ(bare->getName(), "u");
    EXPECT_EQ(static_cast<StartTag&>(*bare).getFirstAttribute(), nullptr);
    EXPECT_EQ(bare->getAttribute("a"), nullptr);
}

// Passing over text leaves every other event, and a text that runs into the end, to peek.
TEST(XmlParser, SkippingCharacterDataPassesOverWholeRunsOnly)
{
    XmlParser parser("x &amp; y<a>\n <![CDATA[c]]>z</a>tail");
    EXPECT_TRUE(parser.skipCharacterData());
    EXPECT_FALSE(parser.skipCharacterData());  // at a tag
    ASSERT_NE(parser.peek(), nullptr);
    EXPECT_STREQ(parser.peek()->getName(), "a");
    EXPECT_FALSE(parser.skipCharacterData());  // an event is waiting
    parser.recycle(parser.read());
    EXPECT_TRUE(parser.skipCharacterData());
    ASSERT_NE(parser.peek(), nullptr);
    EXPECT_STREQ(parser.read()->getText(), "c");  // CDATA is an event
    EXPECT_TRUE(parser.skipCharacterData());
    EXPECT_STREQ(parser.read()->getName(), "a");
    EXPECT_FALSE(parser.skipCharacterData());  // "tail" ends the document unclosed
    EXPECT_EQ(parser.peek(), nullptr);
    EXPECT_EQ(parser.getParseError(), XmlParser::UnexpectedEnd);
}
