#pragma once

#include "AnimationType.h"
#include "FullscreenSupport.h"
#include "OrientationType.h"
#include "ScreenType.h"
#include "plat/Clock.h"
#include "plat/Types.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace plat {
class DeviceContext;
}
class Network;

// Local broken-down time, as the program's clock function gives it.
using SYSTEMTIME = plat::LocalTime;

// Shared state and helpers of every library: the main window and module, the device contexts,
// orientation and screens, the clocks, full-screen support, the phone's flags, the break-timer
// periods, alerts, text conversion, paths, unique names, opening a URL, short messages, the device
// name and the device digest. UI thread, except the phone flags, which the phone manager's
// notification thread writes.
class Utils {
public:
    static plat::HWND mainWnd;
    static plat::HINSTANCE instance;
    static plat::DeviceContext* mainDC; // the window's context (set by App)
    static plat::DeviceContext* drawDC; // the context screens draw into (set by App)
    static OrientationType orientation;
    static OrientationType origOrientation;
    static ScreenType currentScreen;
    static ScreenType previousScreen;
    static int (*epoch)();                        // seconds since 1970 UTC
    static void (*systime)(int, SYSTEMTIME&);     // seconds since 1970 to local time
    static long appStartTime;                     // clock milliseconds when the framework was loaded
    static FullscreenSupport fullscreenSupport;
    static bool fullscreen;
    static std::atomic<bool> fRadioOn;
    static std::atomic<bool> f1xRTTCoverage;
    static std::atomic<bool> fRoaming;
    static long breakTimerWarning;
    static long breakTimerShutdown;
    static bool messageBoxUp;
    static std::recursive_mutex criticalSection; // held while an alert box is up
    static uint64_t uniqueId;                    // counter of uniqueName
    static char numberBuffer[20];                // result of intToString and longToString
    static Network* network;                     // owned; the bit-rate test's transport
    static bool bitRateCheck;

    static bool init(plat::HWND window, plat::HINSTANCE module);
    static void cleanUp();

    static plat::HWND getMainWindow() { return mainWnd; }
    static plat::HINSTANCE getInstance() { return instance; }
    static plat::DeviceContext* getMainDC() { return mainDC; }
    static void setMainDC(plat::DeviceContext* dc) { mainDC = dc; }
    static plat::DeviceContext* getDrawDC() { return drawDC; }
    static void setDrawDC(plat::DeviceContext* dc) { drawDC = dc; }
    static OrientationType getOrientation() { return orientation; }
    static void setOrientation(OrientationType o) { orientation = o; }
    static OrientationType getOrigOrientation() { return origOrientation; }
    static void setOrigOrientation(OrientationType o) { origOrientation = o; }
    static ScreenType getCurrentScreen() { return currentScreen; }
    static void setCurrentScreen(ScreenType s) { currentScreen = s; }
    static ScreenType getPreviousScreen() { return previousScreen; }
    static void setPreviousScreen(ScreenType s) { previousScreen = s; }
    static void setFullscreen(bool on) { fullscreen = on; }
    static bool isFullscreen() { return fullscreen; }
    static bool getRadioOn() { return fRadioOn; }
    static void setRadioOn(bool on) { fRadioOn = on; }
    static bool get1xRTTCoverageOn() { return f1xRTTCoverage; }
    static void set1xRTTCoverageOn(bool on) { f1xRTTCoverage = on; }
    static bool getRoamingOn() { return fRoaming; }
    static void setRoamingOn(bool on) { fRoaming = on; }
    static long getBreakTimerWarning() { return breakTimerWarning; }
    static void setBreakTimerWarning(long ms) { breakTimerWarning = ms; }
    static long getBreakTimerShutdown() { return breakTimerShutdown; }
    static void setBreakTimerShutdown(long ms) { breakTimerShutdown = ms; }
    static bool isMessageBoxUp() { return messageBoxUp; }
    static void setEpoch(int (*function)()) { epoch = function; }
    static void setSystime(void (*function)(int, SYSTEMTIME&)) { systime = function; }

    // Clock.
    static int getEpochTime(); // 0 without a clock function
    static void getSystemTimeFromEpoch(int seconds, SYSTEMTIME& out);
    static std::string epochToString(int seconds); // "hh:mm:ss" local time
    static long getTime();                         // milliseconds since the framework was loaded

    // Numbers and names.
    static int round(float value);
    // A value from 0 to n, and from a to b (either order).
    static unsigned random(unsigned n);
    static unsigned random(unsigned a, unsigned b);
    static unsigned long setAnimation(AnimationType type, unsigned long& mask);
    static bool animationIsSet(AnimationType type, unsigned long mask);
    // The decimal text in numberBuffer, which the next call overwrites.
    static const char* intToString(int value);
    static const char* longToString(long value);
    // base, "#" and the decimal count of earlier calls: no two calls of a run give the same name.
    static std::string uniqueName(const std::string& base);

    // Text: UTF-8 narrow, UTF-32 wide. The caller deletes (delete[]) what the first two return.
    static wchar_t* Char2WChar(const char* text);
    static char* WChar2Char(const wchar_t* text);
    static std::string WChar2String(const wchar_t* text);

    // Makes the directories of a device path ("\Program Files\Zorvetta\cache") one level after
    // another; the buffer is cut at its backslashes. False for null or when a level cannot be made.
    static bool createPath(wchar_t* path);

    // A modal box (OK only) owned by the main window: "ERROR", "INFO" and "WARN" give the error,
    // information and warning icons, other levels none. Logged as "app.alert".
    static void KeloAlert(const std::string& text, const std::string& caption, const std::string& level);

    // Display.
    static FullscreenSupport getFullscreenSupport();
    static bool doesFullscreen();
    static bool rotateScreen(unsigned long angle);
    static bool rotateScreen(OrientationType o);
    static bool rotateToFullscreen();
    static bool isAppVisible();

    // Opens an http or https address with the desktop's opener; anything else is refused and
    // logged. True when the opener was started.
    static bool openURL(const char* url);
    static void calcNetworkBitRate();
    // Sends one text message and tells the user whether it went.
    static void SendSMS(const wchar_t* destination, const wchar_t* text, bool statusReport, bool defaultCentre,
                        const wchar_t* serviceCentre);
    // The device's OEM text; empty when it cannot be read (the next call tries again).
    static std::string getDeviceName();

    // Device digest. SHA1: false for null or empty text; hex gives 40 upper-case characters, else 20
    // bytes (no terminating zero). HMAC_SHA1: the base64 HMAC-SHA1 of length bytes under the
    // client key (the DIGESTKEY setting): 28 characters and a zero into out (29 bytes).
    static bool SHA1(const char* text, char* out, bool hex);
    static void HMAC_SHA1(const char* message, int length, char* out);
    // Standard base64 with "=" padding and a line break after every 76 characters; zero-terminated
    // in out (which must hold the whole text) and copied to a shared buffer, which is returned.
    static const char* base64Encode(char* out, const unsigned char* bytes, int length);
    // The device's identifier for this application (20 bytes, delete[] by the caller); null when the
    // platform cannot give it.
    static unsigned char* generateDeviceUniqueID();
};
