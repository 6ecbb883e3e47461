/*
 * Turns the command line into either a set of options or one error text, in a single pass from
 * left to right. An option with a value also consumes the argument after it, and the first bad
 * argument ends the pass. Rules that tie two options together wait until the pass is over, so the
 * order of the arguments does not matter to them.
 */
#include "ProgramOptions.h"

#include "plat/Display.h"

#include <charconv>

namespace {

// "WxH" as two whole numbers; false for anything else.
bool parseSize(const std::string& text, int& width, int& height)
{
    // The first 'x' splits the text and needs a character on both sides, so "x320" and "240x" fail
    // here.
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars stops at the first character that is no digit, so the end pointers must match as
    // well: "240x320x1" fails because the height stops at the second 'x'. A minus sign does parse,
    // which leaves the range to isSupportedSize. The width may already be overwritten when the
    // height fails.
    auto [afterWidth, widthError] = std::from_chars(begin, begin + x, width);
    auto [afterHeight, heightError] = std::from_chars(begin + x + 1, end, height);
    return widthError == std::errc() && heightError == std::errc() && afterWidth == begin + x &&
           afterHeight == end;
}

} // namespace

std::string ProgramOptions::usage()
{
    return "Usage: zorvetta [options]\n"
           "  --help            show this text and exit\n"
           "  --root DIR        keep the device's files (settings, cache) under DIR\n"
           "  --size WxH        the display: 240x320, 240x240, 320x240 or 320x320 (default 240x320)\n"
           "  --headless        run without a window on this machine\n"
           "  --frames DIR      with --headless: write each new frame to DIR as a PNG file\n"
           "  --input FILE      with --headless: drive the run from FILE, one step a line:\n"
           "                      wait MS     let MS milliseconds pass\n"
           "                      key NAME    press and release F1, F2, UP, DOWN, LEFT, RIGHT,\n"
           "                                  ENTER, BACK or a digit\n"
           "                      tap X Y     touch the display at X, Y\n"
           "                      # ...       a comment\n"
           "                    after the last step the run goes on until it is closed\n";
}

ProgramOptions::Parsed ProgramOptions::parse(const std::vector<std::string>& arguments)
{
    Parsed result;
    ProgramOptions& options = result.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. A missing or empty value sets the error and gives null, on which the
        // caller must return at once.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                result.error = argument + " needs " + what;
                return nullptr;
            }
            return &arguments[++i];
        };
        if (argument == "--help") {
            // The pass goes on, so a bad argument after --help is still an error.
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--root") {
            const std::string* dir = value("a directory");
            if (!dir)
                return result;
            options.root = *dir;
        } else if (argument == "--frames") {
            const std::string* dir = value("a directory");
            if (!dir)
                return result;
            options.framesDir = *dir;
        } else if (argument == "--input") {
            const std::string* file = value("a file");
            if (!file)
                return result;
            options.inputFile = *file;
        } else if (argument == "--size") {
            const std::string* size = value("a size WxH");
            if (!size)
                return result;
            // The numbers go straight into the options; without --size they keep their initial
            // values.
            if (!parseSize(*size, options.width, options.height) ||
                !plat::Display::isSupportedSize(options.width, options.height)) {
                result.error = "unsupported display size '" + *size +
                               "': use 240x320, 240x240, 320x240 or 320x320";
                return result;
            }
        } else {
            result.error = "unknown argument '" + argument + "'";
            return result;
        }
    }
    // Checked after the loop, so "--frames out --headless" passes just like the reverse order.
    if (options.framesDir && !options.headless)
        result.error = "--frames needs --headless";
    else if (options.inputFile && !options.headless)
        result.error = "--input needs --headless";
    return result;
}
