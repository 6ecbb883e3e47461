#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Base64.h"
#include "ByteArray.h"
#include "ByteArrayWriter.h"
#include "DataObjectList.h"
#include "ExceptionType.h"
#include "IntegerList.h"
#include "LongList.h"
#include "StringCopy.h"
#include "StringList.h"

namespace {

// An array that holds nothing may have a null buffer, which std::string must not be given, so an
// empty literal replaces it.
std::string text(const ByteArray& bytes)
{
    return std::string(bytes.getBytes() == nullptr ? "" : bytes.getBytes(), bytes.getLength());
}

std::string encode(const std::string& input)
{
    ByteArray bytes(input.data(), static_cast<unsigned>(input.size()));
    ByteArrayWriter writer;
    base64encode(&bytes, &writer);
    return std::string(writer.getBytes() == nullptr ? "" : writer.getBytes(), writer.getLength());
}

// Takes non-null input only: base64decode answers null for null, and the result is dereferenced
// here.
std::string decode(const char* input)
{
    std::unique_ptr<ByteArray> bytes(base64decode(input));
    return text(*bytes);
}

// Bytes 0, 1, 2, ... as a string of length n.
std::string counting(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char>(i));
    }
    return s;
}

} // namespace

// The capacities follow new = 2 * old + 4, starting from 0: 4, 12, 28, 60, 124, 252. The counts 4
// and 5, 12 and 13, 28 and 29 lie on either side of a growth, while 61 and 125 are the first
// appends beyond 60 and 124.
TEST(ListGrowth, EachAppendToAFullListGrowsByTheListRule)
{
    // After the n-th append (n counted from 1) the capacity is the table's value.
    const std::vector<std::pair<unsigned, unsigned>> capacities = {
        {1, 4}, {4, 4}, {5, 12}, {12, 12}, {13, 28}, {28, 28}, {29, 60}, {61, 124}, {125, 252}};
    IntegerList ints;
    LongList longs;
    StringList strings;
    DataObjectList objects;
    ByteArray bytes;
    unsigned appended = 0;
    for (const auto& [count, capacity] : capacities) {
        // The count carries over from row to row, so the same lists keep growing and the rows must
        // be in ascending order.
        for (; appended < count; ++appended) {
            ints.add(static_cast<int>(appended));
            // The shift moves values beyond 32 bits, so an element cut down to int would show up
            // in the check below.
            longs.add(static_cast<long long>(appended) << 40);
            strings.add(std::to_string(appended).c_str());
            // The list takes over the object; nothing here deletes it.
            objects.add(new ExceptionType());
            bytes.addByte(static_cast<char>(appended));
        }
        for (const AbstractList* list : {static_cast<const AbstractList*>(&ints), static_cast<const AbstractList*>(&longs),
                                         static_cast<const AbstractList*>(&strings), static_cast<const AbstractList*>(&objects),
                                         static_cast<const AbstractList*>(&bytes)}) {
            EXPECT_EQ(list->getLength(), count);
            EXPECT_EQ(list->getCapacity(), capacity) << "after " << count << " appends";
        }
    }
    // Growth moved every element, in order.
    for (unsigned i = 0; i < appended; ++i) {
        EXPECT_EQ(ints.get(i), static_cast<int>(i));
        EXPECT_EQ(longs.get(i), static_cast<long long>(i) << 40);
        EXPECT_STREQ(strings.get(i), std::to_string(i).c_str());
        EXPECT_EQ(static_cast<unsigned char>(bytes.getBytes()[i]), i & 0xFF);
    }
}

// "abcde" needs 5 and gets exactly 5, then "fg" makes it exactly 7. The byte finds the array full
// and grows it to 2 * 7 + 4 = 18. The last string brings the length from 8 to 10, which still
// fits, so the capacity stays.
TEST(ListGrowth, AddStringGrowsToTheExactLengthThenAddByteByTheRule)
{
    ByteArray bytes;
    bytes.addString("abcde");
    EXPECT_EQ(bytes.getCapacity(), 5u);
    bytes.addString("fg");
    EXPECT_EQ(bytes.getCapacity(), 7u);
    bytes.addByte('h');
    EXPECT_EQ(bytes.getCapacity(), 18u);
    bytes.addString("ij");
    EXPECT_EQ(bytes.getCapacity(), 18u);
    EXPECT_EQ(text(bytes), "abcdefghij");
}

// A stored null and an index past the end both read as null, and a missing number reads as 0. Only
// getLength() tells an absent element from a null or zero one.
TEST(Lists, OutOfRangeAndAbsentListsReadAsEmpty)
{
    StringList strings;
    EXPECT_EQ(strings.get(0), nullptr);
    strings.add("a");
    strings.add(nullptr);
    EXPECT_STREQ(strings.get(0), "a");
    EXPECT_EQ(strings.get(1), nullptr);
    EXPECT_EQ(strings.get(2), nullptr);
    IntegerList ints;
    ints.add(-5);
    EXPECT_EQ(ints.get(1), 0);
    LongList longs;
    EXPECT_EQ(longs.get(0), 0);
    DataObjectList objects;
    EXPECT_EQ(objects.get(0), nullptr);
}

TEST(Lists, ClonesAreDeepAndKeepNullElementsInPlace)
{
    DataObjectList objects;
    auto* first = new ExceptionType();
    first->setErrorDetail("first");
    objects.add(first);
    objects.add(nullptr);
    std::unique_ptr<AbstractList> copy(objects.cloneAbstractList());
    auto* list = static_cast<DataObjectList*>(copy.get());
    ASSERT_EQ(list->getLength(), 2u);
    EXPECT_NE(list->get(0), first);
    EXPECT_EQ(list->get(1), nullptr);
    // Changing the source after cloning shows that the copy has its own object and its own text,
    // not just another pointer.
    first->setErrorDetail("changed");
    EXPECT_STREQ(static_cast<ExceptionType*>(list->get(0))->getErrorDetail(), "first");

    StringList strings;
    strings.add("x");
    std::unique_ptr<AbstractList> stringsCopy(strings.cloneAbstractList());
    // Compares addresses, not characters: the copied list must hold its own string.
    EXPECT_NE(static_cast<StringList*>(stringsCopy.get())->get(0), strings.get(0));
    EXPECT_STREQ(static_cast<StringList*>(stringsCopy.get())->get(0), "x");

    IntegerList ints;
    ints.add(7);
    std::unique_ptr<AbstractList> intsCopy(ints.cloneAbstractList());
    EXPECT_EQ(static_cast<IntegerList*>(intsCopy.get())->get(0), 7);
    LongList longs;
    // A negative value outside the 32-bit range shows that both sign and width survive the clone.
    longs.add(-(1LL << 50));
    std::unique_ptr<AbstractList> longsCopy(longs.cloneAbstractList());
    EXPECT_EQ(static_cast<LongList*>(longsCopy.get())->get(0), -(1LL << 50));

    // A byte array is copied with its own clone; the list clone answers null for it.
    ByteArray bytes("ab", 2);
    EXPECT_EQ(bytes.cloneAbstractList(), nullptr);
    std::unique_ptr<ByteArray> bytesCopy(bytes.cloneByteArray());
    EXPECT_EQ(text(*bytesCopy), "ab");
}

TEST(ByteArrays, ToStringAddsTheClosingNulAndAnEmptyArrayGivesAnEmptyText)
{
    // The array is a temporary that dies at the end of this statement, so the returned text must
    // be a separate buffer.
    const std::unique_ptr<char[]> empty(ByteArray().toString());
    EXPECT_STREQ(empty.get(), "");
    const std::unique_ptr<char[]> fresh(ByteArrayWriter().toString());
    EXPECT_STREQ(fresh.get(), "");
    ByteArrayWriter writer;
    writer.write('<');
    writer.write("ab");
    // Takes only the first two of the three characters, which gives 1 + 2 + 2 = 5 in all.
    writer.write("cde", 2);
    writer.flush();
    const std::unique_ptr<char[]> written(writer.toString());
    EXPECT_STREQ(written.get(), "<abcd");
    EXPECT_EQ(writer.getLength(), 5u);
    ByteArray withNul("a\0b", 3);
    const std::unique_ptr<char[]> kept(withNul.toString());
    // Compares four bytes because a string comparison would stop at the inner NUL and miss both
    // the "b" and the closing NUL.
    EXPECT_EQ(std::memcmp(kept.get(), "a\0b\0", 4), 0);
}

TEST(StringCopies, CopiesAndNull)
{
    EXPECT_EQ(duplicateString(nullptr), nullptr);
    // Null must be accepted, as duplicateString hands it out for a null source.
    deleteString(nullptr);
    const char* original = "text";
    char* copy = duplicateString(original);
    EXPECT_NE(copy, original);
    EXPECT_STREQ(copy, original);
    deleteString(copy);
}

// Copies on both sides of the largest pool block come back whole, and one from the pool is freed
// to the list of its own size: the next copy of that length takes the same block.
TEST(StringCopies, LengthsAroundTheLargestPoolBlock)
{
    const struct {
        size_t length;
        bool pooled;
    } cases[] = {{0, true}, {13, true}, {14, true}, {253, true}, {254, false}, {255, false}, {300, false}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'q');
        char* copy = duplicateString(text.c_str());
        EXPECT_EQ(copy, text) << c.length;
        const void* block = copy;
        deleteString(copy);
        char* again = duplicateString(text.c_str());
        EXPECT_EQ(again, text) << c.length;
        if (c.pooled) {
            EXPECT_EQ(static_cast<const void*>(again), block) << c.length;
        }
        deleteString(again);
    }
}

// A line holds 57 bytes, 19 groups of three giving 76 characters. The line feed goes in only when
// more data follows: 57 and 114 bytes end without one, while byte 58 starts a new line.
TEST(Base64, EncodesExactly)
{
    const std::string line1 = encode(counting(57));
    const struct {
        size_t length;
        std::string expected;
    } cases[] = {
        {0, ""},
        {1, "AA=="},
        {2, "AAE="},
        {3, "AAEC"},
        {57, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4"},
        {58, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\nOQ=="},
        {114, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\n"
              "OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3Bx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(counting(c.length)), c.expected) << c.length << " bytes";
    }
    EXPECT_EQ(line1.size(), 76u);
    // High bytes must count as unsigned. FF FE FD splits into the six-bit values 63, 63, 59 and
    // 61, which are "/", "/", "7" and "9".
    EXPECT_EQ(encode("\xff\xfe\xfd"), "//79");
    ByteArrayWriter writer;
    base64encode(nullptr, &writer);
    EXPECT_EQ(writer.getLength(), 0u);
}

// Padding is skipped like any other foreign character and does not end the input, so "AA=E=C=="
// reads as "AAEC". The literal after \xff is split because the hex escape would otherwise swallow
// the letters that follow.
TEST(Base64, DecodingSkipsEverythingOutsideTheAlphabet)
{
    const struct {
        const char* input;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"AA==", std::string(1, '\0')},
        {"AAEC", counting(3)},
        {" A A\nE\r\nC ", counting(3)},
        {"AA=E=C==", counting(3)},
        {"\x80\xff" "AAEC\xc3\xa9", counting(3)},
        {"AAE", counting(2)},   // 18 bits: two bytes, two bits dropped
        {"A", ""},              // 6 bits make no byte
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\nOQ==", counting(58)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.input), c.expected) << '"' << c.input << '"';
    }
    // Null input gives null, unlike an empty text, which gives an array of length 0.
    EXPECT_EQ(base64decode(nullptr), nullptr);
}

TEST(Base64, RandomBytesComeBackUnchanged)
{
    // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 399, which is up to seven full lines of 57 bytes.
        std::string input(random() % 400, '\0');
        for (char& c : input) {
            c = static_cast<char>(random());
        }
        const std::string encoded = encode(input);
        // Each 76-character line and its line feed take 77 places, so line feeds sit at indexes
        // 76, 153 and so on. Two full lines make 153 characters with nothing after the second, and
        // only index 76 is looked at.
        for (size_t line = 77; line <= encoded.size(); line += 77) {
            ASSERT_EQ(encoded[line - 1], '\n');
        }
        ASSERT_EQ(decode(encoded.c_str()), input) << input.size() << " bytes";
    }
}
