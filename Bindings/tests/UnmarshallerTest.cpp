#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AbstractKXMLUnmarshaller.h"
#include "ByteArray.h"
#include "ExceptionType.h"
#include "KelotalkResponseType.h"
#include "LineupFolderType.h"
#include "LineupResponseType.h"
#include "ProtocolTestSupport.h"
#include "ReferenceType.h"
#include "SimpleResponseType.h"
#include "StringWithReferencesType.h"
#include "Unmarshaller.h"

namespace {

// Reads the text as the given type and writes it back: the canonical form of what was read.
std::string reread(const char* type, const char* text)
{
    const ProtocolTypeInfo& info = protocolType(type);
    std::unique_ptr<AbstractDataObject> object(info.read(text));
    // A failed read becomes a visible text, so it shows as a mismatch and the remaining cases
    // still run.
    return object == nullptr ? "(null)" : info.write(object.get());
}

// Gives an empty text when the file cannot be opened; the reader then returns null, which the
// caller has to check.
std::string fileText(const char* name)
{
    std::ifstream file(std::string(ZORVETTA_SOURCE_DIR "/Bindings/tests/data/") + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The reader cursor's own operations, reachable for tests.
class Cursor : public AbstractKXMLUnmarshaller {
public:
    using AbstractKXMLUnmarshaller::AbstractKXMLUnmarshaller;
    using AbstractKXMLUnmarshaller::getLongAttributeValue;
    using AbstractKXMLUnmarshaller::readBoolean;
    using AbstractKXMLUnmarshaller::readString;
    using AbstractKXMLUnmarshaller::skipToEndTag;
    std::string name() const { return std::string(currentElement().text, currentElement().length); }
};

} // namespace

TEST(Unmarshaller, IsLenient)
{
    const struct {
        const char* type;
        const char* input;
        const char* canonical;
    } cases[] = {
        // Child elements in any order; unknown elements (with nested content) and attributes skipped.
        {"ProgramType", "<p><duration>60</duration><x a='1'><name>no</name><y/></x><name>News</name><startTime>100</startTime></p>",
         "<object>\n <name>News</name>\n <startTime>100</startTime>\n <duration>60</duration></object>"},
        {"ExceptionType", "<e foo='1' errorCode='5' errorDetail='d' errorDetail='second'/>", "<object errorCode=\"5\" errorDetail=\"d\"/>"},
        // Names are compared byte for byte.
        {"ProgramType", "<p><Name>x</Name><name >y</name ></p>", "<object>\n <name>y</name></object>"},
        // A single member that occurs twice keeps the last; list items accumulate in order.
        {"ProgramType", "<p><name>a</name><name>b</name></p>", "<object>\n <name>b</name></object>"},
        {"SmsOfferType", "<o><input name='first'/><input name='last'/></o>", "<object>\n <input name=\"last\"/></object>"},
        {"ClientLogType", "<l><event name='1'/><other/><event name='2'/></l>", "<object>\n <event name=\"1\"/>\n <event name=\"2\"/></object>"},
        // Empty texts are texts, not absent.
        {"ProgramType", "<p><name/><description>\n\n</description></p>",
         "<object>\n <name></name>\n <description></description></object>"},
        // Character data keeps its white space; references are decoded, CDATA taken as it stands.
        {"ProgramType", "<p><name> a &amp; b </name><description><![CDATA[<b>&amp;</b>]]></description></p>",
         "<object>\n <name> a &amp; b </name>\n <description>&lt;b&gt;&amp;amp;&lt;/b&gt;</description></object>"},
        // Numbers as atol reads them, clamped to the member's width.
        {"ExceptionType", "<e errorCode='unbounded'/>", "<object errorCode=\"2147483647\"/>"},
        {"ExceptionType", "<e errorCode='12abc'/>", "<object errorCode=\"12\"/>"},
        {"ExceptionType", "<e errorCode=' \t-7'/>", "<object errorCode=\"-7\"/>"},
        {"ExceptionType", "<e errorCode='+5'/>", "<object errorCode=\"5\"/>"},
        {"ExceptionType", "<e errorCode='abc'/>", "<object/>"},
        {"ExceptionType", "<e errorCode='99999999999'/>", "<object errorCode=\"2147483647\"/>"},
        {"ExceptionType", "<e errorCode='-99999999999999999999999'/>", "<object errorCode=\"-2147483648\"/>"},
        {"ProgramType", "<p><startTime>  42xyz</startTime><duration>-3000000000</duration></p>",
         "<object>\n <startTime>42</startTime>\n <duration>-2147483648</duration></object>"},
        // Numbers are read after their references are decoded, and a decoded number ends where its
        // own text ends, whatever a longer text decoded before it left.
        {"ExceptionType", "<e errorCode='&#52;2'/>", "<object errorCode=\"42\"/>"},
        {"ProgramType", "<p><name>&#49;23456789</name><duration>&#57;</duration></p>",
         "<object>\n <name>123456789</name>\n <duration>9</duration></object>"},
        {"InteractionScheduleResponseType", "<r serverTimeMillis='unbounded'/>", "<object serverTimeMillis=\"9223372036854775807\"></object>"},
        {"InteractionScheduleResponseType", "<r serverTimeMillis='-99999999999999999999'/>",
         "<object serverTimeMillis=\"-9223372036854775808\"></object>"},
        {"InteractionScheduleResponseType", "<r serverTimeMillis='4294967296'/>", "<object serverTimeMillis=\"4294967296\"></object>"},
        // A bool attribute is true only as "true".
        {"LineupChannelType", "<c premium='True' onDemand='1' audioOnly='true' blackedOut='yes'/>", "<object audioOnly=\"true\"/>"},
        // Base64 split over lines decodes as on one line.
        {"IconType", "<i iconId='1'>AA\n  E\r\nC</i>", "<object iconId=\"1\">AAEC</object>"},
        // An unknown xsi:type gives the declared base; a member declared with a derived type ignores it.
        {"InteractionResponseType", "<r><offer xsi:type='bogusOfferType' id='3'><folderPath>x</folderPath></offer></r>",
         "<object>\n <offer id=\"3\"/></object>"},
        {"InteractionResponseType", "<r><offer xsi:type='smsOfferType' id='1' shortCode='55'><input name='n'/></offer></r>",
         "<object>\n <offer xsi:type=\"smsOfferType\" id=\"1\" shortCode=\"55\">\n  <input name=\"n\"/></offer></object>"},
        {"SimpleRequestType", "<r><lineupDetailRequest xsi:type='lineupRequestType' idList='5'/></r>",
         "<object>\n <lineupDetailRequest idList=\"5\"/></object>"},
        // Whatever follows the element read is left alone.
        {"ExceptionType", "<e errorCode='1'/><garbage", "<object errorCode=\"1\"/>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reread(c.type, c.input), c.canonical) << c.input;
    }
}

TEST(Unmarshaller, AnEntryPointWantsItsRoot)
{
    {
        // The declaration, comment and doctype before the root are passed over and leave no error.
        Unmarshaller unmarshaller("<?xml version='1.0'?><!-- x --><!DOCTYPE e>\n  <exception errorCode='3'/>");
        const std::unique_ptr<ExceptionType> error = unmarshaller.unmarshallException();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), 3);
        EXPECT_EQ(unmarshaller.getErrorText(), nullptr);
    }
    {
        Unmarshaller unmarshaller("<kelotalkResponse/>");
        EXPECT_EQ(unmarshaller.unmarshallException(), nullptr);
        // A wrong root gives null, and the message names the tag that was wanted, not the one
        // found.
        EXPECT_STREQ(unmarshaller.getErrorText(), "tag 'exception' not found");
    }
    {
        Unmarshaller unmarshaller("<listSubscriptionsResponse><package name='p'/></listSubscriptionsResponse>");
        EXPECT_EQ(unmarshaller.unmarshallListSubscriptionsResponse()->getPackageLength(), 1u);
    }
}

// Each child element ends one run and starts the next, even when the runs are empty, so run i
// stands before child i. An unknown element splits the text too, but its own content is dropped:
// "a<foo>z</foo>b" gives "a" and "b" with no reference. Runs made of line feeds alone count as
// empty.
TEST(Unmarshaller, MixedContentHasOneRunMoreThanChildElements)
{
    const struct {
        const char* input;
        std::vector<std::string> runs;
        std::vector<std::string> references;
    } cases[] = {
        {"<b>Text <reference name='c'/> to 5</b>", {"Text ", " to 5"}, {"c"}},
        {"<b>a<reference name='x'/><reference name='y'/></b>", {"a", "", ""}, {"x", "y"}},
        {"<b>a<foo>z</foo>b</b>", {"a", "b"}, {}},
        {"<b>\n<reference name='x'/>\n</b>", {"", ""}, {"x"}},
        {"<b/>", {""}, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<AbstractDataObject> read(protocolType("StringWithReferencesType").read(c.input));
        const auto& text = static_cast<const StringWithReferencesType&>(*read);
        // The length has to match before the loop, which indexes by the expected runs.
        ASSERT_EQ(text.getContentLength(), c.runs.size()) << c.input;
        for (unsigned i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(text.getContent(i), c.runs[i]) << c.input;
        }
        ASSERT_EQ(text.getReferenceLength(), c.references.size()) << c.input;
        for (unsigned i = 0; i < c.references.size(); ++i) {
            EXPECT_STREQ(text.getReference(i)->getName(), c.references[i].c_str()) << c.input;
        }
    }
}

TEST(Unmarshaller, CursorReadsElementTextsAndSkipsWholeElements)
{
    Cursor cursor("<r><b>True</b><b>false</b><b/><n big='unbounded'/><deep><a><b><c/></b></a></deep><after/></r>");
    ASSERT_TRUE(cursor.nextStartTag());
    for (bool expected : {true, false, false}) {
        ASSERT_TRUE(cursor.nextStartTag());
        EXPECT_EQ(cursor.readBoolean(), expected);
        cursor.skipToEndTag();
    }
    ASSERT_TRUE(cursor.nextStartTag());
    EXPECT_EQ(cursor.getLongAttributeValue("big"), 9223372036854775807LL);
    EXPECT_EQ(cursor.getLongAttributeValue("none"), 0);
    cursor.skipToEndTag();
    ASSERT_TRUE(cursor.nextStartTag());
    EXPECT_EQ(cursor.name(), "deep");
    cursor.skipToEndTag();
    ASSERT_TRUE(cursor.nextStartTag());
    EXPECT_EQ(cursor.name(), "after");
    cursor.skipToEndTag();
    EXPECT_FALSE(cursor.nextStartTag());
    EXPECT_EQ(cursor.getErrorText(), nullptr);
}

// The batch, response and lineup elements take up three levels, so of the 100 nested folders only
// MaxDepth - 3 become objects. The deeper ones are passed over and reported as a parse error, and
// reading then goes on with the channel behind them.
TEST(Unmarshaller, DeepNestingIsCutOffAsAParseError)
{
    std::string text = "<kelotalkResponse><response><lineupResponse>";
    for (int i = 0; i < 100; ++i) {
        text += "<folder id='" + std::to_string(i) + "'>";
    }
    for (int i = 0; i < 100; ++i) {
        text += "</folder>";
    }
    text += "<channel id='7'/></lineupResponse></response><sessionData>after</sessionData></kelotalkResponse>";
    Unmarshaller unmarshaller(text.c_str());
    const std::unique_ptr<KelotalkResponseType> batch = unmarshaller.unmarshallKelotalkResponse();
    ASSERT_NE(batch, nullptr);
    EXPECT_STREQ(unmarshaller.getErrorText(), "parse error");
    // What follows the cut-off part is still read.
    EXPECT_STREQ(batch->getSessionData(), "after");
    const LineupResponseType* lineup = batch->getResponse(0)->getLineupResponse();
    ASSERT_EQ(lineup->getChoicesLength(), 2u);
    // Folders and channels share one list of choices in document order, so the channel is asked
    // for at index 1, behind the folder at 0.
    EXPECT_EQ(lineup->getChannel(1)->getId(), 7);
    unsigned folders = 0;
    // Follows the first choice of each folder downwards; the innermost one kept has none and
    // answers null, which ends the loop.
    for (const LineupFolderType* folder = lineup->getFolder(0); folder != nullptr; folder = folder->getFolder(0)) {
        ++folders;
    }
    EXPECT_EQ(folders, AbstractKXMLUnmarshaller::MaxDepth - 3);
}

// Skipping has to count levels and not recurse, since one call per level would need 200000 stack
// frames. The y elements are never closed, so the document ends inside the skipped part, and the
// error code, taken from the root's attributes, must still be returned.
TEST(Unmarshaller, SkippingAnyDepthCostsNoStack)
{
    std::string text = "<exception errorCode='9'><x>";
    // The text needs a little over 600000 characters; reserving only avoids repeated regrowth.
    text.reserve(2000000);
    for (int i = 0; i < 200000; ++i) {
        text += "<y>";
    }
    text += "</exception>";
    Unmarshaller unmarshaller(text.c_str());
    const std::unique_ptr<ExceptionType> error = unmarshaller.unmarshallException();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), 9);
}

// Cuts the document after every possible byte. Without a complete root start tag there is no
// batch; from then on there must be one, holding each response whose end tag lies wholly within
// the prefix.
TEST(Unmarshaller, EveryPrefixOfAResponseKeepsWhatWasComplete)
{
    const std::string full = fileText("response.xml");
    Unmarshaller whole(full.c_str());
    const std::unique_ptr<KelotalkResponseType> expected = whole.unmarshallKelotalkResponse();
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(expected->getResponseLength(), 5u);
    ASSERT_EQ(whole.getErrorText(), nullptr);
    std::vector<size_t> responseEnds;
    for (size_t at = full.find("</response>"); at != std::string::npos; at = full.find("</response>", at + 1)) {
        // Holds the offset just behind each end tag. Entry i belongs to response i because the
        // tags appear in document order, and names such as "</lineupResponse>" do not contain the
        // searched text.
        responseEnds.push_back(at + std::strlen("</response>"));
    }
    // Marks the start of the end tag, not its end. Text that runs into the end of the document is
    // an error and not a text, so the session data counts once at least the "<" behind it is
    // present.
    const size_t sessionDataEnd = full.find("</sessionData>");
    for (size_t length = 0; length <= full.size(); ++length) {
        const std::string prefix = full.substr(0, length);
        Unmarshaller unmarshaller(prefix.c_str());
        const std::unique_ptr<KelotalkResponseType> batch = unmarshaller.unmarshallKelotalkResponse();
        // The sum is the offset just behind the root's start tag; a shorter prefix cuts that tag
        // or lacks it.
        if (length < full.find("<kelotalkResponse>") + std::strlen("<kelotalkResponse>")) {
            EXPECT_EQ(batch, nullptr) << length;
            continue;
        }
        ASSERT_NE(batch, nullptr) << length;
        if (length > sessionDataEnd) {
            EXPECT_STREQ(batch->getSessionData(), expected->getSessionData()) << length;
        }
        // The offsets ascend, so the loop can stop at the first response that is not complete.
        for (unsigned i = 0; i < responseEnds.size() && responseEnds[i] <= length; ++i) {
            std::string why;
            // Compared in Copy mode because both sides were read from XML, so neither has anything
            // the reader would drop.
            ASSERT_TRUE(protocolEqual(expected->getResponse(i), batch->getResponse(i), Compare::Copy, why))
                << "prefix of " << length << " bytes, response " << i << ": " << why;
        }
    }
}
