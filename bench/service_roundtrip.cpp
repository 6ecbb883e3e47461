// Request batches per second through the whole service client (queue, XML writer, HTTP on
// loopback, XML reader, callback on the UI thread) against a bare libcurl POST loop that sends
// the same batch to the same local test service. The ratio of the two is printed at the end.
#include "Callback.h"
#include "CallbackData.h"
#include "CallbackEvent.h"
#include "Events.h"
#include "GlobalEventRegistry.h"
#include "KeloService.h"
#include "KeloServiceHandler.h"
#include "Logging.h"
#include "Service.h"
#include "plat/Display.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// One break-timer request, as the client writes it.
const std::string kBatch = "<kelotalkRequest sessionId=\"S1\" version=\"1.5\" userId=\"U1\">\n"
                           " <clientlog></clientlog>\n"
                           " <request>\n"
                           "  <breakTimerConfigRequest/></request></kelotalkRequest>";

// Wall-clock seconds per batch, written at the end of each call of a benchmark function, so a
// later call replaces an earlier one. Zero means that benchmark has not run, and main then prints
// no ratio.
double clientSeconds = 0;
double bareSeconds = 0;

// Callback messages with a nonzero wp are taken first and never reach the event translation. A
// message that translates to an event ends here whether or not a handler took it; the rest get the
// platform's default handling.
plat::LRESULT mainProc(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) {
    if (m == EVENT_CALLBACK && wp != 0) {
        Callback::runDue(wp);
        return 0;
    }
    Event event;
    if (Events::translateEvent(&event, w, m, wp, lp)) {
        bool handled = false;
        GlobalEventRegistry::handleRegisteredEvent(&event, handled, nullptr);
        return 0;
    }
    return plat::defWindowProc(w, m, wp, lp);
}

// Construction order matters: the service must be listening before its host and port can be handed
// to the network layer, and the window must exist before events and callbacks are bound to it.
struct Client {
    kelosvc::Service service;
    plat::HWND window = nullptr;

    static kelosvc::Options options() {
        kelosvc::Options o;
        o.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
        return o;
    }

    Client() : service(options()) {
        std::string error;
        if (!service.start(error)) {
            std::fprintf(stderr, "service: %s\n", error.c_str());
            std::abort();
        }
        (void)plat::Display::configure(240, 320);
        plat::WindowClass wc;
        wc.name = "Zorvetta";
        wc.procedure = mainProc;
        (void)plat::registerClass(wc);
        window = plat::createWindow(0, "Zorvetta", "Zorvetta", 0, 0, 0, 240, 320, nullptr, nullptr);
        Events::setWindow(window);
        Callback::initCallbacks(window);
        KeloService::init(new KeloServiceHandler());
        KeloService* s = KeloService::getInstance();
        s->initNetwork(service.hostAndPort());
        s->setUserId("U1");
    }
    // Tears down in the opposite order: the client goes first, while the service it talks to is
    // still up.
    ~Client() {
        KeloService::cleanup();
        Callback::cleanupCallbacks();
        service.stop();
    }
};

// The result's data member carries the pointer given when the request was queued, here the waiting
// loop's flag. The callback owns the result object and must delete it.
void onAnswer(void* data) {
    auto* result = static_cast<CallbackData*>(data);
    *static_cast<bool*>(result->data) = true;
    delete result;
}

std::unique_ptr<Client> client;

void clientRoundTrip(benchmark::State& state) {
    const auto begun = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bool answered = false;
        // Both callback slots get the same function and flag, so whichever one is called ends the
        // wait.
        if (!KeloService::queueBreakTimerConfigRequest(onAnswer, &answered, onAnswer, &answered)) {
            state.SkipWithError("not queued");
            break;
        }
        plat::Msg msg;
        // The answer is delivered by a message dispatched in this loop, so the plain bool on this
        // stack needs no atomic. Without pumping here the flag would never be set.
        while (!answered && plat::getMessage(msg)) {
            plat::dispatchMessage(msg);
        }
    }
    clientSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() /
                    static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// libcurl treats any return value other than the byte count it passed as a write error and fails
// the transfer.
size_t collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void bareCurlLoop(benchmark::State& state) {
    CURL* curl = curl_easy_init();
    const std::string url = "http://" + client->service.hostAndPort() + "/?action=kelotalk&pad=0";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/xml");
    // An empty Expect header stops libcurl from adding its own "100-continue" handshake, which
    // could cost a wait before the body is sent.
    headers = curl_slist_append(headers, "Expect:");
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying the text, so the string must outlive every
    // transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kBatch.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const auto begun = std::chrono::steady_clock::now();
    // One handle serves all iterations, which lets libcurl reuse its connection.
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("POST failed");
            break;
        }
        benchmark::DoNotOptimize(body);
    }
    bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() /
                  static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

} // namespace

// Real time is used because the thread spends much of a round trip waiting, which CPU time would
// not count.
BENCHMARK(clientRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(bareCurlLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    Logging::init();
    benchmark::Initialize(&argc, argv);
    client = std::make_unique<Client>();
    benchmark::RunSpecifiedBenchmarks();
    client.reset();
    benchmark::Shutdown();
    // Both figures are needed, since a filter on the command line can leave one benchmark out. For
    // example, 0.0005 s and 0.0001 s print 2000 and 10000 batches per second, and 5.00 times as
    // long.
    if (clientSeconds > 0 && bareSeconds > 0) {
        std::printf("batches per second: client %.0f, bare libcurl %.0f; client takes %.2f times as long\n",
                    1.0 / clientSeconds, 1.0 / bareSeconds, clientSeconds / bareSeconds);
    }
    Logging::cleanup();
    return 0;
}
