/*
 * Builds protocol objects, turns them into XML and compares the result with an exact expected
 * text, so a change in attribute order, spacing or escaping shows up. Some tests drive a
 * Marshaller over a CountingWriter; others go by type name through protocolType, whose entry can
 * also make, fill and read objects. For exact memory positions and deep nesting, Steps calls the
 * writing steps directly, and throughBothWriters runs them over two kinds of writer. The lineup
 * and family tests also read the XML back, and one test looks at setters alone. The tests share no
 * objects, only the helpers at the top.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <memory>
#include <string>

#include "BookmarkType.h"
#include "BreakTimerConfigRequestType.h"
#include "ByteArray.h"
#include "ByteArrayWriter.h"
#include "CallToActionType.h"
#include "ChannelPackageMapType.h"
#include "ClientLogType.h"
#include "ExceptionType.h"
#include "GuideOfferType.h"
#include "IconResponseType.h"
#include "IconType.h"
#include "InteractionResponseType.h"
#include "InteractionScheduleResponseType.h"
#include "InteractionScheduleType.h"
#include "LineupChannelType.h"
#include "LineupDetailRequestType.h"
#include "LineupDetailType.h"
#include "LineupFolderType.h"
#include "LineupResponseType.h"
#include "LogEventType.h"
#include "Marshaller.h"
#include "MerchandiseItemType.h"
#include "MerchandiseOfferType.h"
#include "OfferType.h"
#include "ProtocolTestSupport.h"
#include "ReferenceType.h"
#include "ScheduledEventType.h"
#include "SimpleRequestType.h"
#include "SmsOfferType.h"
#include "StringWithReferencesType.h"
#include "Writer.h"
#include "AbstractMarshaller.h"

namespace {

// Collects whatever reaches the writer in one string and counts the flushes. The string is never
// cleared, so a test that marshals several objects through one instance has to expect their texts
// joined together with nothing in between.
class CountingWriter : public Writer {
public:
    void write(char c) override { text.push_back(c); }
    void write(const char* t) override { text += t; }
    void flush() override { ++flushes; }
    std::string text;
    int flushes = 0;
};

// The reference the tests compare with: it works one character at a time, independently of how the
// marshaller scans. An apostrophe passes through unchanged, and an ampersand is escaped even where
// it already begins an entity, so "&amp;" becomes "&amp;amp;".
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The writer's own steps, to write texts from memory the test places and nest deeper than any
// protocol type does.
class Steps : public AbstractMarshaller {
public:
    explicit Steps(Writer* writer) : AbstractMarshaller(writer) {}
    void open(XmlName name) { appendStartTag(name); }
    void close(XmlName name) { appendEndTag(name); }
    void text(const char* text) { appendString(text); }
    // Has to come after the last step and before the output is looked at, since text may still be
    // waiting to be handed to the writer.
    void end() { flush(); }
};

// What the steps wrote, through a writer that lends its storage and through one that does not.
std::pair<std::string, std::string> throughBothWriters(const std::function<void(Steps&)>& steps)
{
    // The steps run twice, once for each writer, so a callable passed in must produce the same
    // calls each time and keep no state between runs.
    ByteArrayWriter lending;
    Steps first(&lending);
    steps(first);
    first.end();
    CountingWriter plain;
    Steps second(&plain);
    steps(second);
    second.end();
    // The length is passed explicitly, so the lent bytes need no NUL at their end. A null pointer
    // from getBytes is replaced by an empty literal before the string is built.
    return {std::string(lending.getBytes() == nullptr ? "" : lending.getBytes(), lending.getLength()), plain.text};
}

// The type name picks the table entry and has to match the object's real type. Written this way
// the root element is called "object" whatever the type is, as the expected texts below show.
std::string write(const char* type, const AbstractDataObject* object)
{
    return protocolType(type).write(object);
}

// Builds a text from runs and references in two separate lists; the writer later weaves them
// together, run first, then reference. The result is a bare pointer that the caller must hand on,
// here to setBody.
StringWithReferencesType* mixed(std::initializer_list<const char*> runs, std::initializer_list<const char*> references)
{
    auto* text = new StringWithReferencesType();
    for (const char* run : runs) {
        text->addContent(run);
    }
    for (const char* name : references) {
        auto* reference = new ReferenceType();
        reference->setName(name);
        text->addReference(reference);
    }
    return text;
}

} // namespace

TEST(Marshaller, ANullRootWritesNothingButFlushes)
{
    CountingWriter writer;
    Marshaller marshaller(&writer);
    marshaller.marshallException(nullptr);
    marshaller.marshallKelotalkRequest(nullptr);
    EXPECT_EQ(writer.text, "");
    // One flush for each of the two calls: a null root skips the writing but not the flush.
    EXPECT_EQ(writer.flushes, 2);
}

TEST(Marshaller, AbsentValuesAreLeftOutAndOthersWrittenAsTheyAre)
{
    CountingWriter writer;
    Marshaller marshaller(&writer);
    ExceptionType error;
    // An empty string is a value and is written as errorDetail="", while a null pointer means
    // absent. The error code has not been set yet, so it is left out of the first element.
    error.setErrorDetail("");
    marshaller.marshallException(&error);
    // The lowest 32-bit int, written as a subtraction because 2147483648 itself does not fit an
    // int. Its magnitude has no positive counterpart in that type, so code that simply negates
    // before taking digits would fail here.
    error.setErrorCode(-2147483647 - 1);
    error.setErrorDetail("<a href=\"x\">&amp;</a> 'q'");
    marshaller.marshallException(&error);
    // Zero counts as absent for this attribute, so together with the null detail the third element
    // comes out with no attributes at all.
    error.setErrorCode(0);
    error.setErrorDetail(nullptr);
    marshaller.marshallException(&error);
    EXPECT_EQ(writer.text,
              "<exception errorDetail=\"\"/>"
              "<exception errorCode=\"-2147483648\" errorDetail=\"&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt; 'q'\"/>"
              "<exception/>");

    InteractionScheduleResponseType schedule;
    // This is 2 to the power of 32, just past what 32 bits hold: cut down to an int it would
    // become 0. The second value is the lowest 64-bit number, again formed by subtraction.
    schedule.setServerTimeMillis(4294967296LL);
    // This type is written with separate start and end tags even when it has no children, unlike
    // the exception and the channel, which close themselves.
    EXPECT_EQ(write("InteractionScheduleResponseType", &schedule), "<object serverTimeMillis=\"4294967296\"></object>");
    schedule.setServerTimeMillis(-9223372036854775807LL - 1);
    EXPECT_EQ(write("InteractionScheduleResponseType", &schedule),
              "<object serverTimeMillis=\"-9223372036854775808\"></object>");

    LineupChannelType channel;
    channel.setId(5);
    channel.setPremium(true);
    // A false flag is left out just like one never set, so only premium appears in the expected
    // text.
    channel.setOnDemand(false);
    EXPECT_EQ(write("LineupChannelType", &channel), "<object id=\"5\" premium=\"true\"/>");
}

// Texts are scanned for the bytes to escape in blocks of sixteen: each special byte at every
// place of a text long enough to span several blocks, and numbers of every digit count.
TEST(Marshaller, EscapesAndNumbersAreWrittenWhereverTheyFall)
{
    CountingWriter writer;
    Marshaller marshaller(&writer);
    ExceptionType error;
    std::string expected;
    for (char special : {'&', '<', '>', '"'}) {
        for (size_t at = 0; at < 40; ++at) {
            std::string text(40, 'x');
            text[at] = special;
            // A second special byte is placed at the mirrored position. The two never meet,
            // because at and 39 - at add up to an odd number: for at = 0 they are bytes 0 and 39,
            // for at = 19 they are 19 and 20. Forty bytes make two full blocks of sixteen and a
            // remainder of eight.
            text[39 - at] = '"';
            error.setErrorDetail(text.c_str());
            marshaller.marshallException(&error);
            expected += "<exception errorDetail=\"" + escaped(text) + "\"/>";
        }
    }
    // Clears the last text, so that the elements from here on carry the code alone.
    error.setErrorDetail(nullptr);
    // Each round appends a digit and flips the sign: 7, -72, 723, -7234 and so on. The tenth
    // value, -7234567890, needs the wider type; narrowed to a 32-bit int it wraps to 1355366702,
    // which still has ten digits. The expected text is made from the narrowed code, so both sides
    // use the same number.
    long long value = 7;
    for (int digits = 1; digits <= 10; ++digits, value = value * 10 + digits % 10) {
        const int code = static_cast<int>(digits % 2 == 0 ? -value : value);
        error.setErrorCode(code);
        marshaller.marshallException(&error);
        expected += "<exception errorCode=\"" + std::to_string(code) + "\"/>";
    }
    EXPECT_EQ(writer.text, expected);
}

// Texts are read sixteen bytes at a time: a text that runs from one page into the next, and one
// that ends just before a page that may not be read, are written like any other.
TEST(Marshaller, TextsAtAPageEndAreWrittenWithoutReadingPastIt)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Three pages in a row: text may lie in the first two, and the third is closed to reading
    // below. A scan that strays past the second page then crashes the test instead of passing
    // unnoticed.
    void* mapped = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const second = static_cast<char*>(mapped) + page;
    ASSERT_EQ(mprotect(second + page, page, PROT_NONE), 0);
    static constexpr char pattern[] = "ab&c<d>e\"fghijklmnopqrstuvw";
    // Where the NUL falls: past the page end, in the page after it, or on the last byte before the
    // page that may not be read.
    const std::pair<char*, size_t> places[] = {{second, 9}, {second, 23}, {second + page, 0}};
    for (const auto& [pageEnd, past] : places) {
        for (size_t length = 0; length < 48; ++length) {
            // Puts the NUL at pageEnd - 1 + past, whatever the length. With past = 9 and length =
            // 20 the text starts 12 bytes before the page boundary, and its last 8 bytes and the
            // NUL lie after it. With past = 0 the NUL takes the final byte of the page. The
            // longest text reaches 39 bytes back from the boundary, well inside the first page.
            char* const text = pageEnd - 1 - length + past;
            for (size_t i = 0; i < length; ++i) {
                // Adding the length shifts the pattern by one for each new length, so the special
                // characters move relative to the blocks: length 1 starts at 'b', length 2 at '&'.
                // Subtracting 1 from the size keeps the pattern's own NUL out, which would end the
                // text early.
                text[i] = pattern[(i + length) % (sizeof pattern - 1)];
            }
            text[length] = '\0';
            // The lending writer is checked against the reference and the plain one against the
            // lending one, so a failure tells whether the escaping is wrong or the two paths
            // differ.
            const auto [lent, plain] = throughBothWriters([&](Steps& steps) { steps.text(text); });
            EXPECT_EQ(lent, escaped(text)) << length << " bytes, " << past << " past the page end";
            EXPECT_EQ(plain, lent) << length << " bytes, " << past << " past the page end";
        }
    }
    munmap(mapped, 3 * page);
}

// Deeper than one copy of indentation holds, and a text larger than the writer's buffer, so that
// the room runs out and is taken anew at every kind of step, alike whether the writer lends it.
TEST(Marshaller, DeepNestingAndLongTextsAreWrittenAcrossEveryRefill)
{
    constexpr int levels = 70;
    std::string large;
    for (int i = 0; large.size() < 100000; ++i) {
        // Every third run holds characters to escape and the two between hold none, so the scan
        // meets both long clean stretches and dense escapes. The run number makes a lost or
        // repeated piece visible in the comparison.
        large += "run " + std::to_string(i) + (i % 3 == 0 ? " & <more> \"quoted\" " : " plain text, long enough to span blocks ");
    }
    std::string expected;
    for (int level = 0; level < levels; ++level) {
        // The outermost tag starts the output with no line feed; a tag at level 3 is preceded by a
        // line feed and three spaces. This holds here although text was written just before the
        // tag.
        expected += (level == 0 ? "" : "\n" + std::string(static_cast<size_t>(level), ' ')) + "<level>a&amp;b";
    }
    expected += escaped(large);
    for (int level = 0; level < levels; ++level) {
        // End tags follow one another directly, with no line feed or indentation.
        expected += "</level>";
    }
    const auto [lent, plain] = throughBothWriters([&](Steps& steps) {
        for (int level = 0; level < levels; ++level) {
            steps.open("level");
            steps.text("a&b");
        }
        steps.text(large.c_str());
        for (int level = 0; level < levels; ++level) {
            steps.close("level");
        }
    });
    EXPECT_EQ(lent, expected);
    EXPECT_EQ(plain, expected);
}

TEST(Marshaller, ChildrenAreIndentedOneSpacePerLevel)
{
    ClientLogType log;
    EXPECT_EQ(write("ClientLogType", &log), "<object></object>");
    log.addEvent(new LogEventType());
    // A null entry is accepted and leaves no trace in the output: three additions give two event
    // elements.
    log.addEvent(nullptr);
    log.addEvent(new LogEventType());
    // A child starts on its own line, but the parent's end tag follows the last child directly.
    EXPECT_EQ(write("ClientLogType", &log), "<object>\n <event/>\n <event/></object>");

    // A single child held by a setter is indented in the same way as the members of a list.
    SimpleRequestType request;
    request.setBreakTimerConfigRequest(new BreakTimerConfigRequestType());
    EXPECT_EQ(write("SimpleRequestType", &request), "<object>\n <breakTimerConfigRequest/></object>");
}

TEST(Marshaller, ALineupWritesAttributesThenItsOwnListsThenItsEntries)
{
    LineupResponseType lineup;
    lineup.setId(1);
    lineup.setNoChildren(true);
    lineup.setServerTime(1700000000);
    // Channels and folders are added alternately to show that their mutual order is kept. The
    // bookmark, package map and detail are added last, yet are written before them.
    auto* first = new LineupChannelType();
    first->setId(10);
    lineup.addChannel(first);
    auto* folder = new LineupFolderType();
    folder->setId(20);
    lineup.addFolder(folder);
    auto* second = new LineupChannelType();
    second->setId(11);
    lineup.addChannel(second);
    lineup.addBookmark(new BookmarkType());
    lineup.addChannelPackageMap(new ChannelPackageMapType());
    lineup.addDetail(new LineupDetailType());
    const std::string xml = write("LineupResponseType", &lineup);
    EXPECT_EQ(xml,
              "<object id=\"1\" noChildren=\"true\" serverTime=\"1700000000\">\n"
              " <bookmark/>\n <channelPackageMap/>\n <detail></detail>\n"
              " <channel id=\"10\"/>\n <folder id=\"20\"></folder>\n <channel id=\"11\"/></object>");
    std::unique_ptr<AbstractDataObject> read(protocolType("LineupResponseType").read(xml.c_str()));
    const auto& back = static_cast<const LineupResponseType&>(*read);
    // Channels and folders share one list of choices. The type at an index is 1 for a channel, 2
    // for a folder and 0 past the end.
    ASSERT_EQ(back.getChoicesLength(), 3u);
    EXPECT_EQ(back.getChoiceType(0), 1u);
    EXPECT_EQ(back.getChoiceType(1), 2u);
    EXPECT_EQ(back.getChoiceType(2), 1u);
    EXPECT_EQ(back.getChoiceType(3), 0u);
    // The index counts in the shared list, not among the channels alone, so the second channel is
    // at 2. Asking for a channel where a folder stands, the reverse, or going past the end gives
    // null.
    EXPECT_EQ(back.getChannel(2)->getId(), 11);
    EXPECT_EQ(back.getFolder(1)->getId(), 20);
    EXPECT_EQ(back.getChannel(1), nullptr);
    EXPECT_EQ(back.getFolder(0), nullptr);
    EXPECT_EQ(back.getChannel(3), nullptr);
}

TEST(Marshaller, MixedContentGetsNoLineFeedOrSpace)
{
    const struct {
        // A function rather than a ready object, so the text is built only when its case runs and
        // is then handed to that case's offer.
        std::function<StringWithReferencesType*()> make;
        const char* body;
    } cases[] = {
        {[] { return mixed({"Text ", " to 555"}, {"code"}); }, "<body>Text <reference name=\"code\"/> to 555</body>"},
        {[] { return mixed({"a"}, {"x", "y"}); }, "<body>a<reference name=\"x\"/><reference name=\"y\"/></body>"},
        {[] { return mixed({"a", "b", "c"}, {}); }, "<body>abc</body>"},
        {[] { return mixed({}, {}); }, "<body></body>"},
        {[] { return mixed({"1 < 2 & \"3\""}, {}); }, "<body>1 &lt; 2 &amp; &quot;3&quot;</body>"},
    };
    for (const auto& c : cases) {
        SmsOfferType offer;
        offer.setBody(c.make());
        // The body element itself is still placed on its own line with one space; the rule against
        // added whitespace applies to what is inside it. Runs and references alternate, and
        // whichever list is longer supplies the rest: one run and two references give a, x, y.
        EXPECT_EQ(write("SmsOfferType", &offer), std::string("<object>\n ") + c.body + "</object>");
    }
}

TEST(Marshaller, Base64ContentHoldsLineFeedsButNoIndentation)
{
    IconType icon;
    icon.setIconId(3);
    EXPECT_EQ(write("IconType", &icon), "<object iconId=\"3\"></object>");
    // A byte array with no bytes is written exactly like a missing one.
    icon.setContent(new ByteArray());
    EXPECT_EQ(write("IconType", &icon), "<object iconId=\"3\"></object>");
    std::string bytes(60, 'A');
    icon.setContent(new ByteArray(bytes.data(), static_cast<unsigned>(bytes.size())));
    IconResponseType icons;
    // The list gets a copy of the icon, so the expected text also depends on the copy carrying the
    // bytes and the id.
    icons.addIcon(new IconType(icon));
    // 60 bytes: a line of 76 characters for the first 57, a line feed, then the last 3.
    std::string base64;
    // Three bytes of 'A' encode to "QUFB", so 19 groups cover the first 57 bytes. Sixty bytes
    // divide evenly into 20 groups, hence no padding at the end.
    for (int i = 0; i < 19; ++i) {
        base64 += "QUFB";
    }
    base64 += "\nQUFB";
    EXPECT_EQ(write("IconResponseType", &icons), "<object>\n <icon iconId=\"3\">" + base64 + "</icon></object>");
}

TEST(Marshaller, ChildSettersReplaceWhatTheyHeld)
{
    SmsOfferType offer;
    auto* body = mixed({"one"}, {});
    offer.setBody(body);
    // Setting the pointer already held must not free it, or the following getter would return a
    // dangling object.
    offer.setBody(body);
    EXPECT_EQ(offer.getBody(), body);
    offer.setBody(mixed({"two"}, {}));
    EXPECT_STREQ(offer.getBody()->getContent(0), "two");
    offer.setBody(nullptr);
    EXPECT_EQ(offer.getBody(), nullptr);
    offer.setLabel("label");
    // The argument is the label's own storage, so the setter must not release the old text before
    // it has finished with the new one.
    offer.setLabel(offer.getLabel());
    EXPECT_STREQ(offer.getLabel(), "label");
    offer.setLabel(nullptr);
    EXPECT_EQ(offer.getLabel(), nullptr);
    StringWithReferencesType text;
    text.addContent("a");
    text.addContent("b");
    // The argument points into the list being replaced. The call leaves a single entry, and its
    // text must survive the removal of the old ones: "a", "b" becomes just "b".
    text.setContent(text.getContent(1));
    ASSERT_EQ(text.getContentLength(), 1u);
    EXPECT_STREQ(text.getContent(0), "b");
}

// Each declared family base with each type derived from it: xsi:type names the derived type as
// the first attribute, and reading gives that type back.
TEST(FamilyTypes, XsiTypeNamesTheDerivedTypeAndReadsBack)
{
    struct Row {
        const char* container;  // the type whose member is declared with the base
        const char* element;
        // Hands the item over to the container, which owns it from then on. The lambdas cast
        // without a check, so a row must be used only with the container type it names.
        std::function<void(AbstractDataObject* container, AbstractDataObject* item)> put;
        std::function<const AbstractDataObject*(const AbstractDataObject* container)> take;
    };
    const Row offers{"InteractionResponseType", "offer",
                     [](auto* c, auto* i) { static_cast<InteractionResponseType*>(c)->addOffer(static_cast<OfferType*>(i)); },
                     [](auto* c) -> const AbstractDataObject* { return static_cast<const InteractionResponseType*>(c)->getOffer(0); }};
    const Row events{"InteractionScheduleType", "interaction",
                     [](auto* c, auto* i) { static_cast<InteractionScheduleType*>(c)->addInteraction(static_cast<ScheduledEventType*>(i)); },
                     [](auto* c) -> const AbstractDataObject* { return static_cast<const InteractionScheduleType*>(c)->getInteraction(0); }};
    const Row items{"MerchandiseOfferType", "item",
                    [](auto* c, auto* i) { static_cast<MerchandiseOfferType*>(c)->addItem(static_cast<MerchandiseItemType*>(i)); },
                    [](auto* c) -> const AbstractDataObject* { return static_cast<const MerchandiseOfferType*>(c)->getItem(0); }};
    // This member holds one object rather than a list, so it is set instead of added and fetched
    // without an index.
    const Row requests{"SimpleRequestType", "lineupRequest",
                       [](auto* c, auto* i) { static_cast<SimpleRequestType*>(c)->setLineupRequest(static_cast<LineupRequestType*>(i)); },
                       [](auto* c) -> const AbstractDataObject* { return static_cast<const SimpleRequestType*>(c)->getLineupRequest(); }};
    const Row channels{"LineupFolderType", "channel",
                       [](auto* c, auto* i) { static_cast<LineupFolderType*>(c)->addChannel(static_cast<LineupChannelType*>(i)); },
                       [](auto* c) -> const AbstractDataObject* { return static_cast<const LineupFolderType*>(c)->getChannel(0); }};
    // Folders appear as items in both the channel and the folder rows: the same LineupFolderType
    // gets an xsi:type where the member is declared as a channel, and none where it is declared as
    // a folder.
    const Row folders{"LineupFolderType", "folder",
                      [](auto* c, auto* i) { static_cast<LineupFolderType*>(c)->addFolder(static_cast<LineupFolderType*>(i)); },
                      [](auto* c) -> const AbstractDataObject* { return static_cast<const LineupFolderType*>(c)->getFolder(0); }};
    const struct {
        // A reference, so the rows above have to be named objects that outlive this table.
        const Row& row;
        const char* item;
        const char* xsiType;  // null: written without
    } cases[] = {
        {offers, "OfferType", nullptr},
        {offers, "ChannelOfferType", "channelOfferType"},
        {offers, "GuideOfferType", "guideOfferType"},
        {offers, "MerchandiseOfferType", "merchandiseOfferType"},
        {offers, "SmsOfferType", "smsOfferType"},
        {offers, "WapOfferType", "wapOfferType"},
        {events, "ScheduledEventType", nullptr},
        {events, "CallToActionType", "callToActionType"},
        {events, "FeatureBannerAdType", "featureBannerAdType"},
        {items, "MerchandiseItemType", nullptr},
        {items, "RingtoneType", "ringtoneType"},
        {items, "SongType", "songType"},
        {items, "WallpaperType", "wallpaperType"},
        {requests, "LineupRequestType", nullptr},
        {requests, "LineupDetailRequestType", "lineupDetailRequestType"},
        {channels, "LineupChannelType", nullptr},
        {channels, "LineupFolderType", "lineupFolderType"},
        {channels, "LineupResponseType", "lineupResponseType"},
        {folders, "LineupFolderType", nullptr},
        {folders, "LineupResponseType", "lineupResponseType"},
    };
    for (const auto& c : cases) {
        const ProtocolTypeInfo& container = protocolType(c.row.container);
        const ProtocolTypeInfo& item = protocolType(c.item);
        std::unique_ptr<AbstractDataObject> holder(container.make());
        // The bare pointer stays usable after put, because holder lives to the end of the round;
        // the final comparison relies on that.
        AbstractDataObject* object = item.make();
        item.fill(object);
        c.row.put(holder.get(), object);
        const std::string xml = container.write(holder.get());
        // The item is the container's first element of that name.
        const std::string opening = std::string("<") + c.row.element + " ";
        // The space at the end of the searched text keeps a longer element name from matching. It
        // also means the item needs at least one attribute, as otherwise no space would follow its
        // name.
        const size_t at = xml.find(opening);
        ASSERT_NE(at, std::string::npos) << c.item;
        const std::string attribute = "xsi:type=\"" + std::string(c.xsiType ? c.xsiType : "") + "\" ";
        if (c.xsiType != nullptr) {
            // Compares right at the end of the opening, so the attribute passes only in first
            // place and with its closing quote and space.
            EXPECT_EQ(xml.compare(at + opening.size(), attribute.size(), attribute), 0) << c.item << ": " << xml.substr(at, 200);
        } else {
            // Eight is the length of "xsi:type"; only the first attribute is looked at here.
            EXPECT_NE(xml.compare(at + opening.size(), 8, "xsi:type"), 0) << c.item << ": " << xml.substr(at, 200);
        }
        std::unique_ptr<AbstractDataObject> read(container.read(xml.c_str()));
        const AbstractDataObject* back = c.row.take(read.get());
        ASSERT_NE(back, nullptr) << c.item;
        // Checks the concrete type before the contents: had the reader made a plain base object,
        // the codes would differ.
        EXPECT_EQ(back->type(), item.code) << c.item << " in " << c.row.container;
        std::string why;
        EXPECT_TRUE(protocolEqual(object, back, Compare::ReadBack, why)) << c.item << ": " << why;
    }
}

TEST(FamilyTypes, TheDerivedCodeShowsThroughTheBase)
{
    std::unique_ptr<OfferType> offer(new GuideOfferType());
    // The code comes from the object and not from the pointer's type, which is what lets a writer
    // see that a base member holds something derived.
    EXPECT_EQ(offer->type(), 34u);
    std::unique_ptr<LineupChannelType> channel(new LineupResponseType());
    EXPECT_EQ(channel->type(), 55u);
    // A derived object in a member declared with its own class carries no xsi:type.
    SimpleRequestType request;
    // The same class set through setLineupRequest would be written with an xsi:type, as the
    // requests rows above expect.
    request.setLineupDetailRequest(new LineupDetailRequestType());
    EXPECT_EQ(write("SimpleRequestType", &request), "<object>\n <lineupDetailRequest/></object>");
}
