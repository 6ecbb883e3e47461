#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks of the program.
struct ProgramOptions {
    bool help = false;
    std::optional<std::string> root; // the device root
    int width = 240;                 // the display panel
    int height = 320;
    bool headless = false;
    std::optional<std::string> framesDir; // where headless frames go, as PNG files
    std::optional<std::string> inputFile; // the scripted input of a headless run

    // The options of argv[1..], or the reason they are refused.
    struct Parsed;
    static Parsed parse(const std::vector<std::string>& arguments);
    // The text --help prints.
    static std::string usage();
};

struct ProgramOptions::Parsed {
    ProgramOptions options;
    std::string error; // empty when the arguments were accepted
    bool ok() const { return error.empty(); }
};
