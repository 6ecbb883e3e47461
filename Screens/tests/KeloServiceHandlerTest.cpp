/*
 * Tests that the service's event handler refuses the transport events while it stands alone and
 * consumes them once attached to a service client. After attaching, the events go through the
 * global registry, and recorded message boxes show which of them was reported to the user.
 */
#include "KeloServiceHandler.h"

#include "GlobalEventRegistry.h"
#include "KeloService.h"
#include "plat/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(KeloServiceHandler, ConsumesTheTransportEventsOnlyOnceAttachedToTheServiceClient)
{
    plat::MessageBoxRecorder boxes;
    Event complete(EVENT_REQUEST_COMPLETE);
    Event failed(EVENT_REQUEST_FAILED);
    Event other(EVENT_RENDER);
    auto* handler = new KeloServiceHandler();
    EXPECT_FALSE(handler->handleEvent(nullptr));
    EXPECT_FALSE(handler->handleEvent(&complete)) << "no control yet";
    EXPECT_FALSE(handler->registerEvents()) << "nothing to subscribe";
    EXPECT_TRUE(boxes.records().empty());

    KeloService client; // a service client without a transport
    // The control is set by hand before the handler is handed over, as handleEvent refuses events
    // without it.
    handler->control = &client;
    ASSERT_TRUE(client.setEventHandler(handler));
    EXPECT_TRUE(client.fGlobal);
    bool handled = false;
    EXPECT_TRUE(GlobalEventRegistry::handleRegisteredEvent(&failed, handled, nullptr));
    EXPECT_TRUE(handled) << "a failure is taken, though this client has no exchange to fail";
    EXPECT_TRUE(boxes.records().empty());
    // Reset, or the true left by the failed event would satisfy the next check.
    handled = false;
    EXPECT_TRUE(GlobalEventRegistry::handleRegisteredEvent(&complete, handled, nullptr));
    EXPECT_TRUE(handled);
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "Network State out of sync!");
    EXPECT_EQ(boxes.records()[0].caption, "KeloService");
    EXPECT_FALSE(client.handleEvent(&other));
}

} // namespace
