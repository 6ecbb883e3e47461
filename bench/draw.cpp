// Drawing costs of one full 320x320 frame, each against a plain memcpy of the same frame (the
// floor): copy blit, colour-key blit, alpha blit, and one line of text.
#include <benchmark/benchmark.h>

#include <cstring>

#include "plat/DeviceContext.h"

namespace {

constexpr int kSide = 320;

// Makes the same varied picture on every run. An alphaMask of 0 gives opaque pixels, and
// 0xFF000000 takes the alpha from the pattern as well.
plat::Surface pattern(uint32_t alphaMask) {
    plat::Surface s(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The products wrap as unsigned arithmetic. For x = 1, y = 0, v is 0x9E3779B1, which
            // is stored as 0xFF3779B1 with mask 0 and unchanged with mask 0xFF000000.
            const uint32_t v = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u);
            s.row(y)[x] = (v & alphaMask) | (v & 0x00FFFFFFu) | (alphaMask == 0 ? 0xFF000000u : 0);
        }
    }
    return s;
}

// A picture with a quarter of its pixels in the key colour, as the guide icons have.
plat::Surface keyed() {
    plat::Surface s = pattern(0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; x += 4) s.row(y)[x] = 0xFFFF00FCu;
    return s;
}

void BM_MemcpyFloor(benchmark::State& state) {
    plat::Surface src = pattern(0);
    plat::Surface dst(kSide, kSide);
    for (auto _ : state) {
        std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(dst.pixels.data());
        // Makes the compiler treat the written pixels as read, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
}

void BM_CopyBlit(benchmark::State& state) {
    plat::Surface src = pattern(0);
    plat::Surface dst(kSide, kSide);
    plat::DeviceContext s(src), d(dst);
    for (auto _ : state) {
        d.bitBlt(0, 0, kSide, kSide, s, 0, 0);
        benchmark::ClobberMemory();
    }
}

void BM_ColourKeyBlit(benchmark::State& state) {
    plat::Surface src = keyed();
    plat::Surface dst(kSide, kSide);
    plat::DeviceContext s(src), d(dst);
    for (auto _ : state) {
        // The key has its bytes in the other order from a pixel: 0x00FC00FF here matches the
        // 0xFFFF00FC that keyed() stores, red 0xFF and blue 0xFC in both.
        d.transparentBlt(0, 0, kSide, kSide, s, 0, 0, 0x00FC00FF);
        benchmark::ClobberMemory();
    }
}

void BM_AlphaBlit(benchmark::State& state) {
    plat::Surface src = pattern(0xFF000000u);  // every alpha value
    plat::Surface dst(kSide, kSide);
    plat::DeviceContext d(dst);
    // dst is not reset between passes, so each frame blends over the result of the one before.
    for (auto _ : state) {
        d.alphaBlit(0, 0, src);
        benchmark::ClobberMemory();
    }
}

void BM_TextLine(benchmark::State& state) {
    plat::Surface dst(kSide, kSide);
    plat::DeviceContext d(dst);
    // The font is made once, outside the loop, so only the drawing is timed. The context gets a
    // plain pointer, and font keeps the object alive while the loop runs.
    auto font = plat::Font::create({"Verdana", 16, 400});
    d.selectFont(font.get());
    d.setBkMode(plat::BkMode::Transparent);
    d.setTextColor(plat::rgb(255, 255, 255));
    for (auto _ : state) {
        plat::Rect r = plat::Rect::ofSize(4, 100, 312, 26);
        d.drawText("News at Ten: the day's headlines (9:00pm)", r,
                   plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_END_ELLIPSIS | plat::DT_NOPREFIX);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_MemcpyFloor);
BENCHMARK(BM_CopyBlit);
BENCHMARK(BM_ColourKeyBlit);
BENCHMARK(BM_AlphaBlit);
BENCHMARK(BM_TextLine);
BENCHMARK_MAIN();
