#pragma once

#include <string>
#include <vector>

// Input for a headless run read from a file, one step a line:
//   wait MS      let MS milliseconds of the run's clock pass
//   key NAME     press and release a key: F1, F2, UP, DOWN, LEFT, RIGHT, ENTER, BACK or a digit
//   tap X Y      touch and lift the stylus at display point (X, Y)
//   # ...        a comment, to the end of the line; blank lines are skipped
// The steps run in order on the UI thread once the main window exists; after the last one the
// run goes on until it is closed.
namespace ScriptedInput {

struct Step {
    enum class Kind { Wait, Key, Tap };
    Kind kind = Kind::Wait;
    int a = 0; // milliseconds, virtual key, or x
    int b = 0; // y
};

struct Parsed {
    std::vector<Step> steps;
    std::string error; // "FILE:LINE: what is wrong", empty when the whole text was accepted
    bool ok() const { return error.empty(); }
};

// The steps of a script's text; source names it in the error.
Parsed parse(const std::string& text, const std::string& source);
// Reads and parses the file.
Parsed load(const std::string& path);

// Takes the steps to run; they start at the first tick after the main window exists.
void start(std::vector<Step> steps);
// Called after each dispatched message: starts the steps once the main window is there.
void tick();
// Forgets the steps and stops their timer.
void stop();

} // namespace ScriptedInput
