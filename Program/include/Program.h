#pragma once

#include <string>
#include <vector>

// The zorvetta command: reads the options, sets up the device root, the display and the
// presentation, and runs the client. Returns the exit code: 2 for a bad argument.
int runZorvetta(const std::vector<std::string>& arguments);
