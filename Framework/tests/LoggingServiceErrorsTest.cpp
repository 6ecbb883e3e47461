/*
 * Checks the log records that failed or refused service requests leave behind. Each table entry
 * holds a call that reports and the record expected from it; the loop makes the call, takes the
 * record out of the log and compares it. The error objects stay with the test and serve several
 * reports.
 */
#include "Logging.h"

#include "ExceptionType.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The code is 704 in every error made here, so differences between records come from the detail
// text, which may be null.
std::unique_ptr<ExceptionType> error(const char* detail)
{
    auto e = std::make_unique<ExceptionType>();
    e->setErrorCode(704);
    e->setErrorDetail(detail);
    return e;
}

TEST(LoggingServiceErrors, NameAndValueOfEachReport)
{
    struct Case {
        std::function<void()> report;
        const char* logClass;
        const char* location;
        const char* name;
        const char* value;
    };
    // The reports below capture these by reference, so both have to outlive the table.
    const auto declined = error("declined");
    const auto silent = error(nullptr);
    // For a Kelotalk result the detail decides: an error without one is logged as a success, just
    // like no error at all. queued is the second time less the first, 25 - 10 = 15 and 7 - 5 = 2.
    // A missing error leaves excep= empty, and try=0 appears although no try is passed.
    const std::vector<Case> cases{
        {[&] { Logging::logKelotalkRequestResult(0, 0, 3, 120, declined.get()); }, "Kelotalk", "kelotalk",
         "kelotalk.exception", "n=3, bytes=120,declined"},
        {[&] { Logging::logKelotalkRequestResult(0, 0, 3, 120, silent.get()); }, "Kelotalk", "kelotalk",
         "kelotalk.success", "n=3, bytes=120"},
        {[&] { Logging::logKelotalkRequestResult(0, 0, 1, 9, nullptr); }, "Kelotalk", "kelotalk", "kelotalk.success",
         "n=1, bytes=9"},
        {[&] { Logging::logSimpleRequestException("subscribe", 10, 25, 30, 40, 1, declined.get(), false); },
         "Kelotalk", "request", "subscribe.exception", "queued=15,exception=declined,try=1,willRetry=false"},
        {[&] { Logging::logFatalException(5, 7, declined.get()); }, "Kelotalk", "request", "fatalException",
         "queued=2,exception=declined"},
        {[&] { Logging::logSubscribeException("", 2, "Exception", declined.get()); }, "Vending", "subscribe",
         "subscribe.exception", "'network=2,response='Exception',excep=declined,try=0"},
        {[&] { Logging::logUnsubscribeException("", 2, "Exception", nullptr); }, "Vending", "unsubscribe",
         "unsubscribe.exception", "'network=2,response='Exception',excep=,try=0"},
    };
    // Without init the reports would be dropped and nothing could be taken out.
    ASSERT_TRUE(Logging::init());
    for (const auto& c : cases) {
        c.report();
        // Taking the record out passes its ownership to the test and leaves the log empty for the
        // next report.
        std::unique_ptr<LogInfo> info(Logging::popLogInfo());
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->level, "reporting");
        EXPECT_EQ(info->logClass, c.logClass) << c.name;
        EXPECT_EQ(info->location, c.location) << c.name;
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->value, c.value) << c.name;
    }
    Logging::cleanup();
}

} // namespace
