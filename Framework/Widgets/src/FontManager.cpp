#include "FontManager.h"

namespace {

std::unique_ptr<FontManager>& instance() {
    static std::unique_ptr<FontManager> manager;
    return manager;
}

} // namespace

bool FontManager::init(plat::HWND window) {
    instance().reset(new FontManager(window));
    return window != nullptr;
}

void FontManager::cleanup() { instance().reset(); }

Font* FontManager::getFont(const std::string& faceName, int height, int flags) {
    return instance() ? instance()->createFont(faceName, height, flags) : nullptr;
}

Font* FontManager::getDefaultFont() {
    FontManager* manager = instance().get();
    if (!manager) return nullptr;
    if (!manager->defaultFont) manager->defaultFont.reset(manager->createFont(kDefaultFace, kDefaultHeight, 0));
    return manager->defaultFont.get();
}

Font* FontManager::createFont(const std::string& faceName, int height, int flags) {
    auto font = std::make_unique<Font>();
    if (!font->create(faceName, height, flags, hWnd)) return nullptr;
    return font.release();
}
