#include "StreamingAddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* url;
    const char* windowed; // VID 77, the 240-wide stream
    const char* large;    // full screen or the 320x320 display
};

// Clip-service addresses are recognised by "JBVoD" in exact case anywhere; everything else is live.
const AddressCase addressCases[] = {
    {"live/ch5?x=1", "live/ch5-240?vid=77&x=1", "live/ch5-320?vid=77&x=1"},
    {"live/ch5?", "live/ch5-240?vid=77", "live/ch5-320?vid=77"},
    {"a/JBVoD/clip?encoding-000&k=2", "a/JBVoD/clip?vid=77&encoding-001&k=2", "a/JBVoD/clip?vid=77&encoding-002&k=2"},
    // A live address without a query is all "part before".
    {"rtsp://host/live/ch5", "rtsp://host/live/ch5-240?vid=77", "rtsp://host/live/ch5-320?vid=77"},
    // Only the first "?" splits; the rest stays in the query.
    {"live/ch5?a=1?b=2", "live/ch5-240?vid=77&a=1?b=2", "live/ch5-320?vid=77&a=1?b=2"},
    {"", "", ""},
    // Parameters already present are not recognised: the rule applies again.
    {"live/ch5-240?vid=77&x=1", "live/ch5-240-240?vid=77&vid=77&x=1", "live/ch5-240-320?vid=77&vid=77&x=1"},
    {"a/JBVoD/clip?vid=77&encoding-001", "a/JBVoD/clip?vid=77&vid=77&encoding-001",
     "a/JBVoD/clip?vid=77&vid=77&encoding-001"},
    // Only the first "encoding-000" changes; without one, only the VID is added.
    {"x/JBVoD/c?encoding-000&encoding-000", "x/JBVoD/c?vid=77&encoding-001&encoding-000",
     "x/JBVoD/c?vid=77&encoding-002&encoding-000"},
    {"x/JBVoD/clip", "x/JBVoD/clip?vid=77", "x/JBVoD/clip?vid=77"},
    {"x/JBVoD/clip?", "x/JBVoD/clip?vid=77", "x/JBVoD/clip?vid=77"},
    // The mark is case-sensitive: a lower-case one is a live address.
    {"x/jbvod/clip?encoding-000", "x/jbvod/clip-240?vid=77&encoding-000", "x/jbvod/clip-320?vid=77&encoding-000"},
};

TEST(StreamingAddressTest, ChannelUrlsBecomeStreamAddresses)
{
    for (const AddressCase& c : addressCases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(StreamingAddress::formatURL(c.url, false, "77"), c.windowed);
        EXPECT_EQ(StreamingAddress::formatURL(c.url, true, "77"), c.large);
    }
}

TEST(StreamingAddressTest, TheVidGoesFirstInTheQuery)
{
    const struct {
        const char* address;
        const char* vid;
        const char* result;
    } cases[] = {
        {"a?b=1", "V", "a?vid=V&b=1"},
        {"a?", "V", "a?vid=V"},
        {"a", "V", "a?vid=V"},
        {"a", "", "a?vid="}, // no VID setting: the parameter is still there, empty
        {"", "V", "?vid=V"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamingAddress::insertVIDParam(c.address, c.vid), c.result) << c.address;
}

} // namespace
