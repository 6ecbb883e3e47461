#pragma once

#include <string>
#include <vector>

// The zorvetta command: reads the options, sets up the device root, the display and the
// presentation, and runs the client. Returns the exit code: 1 when the device root cannot be
// used; 2 for a bad argument, or for a desktop run on a machine without a display (found before
// anything is made).
int runZorvetta(const std::vector<std::string>& arguments);
