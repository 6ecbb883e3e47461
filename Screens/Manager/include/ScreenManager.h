#pragma once

#include "ScreenType.h"

#include <memory>
#include <vector>

class Screen;

// Owns the screens: makes each the first time it is asked for, keeps it (so it keeps its state
// between visits) and deletes them all with itself. Screens are made through one table of
// constructors, one row per ScreenType.
class ScreenManager {
public:
    using Constructor = Screen* (*)();

    // limit: the most screens kept alive at once; 0 or less means no limit.
    explicit ScreenManager(int limit = 0);
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;
    ~ScreenManager();

    // Makes the empty slots; false when they exist already.
    bool create();
    // The screen of that type, made on first use; null out of range or when it cannot be made.
    Screen* getScreen(ScreenType type);
    // Deletes the screen of that type when it was made; false out of range.
    bool freeScreen(ScreenType type);

    // The constructor used for a type (null: the screen cannot be made). Replacing a row returns
    // the one it replaced.
    static Constructor getConstructor(ScreenType type);
    static Constructor setConstructor(ScreenType type, Constructor constructor);

    static constexpr int count = SCREEN_NONE;

private:
    Screen* createScreen(ScreenType type);
    void enforceLimit(ScreenType keep);

    std::vector<std::unique_ptr<Screen>> screens;
    int limit;
};
