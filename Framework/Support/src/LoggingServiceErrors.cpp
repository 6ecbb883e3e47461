// The client-log reports that carry a service error (ExceptionType).
#include "Logging.h"

#include "ExceptionType.h"

namespace {

// The error's detail text; empty when the error has none.
std::string detailOf(const ExceptionType* exception)
{
    const char* detail = exception != nullptr ? exception->getErrorDetail() : nullptr;
    return detail != nullptr ? detail : "";
}

std::optional<std::string> detailIfGiven(const ExceptionType* exception)
{
    return exception != nullptr ? std::optional(detailOf(exception)) : std::nullopt;
}

std::string purchaseError(int network, const std::string& response, const ExceptionType* exception)
{
    return "'network=" + std::to_string(network) + ",response='" + response + "',excep=" + detailOf(exception)
         + ",try=0";
}

} // namespace

void Logging::logKelotalkRequestResult(int, int, int n, int bytes, ExceptionType* exception)
{
    const bool failed = exception != nullptr && exception->getErrorDetail() != nullptr;
    logReporting("Kelotalk", "kelotalk", failed ? "kelotalk.exception" : "kelotalk.success",
                 "n=" + std::to_string(n) + ", bytes=" + std::to_string(bytes)
                     + (failed ? "," + detailOf(exception) : ""));
}

void Logging::logSimpleRequestException(std::string kindName, long a, long b, long c, long d, int tryCount,
                                        ExceptionType* exception, bool willRetry)
{
    logReporting("Kelotalk", "request", kindName + ".exception",
                 toMessageSimpleRequest(a, b, c, d, tryCount, detailIfGiven(exception), willRetry ? "true" : "false"));
}

void Logging::logFatalException(long a, long b, ExceptionType* exception)
{
    logReporting("Kelotalk", "request", "fatalException",
                 toMessageSimpleRequest(a, b, 0, 0, -1, detailIfGiven(exception), ""));
}

void Logging::logSubscribeException(std::string, int network, std::string response, ExceptionType* exception)
{
    logReporting("Vending", "subscribe", "subscribe.exception", purchaseError(network, response, exception));
}

void Logging::logUnsubscribeException(std::string, int network, std::string response, ExceptionType* exception)
{
    logReporting("Vending", "unsubscribe", "unsubscribe.exception", purchaseError(network, response, exception));
}
