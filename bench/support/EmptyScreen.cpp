// The cheapest start of a program on the platform layer that presents a frame: a blank window
// over the display, painted once, its frame written as the client's frame writer writes one.
// Takes the client's "--headless --frames DIR" arguments; the floor that bench/startup measures.
#include "plat/Display.h"
#include "plat/MessageLoop.h"
#include "plat/Presentation.h"
#include "plat/Window.h"

#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::filesystem::path frames;
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--frames")
            frames = arguments[i + 1];
    std::error_code error;
    if (frames.empty() || (std::filesystem::create_directories(frames, error), error))
        return 2;
    if (!plat::Display::configure(240, 320))
        return 1;
    plat::WindowClass blank;
    blank.name = "EmptyScreen";
    blank.procedure = plat::defWindowProc;
    blank.background = 0xFFFFFFFFu;
    if (!plat::registerClass(blank) ||
        !plat::createWindow(0, blank.name, "", plat::WS_VISIBLE, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT,
                            plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr))
        return 1;
    (void)plat::pumpUntilIdle();
    return plat::writeFrame((frames / "frame-00000.png").string()).empty() ? 0 : 1;
}
