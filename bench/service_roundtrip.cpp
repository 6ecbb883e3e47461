// Request batches per second through the whole service client (queue, XML writer, HTTP on
// loopback, XML reader, callback on the UI thread) against a bare libcurl POST loop that sends
// the same batch to the same local test service over one kept connection, as the client keeps
// one. The ratio printed at the end is the median of the ratios of each repetition's pair (run
// with --benchmark_repetitions, best with --benchmark_enable_random_interleaving).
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// One break-timer request, as the client writes it.
const std::string kBatch = "<kelotalkRequest sessionId=\"S1\" version=\"1.5\" userId=\"U1\">\n"
                           " <clientlog></clientlog>\n"
                           " <request>\n"
                           "  <breakTimerConfigRequest/></request></kelotalkRequest>";

// Seconds per batch of each repetition, in the order they ran.
std::vector<double> clientSeconds;
std::vector<double> bareSeconds;
constexpr int kBatchesPerRepetition = 1000;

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
        if (!KeloService::queueBreakTimerConfigRequest(onAnswer, &answered, onAnswer, &answered)) {
            state.SkipWithError("not queued");
            break;
        }
        plat::Msg msg;
        while (!answered && plat::getMessage(msg)) {
            plat::dispatchMessage(msg);
        }
    }
    clientSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() /
                            static_cast<double>(state.iterations()));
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
    headers = curl_slist_append(headers, "Expect:");
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kBatch.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const auto begun = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("POST failed");
            break;
        }
        benchmark::DoNotOptimize(body);
    }
    bareSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() /
                          static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

} // namespace

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A fixed count of batches, so that every run of a benchmark is one repetition of it.
BENCHMARK(clientRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kBatchesPerRepetition);
BENCHMARK(bareCurlLoop)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kBatchesPerRepetition);

int main(int argc, char** argv) {
    Logging::init();
    benchmark::Initialize(&argc, argv);
    client = std::make_unique<Client>();
    benchmark::RunSpecifiedBenchmarks();
    client.reset();
    benchmark::Shutdown();
    const size_t pairs = std::min(clientSeconds.size(), bareSeconds.size());
    if (pairs > 0) {
        std::vector<double> ratios;
        for (size_t i = 0; i < pairs; ++i)
            ratios.push_back(clientSeconds[i] / bareSeconds[i]);
        std::printf("batches per second (medians of %zu repetitions): client %.0f, bare libcurl %.0f\n", pairs,
                    1.0 / median(clientSeconds), 1.0 / median(bareSeconds));
        std::printf("ratio roundtrip/curl: %.2f\n", median(ratios));
    }
    Logging::cleanup();
    return 0;
}
