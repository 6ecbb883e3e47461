/*
 * Reads a script of waits, key presses and taps, and plays it into the running program from a
 * window timer. parse and load give the steps, start stores them, and tick, called after each
 * message, arms the timer once the main window exists. From then on proceed plays the steps, and
 * stop clears everything. All of this shares one Run, so one script plays at a time.
 */
#include "ScriptedInput.h"

#include "MainWindow.h"
#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/Timer.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace ScriptedInput {

namespace {

constexpr uintptr_t timerId = 0x5C21; // far from the timed-callback slots' ids

struct KeyName {
    const char* name;
    unsigned key;
};

// Matched exactly, capitals included; the error text for 'key' in parseLine repeats these names
// and must change with them.
constexpr KeyName keyNames[] = {
    {"F1", plat::VK_F1},       {"F2", plat::VK_F2},         {"UP", plat::VK_UP},
    {"DOWN", plat::VK_DOWN},   {"LEFT", plat::VK_LEFT},     {"RIGHT", plat::VK_RIGHT},
    {"ENTER", plat::VK_RETURN}, {"BACK", plat::VK_ESCAPE},
};

struct Run {
    std::vector<Step> steps;
    size_t next = 0;
    bool started = false;
    plat::HWND window = nullptr;
};

Run& run()
{
    static Run r;
    return r;
}

// The whole word must be a number of zero or more, so "12ms" and "-5" are refused; out may be
// written even then.
bool number(const std::string& word, int& out)
{
    const char* end = word.data() + word.size();
    auto [after, error] = std::from_chars(word.data(), end, out);
    return error == std::errc() && after == end && out >= 0;
}

bool keyOf(const std::string& name, unsigned& key)
{
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        // The digit's character code is the key code: "7" gives 55.
        key = static_cast<unsigned>(name[0]);
        return true;
    }
    for (const KeyName& k : keyNames)
        if (name == k.name) {
            key = k.key;
            return true;
        }
    return false;
}

// One line's step; the reason it is refused otherwise.
std::string parseLine(const std::string& line, std::vector<Step>& steps)
{
    std::istringstream words(line.substr(0, line.find('#'))); // a comment runs to the line's end
    std::string verb;
    // A blank or comment-only line adds no step and is no error.
    if (!(words >> verb))
        return {};
    std::vector<std::string> args;
    for (std::string w; words >> w;)
        args.push_back(w);
    Step step;
    // The kind is not set here, so a wait rests on the default kind of Step.
    if (verb == "wait") {
        if (args.size() != 1 || !number(args[0], step.a))
            return "'wait' needs one number of milliseconds";
    } else if (verb == "key") {
        unsigned key = 0;
        if (args.size() != 1 || !keyOf(args[0], key))
            return "'key' needs one of F1, F2, UP, DOWN, LEFT, RIGHT, ENTER, BACK or a digit";
        step.kind = Step::Kind::Key;
        step.a = static_cast<int>(key);
    } else if (verb == "tap") {
        if (args.size() != 2 || !number(args[0], step.a) || !number(args[1], step.b))
            return "'tap' needs two numbers, X and Y";
        step.kind = Step::Kind::Tap;
    } else {
        return "unknown step '" + verb + "' (wait, key, tap or # comment)";
    }
    steps.push_back(step);
    return {};
}

// Declared ahead because proceed arms the timer through schedule, and schedule names proceed as
// the callback.
void schedule(unsigned ms);

// Runs the steps up to the next wait, then sleeps on the window's timer until it is over.
void proceed(plat::HWND, unsigned, uintptr_t, uint32_t)
{
    Run& r = run();
    (void)plat::killTimer(r.window, timerId);
    while (r.next < r.steps.size()) {
        // next moves on before the step runs, so the call after a wait resumes behind it. With
        // key, wait 200, tap, the first call presses the key and returns with next at 2; the
        // second taps and sets no timer.
        const Step& step = r.steps[r.next++];
        switch (step.kind) {
        case Step::Kind::Wait:
            // "wait 0" sets no timer and goes straight on to the next step.
            if (step.a > 0) {
                schedule(static_cast<unsigned>(step.a));
                return;
            }
            break;
        case Step::Kind::Key:
            plat::injectKeyPress(static_cast<unsigned>(step.a));
            break;
        case Step::Kind::Tap:
            plat::injectTap(step.a, step.b);
            break;
        }
    }
}

void schedule(unsigned ms)
{
    (void)plat::setTimer(run().window, timerId, ms, proceed);
}

} // namespace

Parsed parse(const std::string& text, const std::string& source)
{
    Parsed parsed;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (std::string why = parseLine(line, parsed.steps); !why.empty()) {
            // Drops the steps read so far, so a refused script never comes back half filled.
            parsed.steps.clear();
            parsed.error = source + ":" + std::to_string(number) + ": " + why;
            return parsed;
        }
    }
    return parsed;
}

Parsed load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Parsed parsed;
        parsed.error = "cannot read the input file '" + path + "'";
        return parsed;
    }
    std::ostringstream text;
    // An empty file inserts nothing and leaves text empty, which parses to no steps.
    text << in.rdbuf();
    return parse(text.str(), path);
}

void start(std::vector<Step> steps)
{
    // Ends the timer of an earlier script and resets next and started.
    stop();
    run().steps = std::move(steps);
}

void tick()
{
    Run& r = run();
    if (r.started || r.steps.empty())
        return;
    // Without a window yet, started stays false and the next message tries again.
    r.window = MainWindow::window();
    if (!r.window)
        return;
    r.started = true;
    // The steps begin once the messages of the start (the first screen) have been taken.
    schedule(plat::TIMER_MINIMUM_MS);
}

void stop()
{
    // The timer must go before the reset, which forgets its window.
    Run& r = run();
    if (r.window)
        (void)plat::killTimer(r.window, timerId);
    r = Run{};
}

} // namespace ScriptedInput
