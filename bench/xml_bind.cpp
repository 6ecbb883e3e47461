// Reading a large line-up and detail response into protocol objects against pugixml building its
// DOM of the same bytes; writing the same tree against pugixml saving its DOM of the written bytes
// to memory, and against a plain copy of as many bytes.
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

void UnmarshallResponse(benchmark::State& state)
{
    for (auto _ : state) {
        Unmarshaller unmarshaller(input().c_str());
        std::unique_ptr<KelotalkResponseType> response = unmarshaller.unmarshallKelotalkResponse();
        benchmark::DoNotOptimize(response.get());
    }
    bytes(state, input().size());
}

void PugixmlDom(benchmark::State& state)
{
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_buffer(input().data(), input().size());
        benchmark::DoNotOptimize(document.first_child());
    }
    bytes(state, input().size());
}

void MarshallResponse(benchmark::State& state)
{
    for (auto _ : state) {
        ByteArrayWriter writer;
        Marshaller(&writer).marshallKelotalkResponse(&tree());
        benchmark::DoNotOptimize(writer.getBytes());
    }
    bytes(state, written().size());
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
    for (auto _ : state) {
        Memory memory;
        document.save(memory, "", pugi::format_raw | pugi::format_no_declaration);
        saved = memory.text.size();
        benchmark::DoNotOptimize(memory.text.data());
    }
    bytes(state, saved);
}

// The target is allocated once, so that the floor is the copy alone and not the allocator's
// handling of a fresh large block.
void CopySameBytes(benchmark::State& state)
{
    const std::string source(written().size(), 'x');
    std::vector<char> copy(source.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
    }
    bytes(state, source.size());
}

} // namespace

BENCHMARK(UnmarshallResponse)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlDom)->Unit(benchmark::kMillisecond);
BENCHMARK(MarshallResponse)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK(CopySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
