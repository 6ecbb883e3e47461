// A small program for the single-instance tests: claims the instance under a device root and
// reports by its exit code.
//   instance-probe first <root> <ready-file>: claims, shows the window "Zorvetta" under another
//       window, writes the ready file and waits until something brings it to the front (exit 0;
//       2 when nothing does within ten seconds, 3 when it was not the first).
//   instance-probe second <root>: claims; exit 0 when another process held the instance, 3 when
//       this one became the first, 4 when the claim failed.
#include "plat/FileSystem.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/SingleInstance.h"
#include "plat/Timer.h"
#include "plat/Window.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace plat;

bool ready = false;

LRESULT mainProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE && ready && loWord(wParam) != WA_INACTIVE)
        postQuitMessage(0);
    if (message == WM_TIMER)
        postQuitMessage(2);
    return defWindowProc(window, message, wParam, lParam);
}

int runFirst(const std::string& readyFile)
{
    if (SingleInstance::claim("Zorvetta", "Zorvetta") != SingleInstance::Claim::First)
        return 3;
    WindowClass wc;
    wc.name = "Zorvetta";
    wc.procedure = mainProc;
    if (!registerClass(wc))
        return 4;
    HWND main = createWindow(0, "Zorvetta", "Zorvetta", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr);
    HWND other = createWindow(0, "Zorvetta", "Another program", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
    if (!main || !other || foregroundWindow() != other)
        return 4;
    setTimer(main, 1, 10000, nullptr);
    ready = true;
    std::ofstream(readyFile) << "ready\n";
    Msg msg;
    while (getMessage(msg))
        dispatchMessage(msg);
    return static_cast<int>(msg.wParam);
}

int runSecond()
{
    switch (SingleInstance::claim("Zorvetta", "Zorvetta")) {
    case SingleInstance::Claim::AlreadyRunning: return 0;
    case SingleInstance::Claim::First: return 3;
    case SingleInstance::Claim::Failed: std::fprintf(stderr, "%s\n", SingleInstance::lastError().c_str()); return 4;
    }
    return 4;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 64;
    FileSystem::setRoot(argv[2]);
    const std::string mode = argv[1];
    if (mode == "first" && argc == 4)
        return runFirst(argv[3]);
    if (mode == "second")
        return runSecond();
    return 64;
}
