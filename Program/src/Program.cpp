#include "Program.h"

#include "DeviceInstaller.h"
#include "FrameWriter.h"
#include "MainWindow.h"
#include "ProgramOptions.h"
#include "ScriptedInput.h"
#include "SplashScreen.h"
#include "plat/Display.h"
#include "plat/FileSystem.h"
#include "plat/MediaPlayer.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Presentation.h"
#include "plat/Registry.h"
#include "plat/Resources.h"
#include "plat/SimulatedDevice.h"
#include "plat/TaskBar.h"
#include "plat/Window.h"

#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <optional>
#include <thread>

namespace {

constexpr int badArgument = 2;
constexpr int noDisplay = 2;
constexpr const char* noDisplayText = "no display found; run with --headless (and --frames DIR) on a machine without one";

// Turns an interrupt or termination into a close of the main window, so the client ends through
// its one shut-down path. SIGUSR1 stops the watcher.
class SignalWatcher {
public:
    SignalWatcher()
    {
        sigemptyset(&signals);
        for (int signal : {SIGINT, SIGTERM, SIGUSR1})
            sigaddset(&signals, signal);
        // Blocked before any other thread starts, so only the watcher takes them.
        pthread_sigmask(SIG_BLOCK, &signals, &previous);
        watcher = std::thread([this] {
            for (;;) {
                int signal = 0;
                if (sigwait(&signals, &signal) != 0 || signal == SIGUSR1)
                    return;
                if (plat::HWND window = MainWindow::window())
                    (void)plat::postMessage(window, plat::WM_CLOSE, 0, 0);
            }
        });
    }
    ~SignalWatcher()
    {
        pthread_kill(watcher.native_handle(), SIGUSR1);
        watcher.join();
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

private:
    sigset_t signals{};
    sigset_t previous{};
    std::thread watcher;
};

bool writeFrames = false;

// After each dispatched message: the new frame, and the scripted input once the window is up.
void afterMessage()
{
    if (writeFrames)
        FrameWriter::capture();
    ScriptedInput::tick();
}

int refuse(const std::string& error, int code)
{
    std::cerr << "zorvetta: " << error << "\n";
    if (code == badArgument && error != noDisplayText)
        std::cerr << "Try 'zorvetta --help'.\n";
    return code;
}

void cannotStartMedia(const std::string& why)
{
    std::cerr << "zorvetta: the media engine cannot start (" << why << "); playing simulated media\n";
}

// The real media engine when asked for; when it cannot start, the simulated one, said once. A
// headless run starts it with the first player (nothing may play in that run); a desktop run starts
// it now, to say at once when its sound has nowhere to go.
void chooseMediaEngine(bool real, bool headless)
{
    if (!real) {
        (void)plat::selectMediaEngine(plat::MediaEngine::Simulated);
        return;
    }
    if (headless) {
        plat::preferRealMediaEngine(cannotStartMedia);
        return;
    }
    std::string why;
    if (!plat::selectMediaEngine(plat::MediaEngine::Real, &why)) {
        cannotStartMedia(why);
        (void)plat::selectMediaEngine(plat::MediaEngine::Simulated);
    } else if (!plat::audioOutputAvailable()) {
        std::cerr << "zorvetta: no audio output can be opened; this run is silent\n";
    }
}

} // namespace

int runZorvetta(const std::vector<std::string>& arguments)
{
    ProgramOptions::Parsed parsed = ProgramOptions::parse(arguments);
    if (!parsed.ok())
        return refuse(parsed.error, badArgument);
    const ProgramOptions& options = parsed.options;
    if (options.help) {
        std::cout << ProgramOptions::usage();
        return 0;
    }
    if (!options.headless && !plat::displayAvailable())
        return refuse(noDisplayText, noDisplay);
    std::vector<ScriptedInput::Step> steps;
    if (options.inputFile) {
        ScriptedInput::Parsed script = ScriptedInput::load(*options.inputFile);
        if (!script.ok())
            return refuse(script.error, badArgument);
        steps = std::move(script.steps);
    }
    if (options.root)
        plat::FileSystem::setRoot(*options.root);
    // Before anything is read from the root, so that its own reason is the first word about it.
    if (std::string problem = plat::FileSystem::prepareRoot(); !problem.empty())
        return refuse(problem, MainWindow::EXIT_ROOT_UNUSABLE);
    // The device of this root: its settings store and its phone.
    // A store made just now is a device the client was never installed on: install it first.
    if (plat::Registry::load(plat::Registry::defaultStoreFile()).result == plat::Registry::LoadResult::Created &&
        !DeviceInstaller::install())
        std::cerr << "zorvetta: the first-run setting could not be stored\n";
    plat::SimulatedDevice::load();
    if (!plat::Display::configure(options.width, options.height))
        return refuse("unsupported display size", badArgument);
    if (options.framesDir) {
        if (std::string error = FrameWriter::start(*options.framesDir); !error.empty())
            return refuse(error, badArgument);
    }
    chooseMediaEngine(options.realMedia, options.headless);
    SignalWatcher signals;
    // What a writer killed in the middle of replacing a file left behind, swept beside the start so
    // that the walk through every cache folder does not delay it: the files of a process that is
    // gone are nobody's. Started once the signals are blocked; the sweep is over when the run returns.
    const std::jthread sweep([] { (void)plat::FileSystem::removeStaleTemporaries(); });
    if (!options.headless && !plat::startPresentation(plat::PresentationKind::Desktop))
        return refuse(noDisplayText, noDisplay);
    // The phone's shell: its task bar across the top, the client's window below it.
    (void)plat::showTaskBar();
    writeFrames = options.framesDir.has_value();
    ScriptedInput::start(std::move(steps));
    int code = MainWindow::run(plat::Resources::module(), plat::SW_SHOW, afterMessage);
    ScriptedInput::stop();
    plat::stopPresentation();
    // The sign-in's failure ends the run as the error box says; nobody reads that box in a headless
    // run, so its exit code and standard error say it instead.
    if (std::optional<std::string> failure = SplashScreen::signInFailure()) {
        std::cerr << "zorvetta: the sign-in failed" << (failure->empty() ? "" : ": " + *failure) << "\n";
        if (options.headless)
            code = EXIT_SIGN_IN_FAILED;
    }
    return code;
}
