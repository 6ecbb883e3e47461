#pragma once

#include <string>

// A large response batch as the service writes it: a line-up of the given number of channels in
// folders, and the detail of every channel with a day of programmes.
std::string largeResponse(int channels = 500, int programmesPerChannel = 48);
