/*
 * Checks the entries of protocolTypes() against a catalogue text file and against their own write,
 * read and clone functions. Each test walks the whole table and passes over entries that lack what
 * it needs: a null make means no object can be built, a false codec means no XML form. Test
 * objects come from filled(), and comparison goes through protocolEqual, in ReadBack mode after
 * the first trip through XML and in Copy mode where nothing may differ.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "AbstractDataObject.h"
#include "ProtocolTestSupport.h"

namespace {

// The code is 0 where the catalogue has "-", and the base is empty where a line has no third word.
struct CatalogueEntry {
    unsigned code;
    std::string base;
};

// Gives an empty map when the file cannot be opened, so callers have to check the size before
// trusting the entries.
std::map<std::string, CatalogueEntry> readCatalogue()
{
    std::ifstream file(ZORVETTA_SOURCE_DIR "/Bindings/tests/data/type-catalogue.txt");
    std::map<std::string, CatalogueEntry> entries;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string code, name, base;
        words >> code >> name >> base;
        // The first word must be "-" or a number, since std::stoul throws on anything else. A
        // repeated name replaces the earlier entry and so lowers the count.
        entries[name] = {code == "-" ? 0u : static_cast<unsigned>(std::stoul(code)), base};
    }
    return entries;
}

// Needs an info whose make is not null. The caller owns the result.
std::unique_ptr<AbstractDataObject> filled(const ProtocolTypeInfo& info)
{
    std::unique_ptr<AbstractDataObject> object(info.make());
    info.fill(object.get());
    return object;
}

} // namespace

TEST(ProtocolTypes, SchemaMatchesTheCatalogue)
{
    const std::map<std::string, CatalogueEntry> catalogue = readCatalogue();
    ASSERT_EQ(catalogue.size(), 116u);
    std::map<std::string, const ProtocolTypeInfo*> generated;
    for (const ProtocolTypeInfo& info : protocolTypes()) {
        // The map holds pointers into the table, which therefore has to outlive this loop.
        generated[info.name] = &info;
    }
    for (const auto& [name, entry] : catalogue) {
        const auto found = generated.find(name);
        if (found == generated.end()) {
            // Records the failure and goes on, so that one run reports all missing names and the
            // end iterator is not dereferenced.
            ADD_FAILURE() << name << " is in the catalogue but not in the schema";
            continue;
        }
        EXPECT_EQ(found->second->code, entry.code) << name;
        EXPECT_EQ(found->second->base, entry.base) << name;
        if (found->second->make != nullptr) {
            std::unique_ptr<AbstractDataObject> object(found->second->make());
            EXPECT_EQ(object->type(), entry.code) << name << ": type() answers another code";
        }
    }
    for (const auto& [name, info] : generated) {
        EXPECT_TRUE(catalogue.count(name)) << name << " is in the schema but not in the catalogue";
    }
}

TEST(ProtocolTypes, ANewObjectIsWrittenAsTheBareElement)
{
    for (const ProtocolTypeInfo& info : protocolTypes()) {
        if (!info.codec) {
            continue;
        }
        std::unique_ptr<AbstractDataObject> object(info.make());
        const std::string xml = info.write(object.get());
        // The request batch always carries its protocol version.
        if (std::string(info.name) == "KelotalkRequestType") {
            EXPECT_EQ(xml, "<object version=\"1.5\"></object>");
            continue;
        }
        // Types differ in whether an empty element is written self-closed, so both forms are
        // accepted.
        EXPECT_TRUE(xml == "<object/>" || xml == "<object></object>") << info.name << ": " << xml;
    }
}

TEST(ProtocolTypes, EveryWritableTypeReadsBackAsWritten)
{
    for (const ProtocolTypeInfo& info : protocolTypes()) {
        if (!info.codec) {
            continue;
        }
        const std::unique_ptr<AbstractDataObject> original = filled(info);
        const std::string xml = info.write(original.get());
        const std::unique_ptr<AbstractDataObject> read(info.read(xml.c_str()));
        // Stops here because the object is written again below.
        ASSERT_NE(read, nullptr) << info.name;
        std::string why;
        EXPECT_TRUE(protocolEqual(original.get(), read.get(), Compare::ReadBack, why))
            << info.name << ": " << why << "\n" << xml;
        // What was read is written back the same, but for what the reader does not take.
        const std::unique_ptr<AbstractDataObject> again(info.read(info.write(read.get()).c_str()));
        // The text read here is a temporary that is gone by the time of the comparison, so the
        // object must hold its own strings.
        EXPECT_TRUE(protocolEqual(read.get(), again.get(), Compare::Copy, why)) << info.name << ": " << why;
    }
}

TEST(ProtocolTypes, ACopySharesNothingWithItsSource)
{
    for (const ProtocolTypeInfo& info : protocolTypes()) {
        if (info.make == nullptr) {
            continue;
        }
        std::unique_ptr<AbstractDataObject> source = filled(info);
        const std::unique_ptr<AbstractDataObject> copy(source->cloneDataObject());
        ASSERT_NE(copy, nullptr) << info.name;
        EXPECT_EQ(copy->type(), source->type());
        // The copy must stand on its own once the source and everything it owned are gone.
        source.reset();
        // A second filled object takes the place of the destroyed source, which works only because
        // fill gives the same contents on each call.
        const std::unique_ptr<AbstractDataObject> expected = filled(info);
        std::string why;
        EXPECT_TRUE(protocolEqual(expected.get(), copy.get(), Compare::Copy, why)) << info.name << ": " << why;
    }
}
