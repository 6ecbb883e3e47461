/*
 * Holds a fixed table of interface texts and hands them out by number. The table is constant and
 * built once during static initialization, so lookups share it without changing it, and they must
 * not run before that construction is done. An entry's id is its position in the initializer; the
 * numbers in the comments have no effect. Inserting or removing an entry therefore shifts the id
 * of each later text. The address of the same table also serves as the library's handle.
 */
#include "CDictionary.h"

#include <array>
#include <string>

namespace {

// The interface texts by id. A line break inside a text is one line feed.
const std::array<std::string, CDictionary::kStringCount> kStrings = {
    /*  0 */ "First",
    /*  1 */ "Torvan",
    /*  2 */ "Back",
    /*  3 */ "Exit",
    /*  4 */ "Options",
    /*  5 */ "Mute",
    /*  6 */ "Help/Settings",
    /*  7 */ "Subscriptions",
    /*  8 */ "Package description goes here.",
    /*  9 */ "Preview",
    /* 10 */ "Subscribe",
    /* 11 */ "Continue",
    /* 12 */ "THIS APPLICATION CONNECTS TO THE INTERNET OVER YOUR MOBILE DATA SERVICE. WATCHING "
        "TELEVISION, READING THE PROGRAMME GUIDE AND DOWNLOADING CHANNEL LOGOS ALL USE DATA. UNLESS "
        "YOUR PLAN INCLUDES UNLIMITED DATA, STANDARD DATA CHARGES FROM YOUR CARRIER WILL APPLY AND "
        "MAY BE COSTLY. WE RECOMMEND AN UNLIMITED DATA PLAN BEFORE YOU GO ON.",
    /* 13 */ "Select 'OK' to not show\nthis message in the future",
    /* 14 */ "Error",
    /* 15 */ "Could not get the Web Purchase URL.",
    /* 16 */ "Help",
    /* 17 */ "Watching live TV and clips on your phone uses plenty of data. To avoid unexpected charges, "
        "please make sure your phone has an unlimited data plan before you start watching. Ask your "
        "carrier for details about the data plans available to you.",
    /* 18 */ "About:",
    /* 19 */ "Develop Name",
    /* 20 */ "Application Name",
    /* 21 */ "Veltrix Studios",
    /* 22 */ "Version",
    /* 23 */ "X.X.X.XXXXX",
    /* 24 */ "EULA",
    /* 25 */ "Privacy Policy",
    /* 26 */ "TitlePortrait",
    /* 27 */ "HelpScreenPortait",
    /* 28 */ "AboutPortrait",
    /* 29 */ "DevnamePortrait",
    /* 30 */ "AppnamePortrait",
    /* 31 */ "RadioPortrait",
    /* 32 */ "VersionPortrait",
    /* 33 */ "VersionnoPortrait",
    /* 34 */ "EulaPortrait",
    /* 35 */ "PPPortrait",
    /* 36 */ "TitleLand",
    /* 37 */ "HelpScreenLand",
    /* 38 */ "AboutLand",
    /* 39 */ "TorvanLand",
    /* 40 */ "DevnameLand",
    /* 41 */ "AppnameLand",
    /* 42 */ "RadioLand",
    /* 43 */ "VersionLand",
    /* 44 */ "VersionnoLand",
    /* 45 */ "EulaLand",
    /* 46 */ "PPLand",
    /* 47 */ "TitleSq",
    /* 48 */ "HelpScreenSq",
    /* 49 */ "AboutSq",
    /* 50 */ "TorvanSq",
    /* 51 */ "DevnameSq",
    /* 52 */ "AppnameSq",
    /* 53 */ "RadioSq",
    /* 54 */ "VersionSq",
    /* 55 */ "VersionnoSq",
    /* 56 */ "EulaSq",
    /* 57 */ "PPSq",
    /* 58 */ "BACK",
    /* 59 */ "OPTIONS",
    /* 60 */ "SEND",
    /* 61 */ "DONE",
    /* 62 */ "Guide",
    /* 63 */ "Mute",
    /* 64 */ "Exit",
    /* 65 */ "Subscriptions",
    /* 66 */ "My Premium Subscriptions",
    /* 67 */ "-Lifestyle Pack",
    /* 68 */ "-Sports Pack",
    /* 69 */ "Manage Subscriptions",
    /* 70 */ "My Subscriptions",
    /* 71 */ "Enter mobile number and then select SEND key below",
    /* 72 */ "Standard text message \n rates will apply.",
    /* 73 */ "End User License Agreement",
    /* 74 */ "End User License Agreement\nThis application is licensed to you, not sold. You may install "
        "and use it on one mobile device that you own or control, for your personal and "
        "non-commercial use only. You may not copy, modify, rent, lend, distribute or reverse "
        "engineer the application, except where the law allows it. Television content shown through "
        "the application belongs to its owners and may only be watched, not recorded or passed on. "
        "The service may change or end at any time. The application is given as is, without any "
        "warranty, as far as the law permits.",
    /* 75 */ "For more info, contact us at\n <m.zorvetta.com>",
    /* 76 */ "Privacy Policy",
    /* 77 */ "We respect your privacy. To sign you in and deliver the television service, the "
        "application sends your phone number, a device identifier and your account number to the "
        "service. It also reports how the application is used, such as the channels and screens you "
        "open, so that the service can be improved. We never sell this information. It is shared "
        "only with the carrier and content partners who provide the service, and only as needed to "
        "run it. Usage records are kept for a limited time and then deleted. To stop all data "
        "collection, remove the application from the phone.",
    /* 78 */ "For more info, contact us at\n <m.zorvetta.com>",
    /* 79 */ "Subscriptions",
    /* 80 */ "    You will need to exit the application to complete your subscription.",
    /* 81 */ "Error",
    /* 82 */ "Open URL error",
    /* 83 */ "Torvan",
    /* 84 */ "Help/Settings",
    /* 85 */ "Help",
    /* 86 */ "Settings",
    /* 87 */ "My Subscriptions",
    /* 88 */ "EULA",
    /* 89 */ "About",
    /* 90 */ "Privacy Policy",
    /* 91 */ "Send SMS to Friend",
    /* 92 */ "Now Playing",
    /* 93 */ "Get Wallpaper",
    /* 94 */ "Get Ringtone",
};

} // namespace

// The same wording can stand under several ids, such as "Mute" at 5 and 63, and each is a separate
// entry, so changing one leaves the other as it was. Long texts are written as adjacent literals
// that the compiler joins: id 12 spans four of them. A comma lost between two entries would join
// them in the same way, move later ids down by one and still compile.
std::string CDictionary::getString(unsigned id) {
    // The array's index operator does no range check, so this test has to come first. With 95
    // entries, 94 is the last id that passes and 95 gives an empty string. The id is unsigned, so
    // a negative int passed by a caller arrives as a very large number and is turned away here
    // too.
    if (id >= kStrings.size()) return {};
    // Returning by value leaves the caller with a string of its own, which stays valid and can be
    // changed without touching the table.
    return kStrings[id];
}

// The table is a single object with a fixed address, so repeated calls give the same non-null
// pointer. It is meant for comparison: the void type tells a caller nothing about what lies behind
// it.
const void* CDictionary::getInstance() { return &kStrings; }
