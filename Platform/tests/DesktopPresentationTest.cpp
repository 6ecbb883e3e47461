/*
 * Feeds made-up SDL events through the running desktop backend and checks which window messages
 * reach the test's main window. A test pushes events, pumps the kernel until it is idle, then
 * reads back what the window recorded through seenOf. The two wait tests call getMessage directly
 * instead, because they are about what wakes a sleeping loop and not about translation. Each test
 * starts and stops its own presentation, so the backend is up only between SetUp and TearDown.
 */
#include "KernelFixture.h"

#include "Service.h"

#include "plat/Http.h"
#include "plat/Keys.h"
#include "plat/Presentation.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

namespace {

using namespace plat;

// The desktop backend on SDL's display-less video driver: events pushed into SDL arrive as the
// phone's input.
class DesktopPresentation : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        // SDL reads this variable when its video part starts, so it has to be set before
        // startPresentation. TearDown goes the other way round: the presentation stops first, then
        // the variable goes, then the kernel.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        PresentationOptions options;
        options.scale = 2;
        ASSERT_TRUE(startPresentation(PresentationKind::Desktop, options));
        ASSERT_EQ(presentationKind(), PresentationKind::Desktop);
    }
    void TearDown() override
    {
        stopPresentation();
        unsetenv("SDL_VIDEODRIVER");
        KernelFixture::TearDown();
    }
    // Being static, it can be called from the captureless lambdas in the case tables below, also
    // on a second thread. SDL copies the event into its queue, so the local may go out of scope at
    // once. A failed assertion leaves only this function, not the calling test.
    static void push(Uint32 type, SDL_Keycode key)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
};

struct KeyMap {
    SDL_Keycode key;
    unsigned vk;
};

// GoogleTest finds this by argument lookup and names the key in a failure; without it the
// parameter would be printed as raw bytes.
void PrintTo(const KeyMap& m, std::ostream* os) { *os << SDL_GetKeyName(m.key); }

class DesktopKeys : public DesktopPresentation, public ::testing::WithParamInterface<KeyMap> {};

TEST_P(DesktopKeys, MachineKeyBecomesThePhoneKey)
{
    push(SDL_KEYDOWN, GetParam().key);
    push(SDL_KEYUP, GetParam().key);
    pumpUntilIdle();
    auto downs = seenOf(WM_KEYDOWN);
    auto ups = seenOf(WM_KEYUP);
    // Exactly one of each: a press that is delivered twice, or a release that is lost, fails here
    // before any element is read.
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].wParam, GetParam().vk);
    EXPECT_EQ(ups[0].wParam, GetParam().vk);
    EXPECT_EQ(downs[0].window, main_);
}

// Letters arrive from SDL as lower-case key codes but are expected as upper-case virtual keys, so
// SDLK_q gives 'Q'. Return and keypad Enter both end up as VK_RETURN.
INSTANTIATE_TEST_SUITE_P(Table, DesktopKeys,
                         ::testing::Values(KeyMap{SDLK_LEFT, VK_LEFT}, KeyMap{SDLK_RIGHT, VK_RIGHT},
                                           KeyMap{SDLK_UP, VK_UP}, KeyMap{SDLK_DOWN, VK_DOWN},
                                           KeyMap{SDLK_RETURN, VK_RETURN}, KeyMap{SDLK_KP_ENTER, VK_RETURN},
                                           KeyMap{SDLK_F1, VK_F1}, KeyMap{SDLK_F2, VK_F2},
                                           KeyMap{SDLK_ESCAPE, VK_ESCAPE}, KeyMap{SDLK_0, '0'},
                                           KeyMap{SDLK_9, '9'}, KeyMap{SDLK_q, 'Q'},
                                           KeyMap{SDLK_LCTRL, VK_CONTROL}));

TEST_F(DesktopPresentation, MouseIsTheStylusAtTheFramesScale)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 60;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Only the type changes, so the release carries the same button and position as the press.
    e.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    pumpUntilIdle();
    auto downs = seenOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // The fixture runs at scale 2, so the machine's point (100, 60) is (50, 30) on the phone.
    EXPECT_EQ(downs[0].lParam, makeLParam(50, 30));
    EXPECT_EQ(seenOf(WM_LBUTTONUP).size(), 1u);
}

TEST_F(DesktopPresentation, ClosingTheWindowAsksTheForegroundWindowToClose)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    pumpUntilIdle();
    EXPECT_FALSE(isWindow(main_)); // the default procedure destroys it on WM_CLOSE
    EXPECT_EQ(seenOf(WM_CLOSE).size(), 1u);
}

// The idle loop sleeps in SDL's wait; what other threads do must end that sleep.
TEST_F(DesktopPresentation, APostFromAnotherThreadOrOutsideInputEndsTheIdleWait)
{
    struct Case {
        const char* what;
        void (*act)(HWND);
        unsigned message;
    };
    const Case cases[] = {
        {"post", [](HWND w) { (void)postMessage(w, WM_USER + 7, 0, 0); }, WM_USER + 7},
        {"key", [](HWND) { push(SDL_KEYDOWN, SDLK_DOWN); }, WM_KEYDOWN},
    };
    for (const Case& c : cases) {
        std::thread other([&] {
            // The delay gives the main thread time to be asleep inside getMessage before the act
            // happens; acting at once could leave the message queued beforehand and test no waking
            // at all.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            c.act(main_);
        });
        Msg msg;
        ASSERT_TRUE(getMessage(msg)) << c.what; // the virtual clock gives no timeout: only the act ends it
        other.join();
        EXPECT_EQ(msg.message, c.message) << c.what;
        EXPECT_EQ(msg.hwnd, main_) << c.what;
    }
}

// While an HTTP exchange is open the wait sleeps on its sockets instead: the answer (on the loop's
// own thread, with no other thread between), a post from another thread and outside input each
// end it.
TEST_F(DesktopPresentation, TheAnswerAPostOrInputEndsTheWaitWhileAnExchangeIsOpen)
{
    kelosvc::Options options;
    options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
    kelosvc::Service service(options);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    HttpSession session("Torvan");
    std::atomic<bool> reported{false};
    std::thread::id reporter;
    session.setStatusCallback([&](HttpStatus) {
        // Only the first status report notes its thread and posts, so one WM_USER + 9 is queued
        // however many reports follow.
        if (!reported.exchange(true)) {
            reporter = std::this_thread::get_id();
            (void)postMessage(main_, WM_USER + 9, 0, 0);
        }
    });
    ASSERT_TRUE(session.connect("127.0.0.1", static_cast<uint16_t>(service.port())));
    // Sent before the request goes out, because the table below expects the answer last. The first
    // two cases take about 50 ms each, and an answer arriving during them would put WM_USER + 9
    // where they expect another message.
    ASSERT_TRUE(service.command("slow 600", error)) << error;
    auto request = session.openRequest("POST", "/?action=kelotalk&pad=0", "*/*", HTTP_FLAG_RELOAD);
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->send("", "<kelotalkRequest version=\"1.5\"/>"));
    struct Case {
        const char* what;
        void (*act)(HWND);
        unsigned message;
    };
    // The answer case does nothing on its thread: its message can come only from the status
    // callback, run while the main thread waits.
    const Case cases[] = {
        {"post", [](HWND w) { (void)postMessage(w, WM_USER + 7, 0, 0); }, WM_USER + 7},
        {"key", [](HWND) { push(SDL_KEYDOWN, SDLK_DOWN); }, WM_KEYDOWN},
        {"answer", [](HWND) {}, WM_USER + 9},
    };
    for (const Case& c : cases) {
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            c.act(main_);
        });
        Msg msg;
        // Key releases and paint requests are passed over, so that the message compared is the one
        // the case is about.
        do {
            ASSERT_TRUE(getMessage(msg)) << c.what;
        } while (msg.message == WM_KEYUP || msg.message == WM_PAINT);
        other.join();
        EXPECT_EQ(msg.message, c.message) << c.what;
    }
    EXPECT_EQ(reporter, std::this_thread::get_id()) << "the answer woke the loop's own thread";
    request->close();
}

} // namespace
