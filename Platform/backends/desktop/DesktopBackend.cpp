#include "Backend.h"
#include "HttpDriver.h"
#include "MessageQueue.h"
#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/MessageLoop.h"
#include "plat/Resources.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>

namespace plat {

namespace {

constexpr int64_t FRAME_INTERVAL_MS = 16;
// While an HTTP exchange is open the wait sleeps on its sockets and looks for input this often.
constexpr int64_t INPUT_LOOK_MS = 10;

// While the UI thread sleeps in SDL's event wait, a wake-up of the message queue (a post from any
// thread) pushes this event to end the sleep.
std::atomic<bool> sleeping{false};
std::atomic<Uint32> wakeEventType{0};

void wakeSleeper()
{
    if (!sleeping.exchange(false))
        return;
    SDL_Event event{};
    event.type = wakeEventType.load();
    (void)SDL_PushEvent(&event);
}

// The phone key of a key of this machine: arrows, Enter as the action key, F1 and F2 as the soft
// keys, Escape as back, digits, letters and the modifiers.
std::optional<unsigned> phoneKey(SDL_Keycode key)
{
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<unsigned>('0' + (key - SDLK_0));
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<unsigned>('A' + (key - SDLK_a));
    switch (key) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return std::nullopt;
    }
}

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A window of this machine that shows the frame magnified by a whole number.
class DesktopBackend final : public Backend {
public:
    explicit DesktopBackend(int scale) : scale_(std::clamp(scale, 1, 8)) {}

    ~DesktopBackend() override
    {
        MessageQueue::instance().setWakeHook(nullptr);
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const std::string& title)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        Surface frame = composeFrame();
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   frame.width * scale_, frame.height * scale_, 0);
        if (!window_)
            return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_)
            return false;
        if (wakeEventType.load() == 0)
            wakeEventType.store(SDL_RegisterEvents(1));
        MessageQueue::instance().setWakeHook(wakeSleeper);
        return true;
    }

    PresentationKind kind() const override { return PresentationKind::Desktop; }

    void pumpInput() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handle(event);
    }

    // Shows the frame, at most once per frame interval; a frame held back is shown by the wait.
    void idle() override
    {
        const int64_t now = steadyMs();
        if (now - lastPresentMs_ < FRAME_INTERVAL_MS) {
            heldBack_ = true;
            return;
        }
        present();
        lastPresentMs_ = now;
        heldBack_ = false;
    }

    // Sleeps in SDL's event wait until outside input, a wake-up of the queue, the timeout or the
    // moment a held-back frame is due; input that ends the sleep is taken at once. While an HTTP
    // exchange is open it sleeps on the exchange's sockets instead, looking for input in between.
    void wait(uint64_t seen, int64_t timeoutMs) override
    {
        const int64_t start = steadyMs();
        for (;;) {
            if (heldBack_)
                idle();
            sleeping.store(true);
            int64_t left = timeoutMs < 0 ? -1 : timeoutMs - (steadyMs() - start);
            if (MessageQueue::instance().wakeCount() != seen || (timeoutMs >= 0 && left <= 0)) {
                sleeping.store(false);
                return;
            }
            if (heldBack_) {
                const int64_t frameDue = std::max<int64_t>(lastPresentMs_ + FRAME_INTERVAL_MS - steadyMs(), 1);
                left = left < 0 ? frameDue : std::min(left, frameDue);
            }
            SDL_Event event;
            if (HttpDriver* http = HttpDriver::existing(); http && http->busy()) {
                sleeping.store(false);
                http->wait(seen, left < 0 ? INPUT_LOOK_MS : std::min(left, INPUT_LOOK_MS));
                if (SDL_PollEvent(&event) && event.type != wakeEventType.load())
                    handle(event);
                return;
            }
            const int got = left < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, static_cast<int>(left));
            sleeping.store(false);
            if (got == 0 && left < 0) { // SDL cannot wait: wait on the queue alone for a while
                MessageQueue::instance().waitForWake(seen, FRAME_INTERVAL_MS);
                return;
            }
            if (got == 1) {
                if (event.type != wakeEventType.load())
                    handle(event);
                return;
            }
        }
    }

private:
    void handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT:
            if (HWND top = foregroundWindow())
                (void)postMessage(top, WM_CLOSE, 0, 0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (std::optional<unsigned> vk = phoneKey(event.key.keysym.sym))
                injectKey(*vk, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                injectStylusDown(event.button.x / scale_, event.button.y / scale_);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK)
                injectStylusMove(event.motion.x / scale_, event.motion.y / scale_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                injectStylusUp(event.button.x / scale_, event.button.y / scale_);
            break;
        case SDL_WINDOWEVENT:
            lastPresentMs_ = -FRAME_INTERVAL_MS; // exposed or resized: show the frame again
            heldBack_ = true;
            break;
        default: break;
        }
    }

    // The window shows the icon of the client's class: its largest image, once it is known.
    void showClassIcon()
    {
        const std::vector<Resources::IconImage>* icon = windowClassIcon(foregroundWindow());
        if (!icon || icon == shownIcon_ || icon->empty())
            return;
        const auto largest = std::max_element(icon->begin(), icon->end(),
                                              [](const auto& a, const auto& b) { return a.size < b.size; });
        Surface picture = Resources::picture(*largest);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height,
                                                                  32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
            return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
        shownIcon_ = icon;
    }

    void present()
    {
        showClassIcon();
        Surface frame = composeFrame();
        if (frame.width != textureWidth_ || frame.height != textureHeight_) {
            if (texture_)
                SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         frame.width, frame.height);
            textureWidth_ = frame.width;
            textureHeight_ = frame.height;
            SDL_SetWindowSize(window_, frame.width * scale_, frame.height * scale_);
        }
        if (!texture_)
            return;
        SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    int scale_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int64_t lastPresentMs_ = -FRAME_INTERVAL_MS;
    bool heldBack_ = false;
    const std::vector<Resources::IconImage>* shownIcon_ = nullptr;
};

} // namespace

std::unique_ptr<Backend> makeDesktopBackend(const PresentationOptions& options)
{
    auto backend = std::make_unique<DesktopBackend>(options.scale);
    if (!backend->open(options.title))
        return nullptr;
    return backend;
}

} // namespace plat
