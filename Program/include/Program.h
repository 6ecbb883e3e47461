#pragma once

#include <string>
#include <vector>

// The exit code of a headless run that ended because the sign-in failed.
inline constexpr int EXIT_SIGN_IN_FAILED = 3;

// The zorvetta command: reads the options, sets up the device root, the display and the
// presentation, and runs the client. Returns the exit code: 0 after a normal end (also when
// another instance runs on the device root and was brought forward); 1 when the device root
// cannot be used; 2 for a bad argument, or for a desktop run on a machine without a display
// (found before anything is made); EXIT_SIGN_IN_FAILED for a headless run whose sign-in failed.
int runZorvetta(const std::vector<std::string>& arguments);
