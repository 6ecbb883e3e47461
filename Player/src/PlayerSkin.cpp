/*
 * Builds the skin file's text and lends the OCXSkin registry value to the player for a short time.
 * The calls go in the order save, pointAtSkinFile, restore. The open key is the shared state:
 * without it pointAtSkinFile refuses and restore writes nothing.
 */
#include "PlayerSkin.h"

#include <cstdio>

namespace {

// Lines 1 to 44 of the skin file; the three printf fields are filled by fileText.
constexpr const char* skinTemplate =
    "[Pocket WMP Skin File v9.0.1]\n"
    "\n"
    "// Created: %s\n"
    "\n"
    "[ Description ]\n"
    "//              <X,Y>       <DPI>\n"
    "//              ------      -----\n"
    "    Dimensions  %i, %i    96\n"
    "\n"
    "//    <Orientation>\n"
    "//    -------------\n"
    "    Orientation Portrait\n"
    "\n"
    "[ Bitmaps ]\n"
    "\n"
    "//  <Name>      <File name>     <X,Y>\n"
    "//  ------      -----------     -----\n"
    "\n"
    "[ Buttons ]\n"
    "\n"
    "//  <Function> <Type>     <Location>     <Push Image Src>  <Dis Image Src>    <Hit R,G,B>  <Norm 2 Image "
    "Src>  <Push 2 Image Src>\n"
    "//  ---------- ------     ----------     ----------------  ---------------    -----------  "
    "------------------  ------------------\n"
    "\n"
    "[ Text ]\n"
    "\n"
    "//  <Item>       <Location>     <Align>  <Font>          <Color>\n"
    "//  ------       ----------     -------  ------          -------\n"
    "\n"
    "[ Marquee ]\n"
    "\n"
    "//  <Location>   <Font>       <Color>      <Text item combinations>\n"
    "//  ----------   ------       -------      ------------------------\n"
    "\n"
    "[ Trackbars ]\n"
    "\n"
    "//  <Function>  <Location>     <Dis Image Src>  <Thumb Image Src>  <Thumb Size>\n"
    "//  ----------  ----------     ---------------  -----------------  ------------\n"
    "\n"
    "[ Video ]\n"
    "\n"
    "//  <Location>\n"
    "//  ----------\n"
    "%i,%i,%i,%i\n"
    "\n";

// The bytes of a text as wide text with its terminating zero (two bytes a character).
size_t wideBytes(const std::string& utf8)
{
    size_t characters = 0;
    for (unsigned char c : utf8)
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    return (characters + 1) * 2;
}

} // namespace

std::string PlayerSkin::fileText(int x, int y, int width, int height, const plat::LocalTime& t)
{
    char created[64];
    std::snprintf(created, sizeof created, "%02i/%02i/%04i    %02i:%02i:%02i", t.month, t.day, t.year, t.hour,
                  t.minute, t.second);
    char text[maxFileBytes + 1];
    // The size fills both the Dimensions line and the end of the video line: 0, 0, 240, 320 gives
    // "240, 320" above and "0,0,240,320" below.
    int n = std::snprintf(text, sizeof text, skinTemplate, created, width, height, x, y, width, height);
    if (n < 0)
        return {};
    // snprintf returns the length it wanted, which may exceed the buffer, so the length is capped
    // at what was kept.
    return std::string(text, std::min<size_t>(static_cast<size_t>(n), maxFileBytes));
}

bool PlayerSkin::save()
{
    key_ = plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, keyPath);
    if (!key_)
        return false;
    std::optional<plat::RegistryValue> value = key_->value(valueName);
    // restore writes text back, so a value of another type is refused before anything changes.
    if (!value || value->type != plat::REG_SZ || wideBytes(value->text) > maxValueBytes) {
        key_.reset();
        return false;
    }
    saved_ = value->text;
    return true;
}

bool PlayerSkin::pointAtSkinFile()
{
    if (!key_)
        return false;
    changed_ = true; // a failed write may still have changed it: put it back either way
    return key_->setString(valueName, skinPath);
}

bool PlayerSkin::restore()
{
    bool ok = true;
    // Once done, the key is gone and a second call, such as the destructor's, writes nothing and
    // returns true. A failed write is not retried.
    if (key_ && changed_)
        ok = key_->setString(valueName, saved_);
    changed_ = false;
    key_.reset();
    return ok;
}

PlayerSkin::~PlayerSkin()
{
    restore();
}
