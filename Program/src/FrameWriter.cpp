/*
 * Saves composed frames as numbered PNG files, using one static state that start replaces and
 * capture updates. Start has to come first, since it sets the directory and returns the count to
 * 0.
 */
#include "FrameWriter.h"

#include "plat/Png.h"
#include "plat/Presentation.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

struct State {
    std::filesystem::path dir;
    plat::Surface last;
    int count = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

std::string FrameWriter::start(const std::string& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        return "cannot make the frames directory '" + dir + "': " + error.message();
    state() = State{dir, {}, 0};
    return {};
}

void FrameWriter::capture()
{
    State& s = state();
    plat::Surface frame = plat::composeFrame();
    if (frame.width == s.last.width && frame.height == s.last.height && frame.pixels == s.last.pixels)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", s.count);
    // The number moves on only when the writer reports no error, so a failed write leaves no gap
    // in the names.
    if (plat::writePngFile((s.dir / name).string(), frame).empty())
        ++s.count;
    s.last = std::move(frame);
}

int FrameWriter::written()
{
    return state().count;
}
