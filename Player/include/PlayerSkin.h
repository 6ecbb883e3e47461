#pragma once

#include "plat/Clock.h"
#include "plat/Registry.h"

#include <optional>
#include <string>

// The media player's skin: a skin file holding only a video area over the whole control, and
// the system-wide registry value OCXSkin that names the skin file the player takes its look from.
// The engine points OCXSkin at its own file while it makes the media player, then puts the old
// value back.
class PlayerSkin {
public:
    static constexpr const char* keyPath = "Software\\Microsoft\\MediaPlayer\\Skins";
    static constexpr const char* valueName = "OCXSkin";
    static constexpr const char* skinPath = "\\Program Files\\Zorvetta\\Zorvetta.skn";
    // The longest OCXSkin value kept, in bytes of wide text with its terminator.
    static constexpr size_t maxValueBytes = 256;
    static constexpr size_t maxFileBytes = 1232;

    // The skin file's text for a video area at (x, y) of width by height, written at the given
    // local time.
    static std::string fileText(int x, int y, int width, int height, const plat::LocalTime& written);

    // Opens the key and keeps OCXSkin; false (nothing changed) without the key, without the value,
    // for a value that is not text or one longer than maxValueBytes.
    [[nodiscard]] bool save();
    // Writes the skin path into OCXSkin; false when the write fails.
    [[nodiscard]] bool pointAtSkinFile();
    // Puts the kept value back once it was changed, and forgets the key; false when the write
    // failed. The destructor does it when it has not been done.
    bool restore();
    ~PlayerSkin();

private:
    std::optional<plat::RegistryKey> key_;
    std::string saved_;
    bool changed_ = false;
};
