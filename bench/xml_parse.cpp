// Walking a large response with XmlParser against expat, pugixml (parse to its DOM, then a walk
// of the DOM) and libxml2 walking the same bytes, all with the allocator's thresholds held high
// (SteadyHeap). Each reports the input bytes per second and its page faults per iteration.
#include <benchmark/benchmark.h>

#include <expat.h>
#include <libxml/xmlreader.h>

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "LargeResponse.h"
#include "ParseEvent.h"
#include "SteadyHeap.h"
#include "XmlParser.h"

namespace {

// The static text lives until the program ends, so the pointers the walkers take from it stay
// valid.
const std::string& input()
{
    static const std::string text = largeResponse();
    return text;
}

void finish(benchmark::State& state, long events, long faultsBefore)
{
    SteadyHeap::reportFaults(state, faultsBefore);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input().size()));
    state.counters["events"] = static_cast<double>(events);
}

void XmlParserWalk(benchmark::State& state)
{
    long events = 0;
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        XmlParser parser(input().c_str());
        events = 0;
        for (;;) {
            std::unique_ptr<ParseEvent> event = parser.read();
            ++events;
            if (event && event->getType() == ParseEventType::EndDocument) {
                break;
            }
            parser.recycle(std::move(event));
        }
        benchmark::DoNotOptimize(events);
    }
    finish(state, events, faults);
}

void ExpatWalk(benchmark::State& state)
{
    long events = 0;
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        events = 0;
        XML_SetUserData(parser, &events);
        XML_SetElementHandler(
            parser, [](void* count, const XML_Char*, const XML_Char**) { ++*static_cast<long*>(count); },
            [](void* count, const XML_Char*) { ++*static_cast<long*>(count); });
        XML_SetCharacterDataHandler(parser, [](void* count, const XML_Char*, int) { ++*static_cast<long*>(count); });
        XML_Parse(parser, input().data(), static_cast<int>(input().size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(events);
    }
    finish(state, events, faults);
}

void PugixmlWalk(benchmark::State& state)
{
    long events = 0;
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_buffer(input().data(), input().size());
        struct Counter : pugi::xml_tree_walker {
            long nodes = 0;
            bool for_each(pugi::xml_node& node) override
            {
                nodes += 1 + static_cast<long>(std::distance(node.attributes_begin(), node.attributes_end()) > 0);
                return true;
            }
        } counter;
        document.traverse(counter);
        events = counter.nodes;
        benchmark::DoNotOptimize(events);
    }
    finish(state, events, faults);
}

void Libxml2Walk(benchmark::State& state)
{
    long events = 0;
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        xmlTextReaderPtr reader = xmlReaderForMemory(input().data(), static_cast<int>(input().size()), nullptr, nullptr,
                                                      XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        events = 0;
        while (xmlTextReaderRead(reader) == 1) {
            ++events;
        }
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(events);
    }
    finish(state, events, faults);
}

} // namespace

BENCHMARK(XmlParserWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpatWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(Libxml2Walk)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
