// Reading a large line-up and detail response into protocol objects against pugixml building its
// DOM of the same bytes; writing the same tree against pugixml saving its DOM of the written bytes
// to memory, and against a plain copy of as many bytes. Both sides run with the allocator's
// thresholds held high (SteadyHeap), so that neither pays page faults per iteration; the faults
// per iteration are reported beside the time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "ByteArrayWriter.h"
#include "KelotalkResponseType.h"
#include "LargeResponse.h"
#include "Marshaller.h"
#include "SteadyHeap.h"
#include "Unmarshaller.h"

namespace {

const std::string& input()
{
    static const std::string text = largeResponse();
    return text;
}

const KelotalkResponseType& tree()
{
    static const std::unique_ptr<KelotalkResponseType> response = Unmarshaller(input().c_str()).unmarshallKelotalkResponse();
    return *response;
}

const std::string& written()
{
    static const std::string text = [] {
        ByteArrayWriter writer;
        Marshaller(&writer).marshallKelotalkResponse(&tree());
        return std::string(writer.getBytes(), writer.getLength());
    }();
    return text;
}

void bytes(benchmark::State& state, size_t n)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The bytes processed and the page faults per iteration since faultsBefore.
void finish(benchmark::State& state, size_t n, long faultsBefore)
{
    bytes(state, n);
    SteadyHeap::reportFaults(state, faultsBefore);
}

void UnmarshallResponse(benchmark::State& state)
{
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        Unmarshaller unmarshaller(input().c_str());
        std::unique_ptr<KelotalkResponseType> response = unmarshaller.unmarshallKelotalkResponse();
        benchmark::DoNotOptimize(response.get());
    }
    finish(state, input().size(), faults);
}

void PugixmlDom(benchmark::State& state)
{
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_buffer(input().data(), input().size());
        benchmark::DoNotOptimize(document.first_child());
    }
    finish(state, input().size(), faults);
}

void MarshallResponse(benchmark::State& state)
{
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        ByteArrayWriter writer;
        Marshaller(&writer).marshallKelotalkResponse(&tree());
        benchmark::DoNotOptimize(writer.getBytes());
    }
    finish(state, written().size(), faults);
}

// pugixml keeps the white space between elements as text here, so that it saves the same bytes.
void PugixmlSave(benchmark::State& state)
{
    pugi::xml_document document;
    document.load_buffer(written().data(), written().size(), pugi::parse_default | pugi::parse_ws_pcdata);
    struct Memory : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    };
    size_t saved = 0;
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        Memory memory;
        document.save(memory, "", pugi::format_raw | pugi::format_no_declaration);
        saved = memory.text.size();
        benchmark::DoNotOptimize(memory.text.data());
    }
    finish(state, saved, faults);
}

// The target is allocated once, so that the floor is the copy alone and not the allocator's
// handling of a fresh large block.
void CopySameBytes(benchmark::State& state)
{
    const std::string source(written().size(), 'x');
    std::vector<char> copy(source.size());
    const long faults = SteadyHeap::minorFaults();
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
    }
    finish(state, source.size(), faults);
}

} // namespace

BENCHMARK(UnmarshallResponse)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlDom)->Unit(benchmark::kMillisecond);
BENCHMARK(MarshallResponse)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK(CopySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
