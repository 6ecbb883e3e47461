#include "Backend.h"
#include "HttpDriver.h"
#include "MessageQueue.h"

namespace plat {

namespace {

// Frames stay in memory (composeFrame) and input comes only from the inject calls.
class HeadlessBackend final : public Backend {
public:
    PresentationKind kind() const override { return PresentationKind::Headless; }
    void pumpInput() override {}
    void idle() override {}
    void wait(uint64_t seen, int64_t timeoutMs) override
    {
        if (HttpDriver* http = HttpDriver::existing(); http && http->busy())
            http->wait(seen, timeoutMs);
        else
            MessageQueue::instance().waitForWake(seen, timeoutMs);
    }
};

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}

} // namespace plat
