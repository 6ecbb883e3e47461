// Event delivery through a registry: the cost of offering one event to its subscribers (the walk
// copies the list first, so handlers may change it) and of the lazy re-sort after a render.
#include "Control.h"
#include "EventRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Listener : public Control {
public:
    bool handleEvent(Event*) override { return false; }
    void setZ(unsigned z) { zOrder = z; }
};

struct Subscribers {
    explicit Subscribers(int n)
    {
        for (int i = 0; i < n; ++i) {
            controls.push_back(std::make_unique<Listener>());
            controls.back()->setZ(static_cast<unsigned>(i));
            (void)registry.registerEvent(EVENT_SELECT_PRESSED, controls.back().get(), false);
        }
    }
    std::vector<std::unique_ptr<Listener>> controls;
    EventRegistry registry;
};

void deliver(benchmark::State& state)
{
    Subscribers subscribers(static_cast<int>(state.range(0)));
    Event event(EVENT_SELECT_PRESSED);
    for (auto _ : state) {
        bool handled = false;
        benchmark::DoNotOptimize(subscribers.registry.handleRegisteredEvent(&event, handled, nullptr));
    }
}
BENCHMARK(deliver)->Arg(4)->Arg(32)->Arg(256);

void deliverAfterRender(benchmark::State& state)
{
    Subscribers subscribers(static_cast<int>(state.range(0)));
    Event event(EVENT_SELECT_PRESSED);
    unsigned z = 0;
    for (auto _ : state) {
        for (auto& control : subscribers.controls)
            control->setZ(z++);
        subscribers.registry.sortRegistry();
        bool handled = false;
        benchmark::DoNotOptimize(subscribers.registry.handleRegisteredEvent(&event, handled, nullptr));
    }
}
BENCHMARK(deliverAfterRender)->Arg(4)->Arg(32)->Arg(256);

} // namespace

BENCHMARK_MAIN();
