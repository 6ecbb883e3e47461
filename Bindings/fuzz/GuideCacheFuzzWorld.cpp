// What the guide's cache readers call beyond the guide, for the cache fuzz target: a service
// client that takes every request and never answers, no events, no alerts, no keys held, icons
// never found, and device paths made the way the framework makes them.
#include "CallbackData.h"
#include "Events.h"
#include "ExceptionType.h"
#include "ImageManager.h"
#include "KeloService.h"
#include "SimpleRequestType.h"
#include "SimpleResponseType.h"
#include "Utils.h"
#include "plat/FileSystem.h"
#include "plat/MessageLoop.h"

#include <filesystem>
#include <string>

ScreenType Utils::currentScreen = SCREEN_NONE;

long Utils::getTime() { return 0; }

void Utils::KeloAlert(const std::string&, const std::string&, const std::string&) {}

// The cache's device paths are plain ASCII.
wchar_t* Utils::Char2WChar(const char* text)
{
    if (!text)
        return nullptr;
    const std::string narrow(text);
    auto* wide = new wchar_t[narrow.size() + 1];
    for (size_t i = 0; i <= narrow.size(); ++i)
        wide[i] = static_cast<unsigned char>(narrow.c_str()[i]);
    return wide;
}

bool Utils::createPath(wchar_t* path)
{
    std::string narrow;
    for (const wchar_t* c = path; c && *c; ++c)
        narrow += static_cast<char>(*c);
    auto dir = plat::FileSystem::map(narrow);
    std::error_code ec;
    return dir && (std::filesystem::create_directories(*dir, ec) || std::filesystem::is_directory(*dir, ec));
}

bool Events::postEvent(Event*) { return true; }

Image* ImageManager::getIcon(int) { return nullptr; }

bool plat::isKeyDown(unsigned) { return false; }

CallbackData::~CallbackData()
{
    delete request;
    delete response;
    delete exception;
}

bool KeloService::queueLineupRequest(std::string, int, int, ServiceCallback, void*, ServiceCallback, void*)
{
    return true;
}

bool KeloService::queueLineupDetailRequest(std::string, std::string, int, int, bool, bool, bool, bool, bool, bool,
                                           ServiceCallback, void*, ServiceCallback, void*)
{
    return true;
}
