#include "plat/Http.h"

#include "plat/Clock.h"
#include "plat/MessageLoop.h"

#include "Service.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using plat::HttpResult;
using plat::HttpStatus;

// The limit in real time for whatever a test waits for; a hang becomes a failed check after that.
constexpr auto kWait = 20s;
constexpr unsigned kServiceFlags = plat::HTTP_FLAG_RELOAD | plat::HTTP_FLAG_KEEP_CONNECTION;
// The line breaks in this literal are part of the body and count towards its Content-Length.
const std::string kBatch = R"(<kelotalkRequest version="1.5">
 <request>
  <breakTimerConfigRequest/></request></kelotalkRequest>)";

// What one exchange came to. When it has ended exactly one of finished and failed is set; with
// neither set, the wait ran out of time.
struct Outcome {
    bool finished = false; // the body ended
    bool failed = false;   // a query, read or report said the exchange failed
    int status = 0;
    // The text of the header, not a number; without a value when no server answered.
    std::optional<std::string> length;
    std::string body;
    std::vector<HttpStatus> reports;
    bool reportedOnLoopThread = true; // every report came on the thread that ran the loop
};

// Reads an exchange the way the client's transport does: on each report the headers first,
// then whatever the session holds, until the body ends or the exchange fails. wait() runs the
// message loop, which drives the exchange; a test that only sleeps leaves it to the backstop.
class Reader {
public:
    // The session keeps a callback that holds this object's address, so the reader must not be
    // moved or destroyed while the session may still report.
    explicit Reader(plat::HttpSession& session) : session_(session) {
        session_.setStatusCallback([this](HttpStatus s) { onStatus(s); });
    }

    // Gives false when the session refuses to open or to send. After a refused send the request
    // stays open, and the caller must close it through request() before the next start. Otherwise
    // wait() has to come between two starts, because it closes the request and a session takes one
    // at a time.
    [[nodiscard]] bool start(const std::string& verb, const std::string& path, const std::string& body,
                             unsigned flags, const std::string& headers = "Content-Type: application/xml\r\n") {
        // Held until send() returns, so a report on another thread waits until request_ is set.
        // The mutex is not recursive: the session must not report on this thread from inside
        // send().
        std::lock_guard guard(lock_);
        outcome_ = {};
        headersSeen_ = false;
        // The thread that starts the exchange is taken to be the one that runs the loop, so
        // start() and wait() belong on the same thread.
        starter_ = std::this_thread::get_id();
        request_ = session_.openRequest(verb, path, "*/*", flags);
        return request_ && request_->send(headers, body);
    }

    // Runs the loop until the exchange is over, closes the request and returns a copy of the
    // outcome. The loop may block inside getMessage, so two parties can wake it with a quit
    // message: end(), when the exchange is over, and the watchdog, when the time is up.
    [[nodiscard]] Outcome wait() {
        std::atomic<bool> over{false};
        std::thread watchdog([&over] {
            const auto deadline = std::chrono::steady_clock::now() + kWait;
            // Sleeps in short steps so that the join below returns soon after the exchange has
            // ended.
            while (!over && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(5ms);
            }
            plat::postQuitMessage(0);
        });
        plat::Msg msg;
        // ended() is asked first because the exchange may be over before the loop has run at all.
        while (!ended() && plat::getMessage(msg)) {
            plat::dispatchMessage(msg);
        }
        over = true;
        // The watchdog posts its quit message in the normal case too. It is joined before the
        // queue is emptied, or that message could arrive afterwards and end the next wait() at
        // once.
        watchdog.join();
        while (plat::peekMessage(msg)) {
        } // the quit messages of the reader and the watchdog
        std::unique_lock guard(lock_);
        EXPECT_TRUE(outcome_.finished || outcome_.failed) << "the exchange did not end in time";
        // Taken out of the member under the lock, then released below once the lock is free.
        auto request = std::move(request_);
        const auto outcome = outcome_;
        guard.unlock();
        // Closed without the lock: closing waits for a report under way, which needs it.
        request.reset();
        return outcome;
    }

    [[nodiscard]] plat::HttpRequest* request() { return request_.get(); }
    // Body bytes read so far.
    [[nodiscard]] size_t received() {
        std::lock_guard guard(lock_);
        return outcome_.body.size();
    }
    // Takes the lock because a report may be changing the outcome on another thread.
    [[nodiscard]] bool ended() {
        std::lock_guard guard(lock_);
        return outcome_.finished || outcome_.failed;
    }

private:
    void onStatus(HttpStatus s) {
        std::lock_guard guard(lock_);
        outcome_.reports.push_back(s);
        // Once false it stays false until the next start(), so one report on another thread is
        // enough to show.
        outcome_.reportedOnLoopThread = outcome_.reportedOnLoopThread && std::this_thread::get_id() == starter_;
        if (s == HttpStatus::ClosingConnection) {
            end(false);
            return;
        }
        // The headers are read on the first report of an exchange only. Status 0 means that no
        // answer came, so there is no body to ask for.
        if (!headersSeen_) {
            headersSeen_ = true;
            outcome_.status = request_->statusCode();
            outcome_.length = request_->contentLength();
            if (outcome_.status == 0) {
                end(false);
                return;
            }
        }
        // Reads on until the session has nothing ready. Pending leaves the exchange open, and a
        // later report enters this loop again. A result of Ok with 0 bytes is the end of the body,
        // while Failed ends the exchange as failed; what was read before stays in the outcome.
        for (;;) {
            const auto available = request_->queryDataAvailable();
            if (available.result == HttpResult::Pending) {
                return;
            }
            if (available.result == HttpResult::Failed || available.bytes == 0) {
                end(available.result == HttpResult::Ok);
                return;
            }
            std::string chunk(available.bytes, '\0');
            uint32_t got = 0;
            ASSERT_TRUE(request_->read(chunk.data(), available.bytes, got));
            // read() may deliver less than was announced, so only the bytes it counted are
            // appended.
            outcome_.body.append(chunk, 0, got);
        }
    }

    void end(bool ok) {
        (ok ? outcome_.finished : outcome_.failed) = true;
        // Wakes the loop in wait(), which may be blocked with no other message on its way.
        plat::postQuitMessage(0);
    }

    plat::HttpSession& session_;
    std::mutex lock_;
    std::unique_ptr<plat::HttpRequest> request_;
    bool headersSeen_ = false;
    std::thread::id starter_;
    Outcome outcome_;
};

kelosvc::Options serviceOptions() {
    kelosvc::Options options;
    options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
    // The same keep-alive as kKeepAliveMs further down, there in milliseconds; change both
    // together.
    options.keepAliveSeconds = 1;
    options.bitRateBytesPerSecond = 20'000'000;
    return options;
}

class HttpAgainstService : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(service.start(error)) << error;
        ASSERT_TRUE(session.connect("127.0.0.1", static_cast<uint16_t>(service.port())));
    }

    // Uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that
    // returns a value.
    [[nodiscard]] Outcome post(const std::string& body = kBatch) {
        EXPECT_TRUE(reader.start("POST", "/?action=kelotalk&pad=0", body, kServiceFlags));
        return reader.wait();
    }

    // The order of these members counts: the reader takes the session's address and so comes after
    // it, and destruction runs the other way, with the service last.
    kelosvc::Service service{serviceOptions()};
    plat::HttpSession session{"Torvan"};
    Reader reader{session};
};

TEST_F(HttpAgainstService, SendsExactlyTheRequestItIsGiven)
{
    const auto outcome = post();
    ASSERT_TRUE(outcome.finished);
    const auto received = service.received();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_TRUE(received[0].rawExact);
    // Fixes the order and spelling of the headers as well as their values: the session's own
    // first, then the caller's, then Connection and Content-Length. The length is computed, so a
    // change to kBatch needs no change here.
    const std::string expected = "POST /?action=kelotalk&pad=0 HTTP/1.1\r\n"
                                 "Host: 127.0.0.1:" + std::to_string(service.port()) + "\r\n"
                                 "User-Agent: Torvan\r\n"
                                 "Accept: */*\r\n"
                                 "Content-Type: application/xml\r\n"
                                 "Connection: Keep-Alive\r\n"
                                 "Content-Length: " + std::to_string(kBatch.size()) + "\r\n"
                                 "\r\n" + kBatch;
    EXPECT_EQ(received[0].raw, expected);
}

TEST_F(HttpAgainstService, DeliversTheWholeBodyWithItsStatusAndLength)
{
    const auto outcome = post();
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 200);
    ASSERT_TRUE(outcome.length.has_value());
    EXPECT_EQ(*outcome.length, std::to_string(outcome.body.size()));
    EXPECT_NE(outcome.body.find("<breakTimerConfigResponse warning=\"3600\" shutdown=\"120\"/>"),
              std::string::npos);
    // The first report is the same for an exchange that fails, so it says nothing about success;
    // the status does.
    EXPECT_EQ(outcome.reports.front(), HttpStatus::RequestComplete);
    EXPECT_TRUE(outcome.reportedOnLoopThread) << "the answer wakes the loop's own thread, no other between";
}

TEST_F(HttpAgainstService, RunsOneExchangeAfterTheOtherOnTheSameSession)
{
    for (int i = 0; i < 3; ++i) {
        const auto outcome = post();
        EXPECT_TRUE(outcome.finished) << "exchange " << i;
    }
    EXPECT_EQ(service.received().size(), 3u);
}

TEST_F(HttpAgainstService, PutsASlashBeforeAPathWithoutOne)
{
    ASSERT_TRUE(reader.start("GET", "dev/test/bitrate_test_file_Bindings.dll", "", kServiceFlags, ""));
    const auto outcome = reader.wait();
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.body.size(), 204800u);
}

struct FaultCase {
    const char* command;
    int status;       // status the reader sees; 0 when the headers never arrive
    bool finished;    // the body ends normally (a complete exchange at this layer)
};

// GoogleTest finds this by the type of its argument and prints the command in place of the raw
// bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.command; }

class HttpFaults : public HttpAgainstService, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HttpFaults, EndsEveryExchangeAndKeepsServing)
{
    const auto& c = GetParam();
    // 1,048,576 bytes, which the oversized answers in the list below exceed.
    session.setMaxBodySize(1 << 20);
    std::string error;
    ASSERT_TRUE(service.command(c.command, error)) << error;
    const auto outcome = post();
    EXPECT_EQ(outcome.status, c.status) << c.command;
    EXPECT_EQ(outcome.finished, c.finished) << c.command;
    // Exactly one of the two must be set.
    EXPECT_NE(outcome.finished, outcome.failed) << c.command;
    // A command spoils one exchange. The next one on the same session must work, whatever state
    // the fault left the connection in.
    const auto next = post();
    EXPECT_TRUE(next.finished) << "after " << c.command;
    EXPECT_EQ(next.status, 200);
}

// An error status or a garbled body still finishes, because this layer does not judge the content.
// An announced length above the limit, such as 2,097,152 against 1,048,576, fails before a status
// is seen. The chunked answer announces no length, so its status 200 arrives and the failure comes
// while the body is read. Likewise a truncated body has its status but never finishes.
INSTANTIATE_TEST_SUITE_P(Commands, HttpFaults, ::testing::Values(
    FaultCase{"status 500", 500, true},
    FaultCase{"status 404", 404, true},
    FaultCase{"garbage", 200, true},
    FaultCase{"drop", 0, false},
    FaultCase{"truncate 40", 200, false},
    FaultCase{"announce 9223372036854775807", 0, false},
    FaultCase{"announce 2097152", 0, false},
    FaultCase{"oversize 3000000", 0, false},
    FaultCase{"chunked-oversize 3000000", 200, false},
    FaultCase{"chunked", 200, true},
    FaultCase{"slow 300", 200, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "truncate 40" becomes
        // "truncate_40". The cast is needed because isalnum is undefined for negative char values.
        std::string name = info.param.command;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(HttpAgainstService, ReportsAServerThatIsNotThereAsAFailureBeforeTheHeaders)
{
    plat::HttpSession lonely("Torvan");
    Reader r(lonely);
    // A port that was free a moment ago and has nothing listening now.
    kelosvc::Service gone(serviceOptions());
    std::string error;
    ASSERT_TRUE(gone.start(error));
    const auto port = static_cast<uint16_t>(gone.port());
    gone.stop();
    // Connecting succeeds with nobody listening, and so does start() below. The failure arrives
    // later as a report, which is what this test checks.
    ASSERT_TRUE(lonely.connect("127.0.0.1", port));
    ASSERT_TRUE(r.start("POST", "/", kBatch, kServiceFlags));
    const auto outcome = r.wait();
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.length.has_value());
}

// The stall time is measured on the session's clock, here one that moves only when told to.
TEST_F(HttpAgainstService, FailsAnExchangeOnceNothingHasMovedForTheStallTime)
{
    plat::VirtualClock stallClock;
    session.setClock(&stallClock);
    std::string error;
    // Keeps the answer back for longer than the test waits, so the stall time is what ends the
    // exchange.
    ASSERT_TRUE(service.command("slow 60000", error)) << error;
    ASSERT_TRUE(reader.start("POST", "/?action=kelotalk&pad=0", kBatch, kServiceFlags));
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // The request has to arrive before the clock is moved: the stall time runs from the last byte,
    // and time added earlier would not be counted from there.
    while (service.arrivals() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(service.arrivals(), 1u);
    // 29,999 ms is one short of the limit, and the single millisecond below makes it 30,000.
    stallClock.advance(29'999);
    std::this_thread::sleep_for(300ms); // several looks of the worker
    EXPECT_FALSE(reader.ended()) << "failed before 30 s without a byte";
    stallClock.advance(1);
    const auto outcome = reader.wait();
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.status, 0);
    // The fixture's session outlives the local clock and must not keep a pointer to it.
    session.setClock(nullptr);
}

// A server on a loopback port that takes one request and answers it with the headers of a body
// of `length` bytes, then sends the body as the test says, a few bytes at a time.
class PacedServer {
public:
    explicit PacedServer(size_t length) : length_(length) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(listener_, 1) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~PacedServer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        ::close(listener_);
    }
    [[nodiscard]] uint16_t port() const { return port_; }

    // Waits for the request and sends the headers; false when none came in time.
    [[nodiscard]] bool answerHeaders() {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0 || (fd_ = ::accept(listener_, nullptr, nullptr)) < 0) {
            return false;
        }
        std::string request;
        char chunk[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const auto n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                return false;
            }
            request.append(chunk, static_cast<size_t>(n));
        }
        const std::string headers = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length_) + "\r\n\r\n";
        return ::send(fd_, headers.data(), headers.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(headers.size());
    }
    // Sends up to n more bytes of the body; how many went.
    size_t send(size_t n) {
        const std::string piece(std::min(n, length_ - sent_), 'x');
        if (!piece.empty() && ::send(fd_, piece.data(), piece.size(), MSG_NOSIGNAL) > 0) {
            sent_ += piece.size();
            return piece.size();
        }
        return 0;
    }

private:
    size_t length_;
    size_t sent_ = 0;
    int listener_ = -1;
    int fd_ = -1;
    uint16_t port_ = 0;
};

// An answer paced by the second on the session's clock: each second the server sends a piece and
// the client takes it in before the clock moves on. The exchange must move kStallBytes in every
// 30 s; one that moves fewer fails as a stall does, once a whole span of 30 s has passed.
struct PaceCase {
    const char* name;
    size_t perSecond; // bytes sent each second
    int burstAt;      // the second at which 1500 bytes more are sent; 0: none
    int failsAt;      // the second at which the exchange fails; 0: it ends normally
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class HttpPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(HttpPace, AnExchangeThatMovesTooLittleInThirtySecondsFails)
{
    const auto& c = GetParam();
    constexpr size_t kLength = 2000;
    constexpr int kSeconds = 60;
    plat::VirtualClock clock;
    PacedServer server(kLength);
    ASSERT_NE(server.port(), 0);
    plat::HttpSession session("Torvan");
    session.setClock(&clock);
    Reader reader(session);
    ASSERT_TRUE(session.connect("127.0.0.1", server.port()));
    ASSERT_TRUE(reader.start("GET", "/", "", plat::HTTP_FLAG_RELOAD));
    ASSERT_TRUE(server.answerHeaders());
    size_t sent = 0;
    // Drives the exchange on this thread until the client has read what was sent (or it ended).
    auto takeIn = [&] {
        plat::Msg msg;
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        do {
            while (plat::peekMessage(msg)) {
            }
        } while (!reader.ended() && reader.received() < sent && std::chrono::steady_clock::now() < deadline);
        for (int look = 0; look < 3; ++look) { // the watch looks at the time as it is now
            (void)plat::peekMessage(msg);
        }
    };
    takeIn();
    int second = 0;
    while (!reader.ended() && second < kSeconds) {
        clock.advance(1000);
        ++second;
        takeIn();
        sent += server.send(c.perSecond + (second == c.burstAt ? 1500 : 0));
        takeIn();
    }
    const auto outcome = reader.wait();
    if (c.failsAt == 0) {
        EXPECT_TRUE(outcome.finished) << "failed at second " << second;
        EXPECT_EQ(outcome.body.size(), kLength);
    } else {
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(second, c.failsAt);
    }
}

INSTANTIATE_TEST_SUITE_P(Paces, HttpPace, ::testing::Values(
    PaceCase{"nothing after the headers", 0, 0, 30},
    PaceCase{"a byte a second", 1, 0, 30},
    PaceCase{"just under the floor", 30, 0, 30},
    PaceCase{"just over the floor", 40, 0, 0},
    PaceCase{"a trickle with a burst", 1, 10, 40}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// This test never runs the message loop: the backstop thread drives its exchanges.
TEST_F(HttpAgainstService, StopsReportingOnceClosed)
{
    std::string error;
    ASSERT_TRUE(service.command("slow 400", error));
    // Atomic because the reports come on the backstop thread, and declared before the session
    // whose callback refers to it.
    std::atomic<int> reports{0};
    plat::HttpSession counted("Torvan");
    counted.setStatusCallback([&](HttpStatus) { ++reports; });
    ASSERT_TRUE(counted.connect("127.0.0.1", static_cast<uint16_t>(service.port())));
    auto request = counted.openRequest("POST", "/?action=kelotalk&pad=0", "*/*", kServiceFlags);
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->send("Content-Type: application/xml\r\n", kBatch));
    // Closes the request in the middle: it has been sent, and the answer is held back for 400 ms.
    std::this_thread::sleep_for(100ms);
    request->close();
    EXPECT_EQ(request->queryDataAvailable().result, HttpResult::Failed);
    // Takes the time since sending to about 700 ms, well past the 400 ms, so a report that still
    // came would be counted.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(reports.load(), 0);
    // The session takes the next request while the closed one winds down.
    auto next = counted.openRequest("POST", "/?action=kelotalk&pad=0", "*/*", kServiceFlags);
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->send("Content-Type: application/xml\r\n", kBatch));
    // Waits by sleeping and not with a message loop, to leave this exchange to the backstop thread
    // as well.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (reports.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GT(reports.load(), 0);
}

// A server on a loopback port that answers "ok" to each request and keeps the connection, until
// a request arrives that `answers` turns down: it then resets the connection without answering,
// as when the server's close crosses the request on the wire. Each connection is served on a
// thread of its own.
class KeepingServer {
public:
    // Whether to answer a request on a connection that has answered `answered` requests, the
    // last one idleMs ago on the server's clock.
    using Answers = std::function<bool(int answered, int64_t idleMs)>;

    // Binds port 0, which lets the system choose a free port, and reads the choice back with
    // getsockname. If a step fails port_ stays 0, which the tests check before they connect. The
    // thread starts last, when the listener is ready.
    KeepingServer(Answers answers, const plat::Clock& clock) : answers_(std::move(answers)), clock_(clock) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(listener_, 4) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
        thread_ = std::thread([this] { serve(); });
    }
    // The accepting thread is joined first, because it adds to connections_ and the loop below may
    // not run while the vector can still grow. The listener is closed last, as that thread polls
    // it.
    ~KeepingServer() {
        stop_ = true;
        thread_.join();
        for (auto& connection : connections_) {
            connection.join();
        }
        ::close(listener_);
    }

    [[nodiscard]] uint16_t port() const { return port_; }
    // Requests read, on every connection together.
    [[nodiscard]] int requests() const { return requests_.load(); }
    // Connections accepted.
    [[nodiscard]] int connections() const { return accepted_.load(); }

private:
    // Waits until fd is readable; false when the server stops first.
    bool readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        // Polls for 20 ms at a time, so a stop is noticed within about that time even on a silent
        // connection. A peer that hangs up also makes the socket readable; recv then tells the
        // caller.
        while (!stop_) {
            if (::poll(&p, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    // Reads one request (headers and the body they announce); false when the peer went away.
    bool readRequest(int fd) {
        std::string data;
        char chunk[4096];
        for (;;) {
            // The request is complete when the blank line and the announced body are in. With the
            // blank line found at 100 and a length of 50 that takes 100 + 4 + 50 = 154 bytes. The
            // name with its colon and space is 16 characters, hence at + 16, and stoul stops at
            // the line end. A request without the header has no body.
            const auto end = data.find("\r\n\r\n");
            if (end != std::string::npos) {
                const auto at = data.find("Content-Length: ");
                const size_t length = at == std::string::npos ? 0 : std::stoul(data.substr(at + 16));
                if (data.size() >= end + 4 + length) {
                    return true;
                }
            }
            if (!readable(fd)) {
                return false;
            }
            const auto n = ::recv(fd, chunk, sizeof chunk, 0);
            // 0 means that the peer closed the connection, a negative value that it failed; a
            // half-read request is dropped in both cases.
            if (n <= 0) {
                return false;
            }
            data.append(chunk, static_cast<size_t>(n));
        }
    }

    // The one place that adds to connections_, so the vector needs no lock until the destructor
    // has joined this thread.
    void serve() {
        while (readable(listener_)) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0) {
                ++accepted_;
                connections_.emplace_back([this, fd] { converse(fd); });
            }
        }
    }

    // Serves one connection until the peer leaves, the server stops or answers_ turns a request
    // down. The count and the idle time belong to this connection, so a new one starts from zero
    // again.
    void converse(int fd) {
        // The idle time before the first request runs from the start of the conversation, as there
        // is no answer to count from.
        int64_t answeredAt = clock_.milliseconds();
        for (int answered = 0; readRequest(fd); ++answered) {
            ++requests_;
            if (!answers_(answered, clock_.milliseconds() - answeredAt)) {
                // Lingering switched on with a time of 0 makes close() drop the connection with a
                // reset instead of the usual orderly end.
                const linger reset{1, 0}; // closing now sends a reset
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                break;
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            // MSG_NOSIGNAL turns a write to a closed connection into an error; without it the
            // signal would end the test process.
            if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) {
                break;
            }
            answeredAt = clock_.milliseconds();
        }
        ::close(fd);
    }

    Answers answers_;
    // A reference, so the clock must be declared before the server and outlive its threads.
    const plat::Clock& clock_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> accepted_{0};
    std::vector<std::thread> connections_; // of the server's thread
    std::thread thread_;
};

TEST(HttpSession, NeverSendsARequestAgainWhenAKeptConnectionDiesBeforeTheAnswer)
{
    // Each connection answers its first request and resets on the second.
    const plat::RealClock clock;
    // The count is per connection: the second request is reset, and the next verb succeeds on a
    // fresh connection.
    KeepingServer server([](int answered, int64_t) { return answered == 0; }, clock);
    ASSERT_NE(server.port(), 0);
    plat::HttpSession session("Torvan");
    Reader reader(session);
    ASSERT_TRUE(session.connect("127.0.0.1", server.port()));
    // GET is included because HTTP allows a client to repeat it; this session must not repeat it
    // either.
    for (const char* verb : {"POST", "GET"}) {
        ASSERT_TRUE(reader.start(verb, "/", kBatch, kServiceFlags));
        const auto first = reader.wait();
        ASSERT_TRUE(first.finished) << verb;
        EXPECT_EQ(first.body, "ok");
        // The second exchange must raise this count by exactly one; a silent retry would raise it
        // by two.
        const int before = server.requests();
        // The kept connection is reset: this exchange fails and goes out only once.
        ASSERT_TRUE(reader.start(verb, "/", kBatch, kServiceFlags));
        const auto second = reader.wait();
        EXPECT_TRUE(second.failed) << verb;
        EXPECT_EQ(second.status, 0) << verb;
        EXPECT_EQ(server.requests(), before + 1) << verb << " sent again behind the caller's back";
    }
}

// A server that closes a connection once it has been idle for its keep-alive, and batches sent
// a while apart on the session's clock, which the server shares (so no test waits in real time).
// The worst case is modelled: the close crosses a request that comes after the keep-alive.
struct IdleCase {
    const char* name;
    int64_t waitMs;  // between one batch's answer and the next batch
    int connections; // the server sees for three batches
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class HttpKeptConnections : public ::testing::TestWithParam<IdleCase> {};

constexpr int64_t kKeepAliveMs = 1000; // the test service's
// The idle time from which the session no longer uses a kept connection. It has to stay below the
// server's keep-alive, since the cases below expect a new connection after a wait of 999 ms.
constexpr int64_t kKept = plat::HttpSession::kKeptIdleMs;

TEST_P(HttpKeptConnections, NeverSendOnAConnectionTheServerMayHaveClosed)
{
    const auto& c = GetParam();
    plat::VirtualClock clock;
    // Resets a request that comes 1000 ms or more after the last answer, so a session that reused
    // such a connection would fail the batch.
    KeepingServer server([](int, int64_t idleMs) { return idleMs < kKeepAliveMs; }, clock);
    ASSERT_NE(server.port(), 0);
    plat::HttpSession session("Torvan");
    session.setClock(&clock);
    Reader reader(session);
    ASSERT_TRUE(session.connect("127.0.0.1", server.port()));
    constexpr int kBatches = 3;
    for (int i = 0; i < kBatches; ++i) {
        // The clock stands still during an exchange, so waitMs is exactly the idle time both sides
        // see. The first batch has nothing to wait for.
        clock.advance(i > 0 ? c.waitMs : 0);
        ASSERT_TRUE(reader.start("POST", "/", kBatch, kServiceFlags));
        const auto outcome = reader.wait();
        EXPECT_TRUE(outcome.finished) << "batch " << i;
        EXPECT_EQ(outcome.body, "ok") << "batch " << i;
    }
    // Both counts matter: the first shows that no batch was repeated, the second whether the
    // connection was kept.
    EXPECT_EQ(server.requests(), kBatches) << "a batch was sent twice";
    EXPECT_EQ(server.connections(), c.connections);
}

// Below the bound all three batches share one connection; from the bound on, each opens its own,
// which makes three. The pairs of cases around kKept and the keep-alive pin down on which side of
// the limit a wait falls.
INSTANTIATE_TEST_SUITE_P(Waits, HttpKeptConnections, ::testing::Values(
    IdleCase{"back to back", 0, 1},
    IdleCase{"just below the bound", kKept - 1, 1},
    IdleCase{"at the bound", kKept, 3},
    IdleCase{"just below the keep-alive", kKeepAliveMs - 1, 3},
    IdleCase{"just past the keep-alive", kKeepAliveMs + 1, 3},
    IdleCase{"a minute", 60'000, 3}),
    [](const auto& info) {
        // Spaces become underscores and hyphens are removed, as test names allow neither: "just
        // past the keep-alive" becomes "just_past_the_keepalive".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// A refused exchange puts nothing on the network and leaves the session to the next one.
TEST(HttpSession, ReportsARefusedExchangeAndTakesTheNext)
{
    const plat::RealClock clock;
    KeepingServer server([](int, int64_t) { return true; }, clock);
    ASSERT_NE(server.port(), 0);
    plat::HttpSession session("Torvan");
    Reader reader(session);
    ASSERT_TRUE(session.connect("127.0.0.1", server.port()));
    // A static switch that applies to one exchange, the next to be made. Refusing the sending
    // shows at once, as start() gives false.
    plat::HttpSession::refuseNextExchange(plat::HttpSession::Refusal::Send);
    EXPECT_FALSE(reader.start("POST", "/", kBatch, kServiceFlags));
    // The refused request is still open and would block the next openRequest on this session.
    reader.request()->close();
    // Refusing the transfer shows later: start() succeeds, and the failure comes as an ordinary
    // report with status 0.
    plat::HttpSession::refuseNextExchange(plat::HttpSession::Refusal::Transfer);
    ASSERT_TRUE(reader.start("POST", "/", kBatch, kServiceFlags));
    const auto refused = reader.wait();
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.reports, std::vector<HttpStatus>{HttpStatus::RequestComplete});
    EXPECT_EQ(server.requests(), 0);
    ASSERT_TRUE(reader.start("POST", "/", kBatch, kServiceFlags));
    EXPECT_TRUE(reader.wait().finished);
    EXPECT_EQ(server.requests(), 1);
}

TEST(HttpSession, RefusesWhatWouldChangeTheRequest)
{
    plat::HttpSession session("Torvan");
    EXPECT_FALSE(session.openRequest("GET", "/", "*/*", 0)) << "no server yet";
    // An empty host, a space, a path, a user name, a line end and a bracket that is not closed:
    // none of them is a plain host name or address.
    for (const char* host : {"", "a b", "evil.example/path", "user@host", "host\r\n", "[::1"}) {
        EXPECT_FALSE(session.connect(host, 80)) << host;
    }
    EXPECT_FALSE(session.connect("localhost", 0));
    // Nothing needs to listen on these ports, because connecting does not reach the network yet. A
    // second connect on the same session is allowed.
    ASSERT_TRUE(session.connect("[::1]", 80));
    ASSERT_TRUE(session.connect("127.0.0.1", 80));
    // A space or line end in the path or the accepted types would end its field early and let the
    // rest pass for another part of the request. Verbs must be in upper case.
    EXPECT_FALSE(session.openRequest("GET", "/a b", "*/*", 0));
    EXPECT_FALSE(session.openRequest("GET", "/a\r\nX: y", "*/*", 0));
    EXPECT_FALSE(session.openRequest("get", "/", "*/*", 0));
    EXPECT_FALSE(session.openRequest("GET", "/", "*/*\r\nX: y", 0));
    auto request = session.openRequest("GET", "/", "*/*", 0);
    ASSERT_TRUE(request);
    EXPECT_FALSE(session.openRequest("GET", "/", "*/*", 0)) << "one open request at a time";
    // The refused send does not free the session; that takes the close() below.
    EXPECT_FALSE(request->send("X-One: 1\r\nX-Two: 2\rX-Three: 3\r\n", "")) << "a bare CR in a header";
    request->close();
    EXPECT_TRUE(session.openRequest("GET", "/", "*/*", 0));
}

// TLS: the certificate is checked against the authorities the session trusts and the name.
class HttpTls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::filesystem::temp_directory_path() / ("zorvetta-tls-" + std::to_string(::getpid()));
        std::string error;
        auto made = kelosvc::makeTestCertificates(dir, error);
        ASSERT_TRUE(made) << error;
        // Made once for the suite and only read by its tests.
        certificates = *made;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        // The authorities are a static setting that would otherwise reach tests outside this
        // suite.
        plat::HttpSession::setCertificateAuthorities("");
    }

    static inline std::filesystem::path dir;
    static inline kelosvc::TestCertificates certificates;
};

// Each refusal sends nothing and names its cause in one line on standard error, so that a user
// can tell a certificate problem from a network one.
struct TlsCase {
    const char* name;
    std::filesystem::path kelosvc::TestCertificates::*cert; // null: the server speaks plain HTTP
    std::filesystem::path kelosvc::TestCertificates::*key;
    const char* caFile; // null: the test authority
    const char* told;   // what the line says; null: the exchange is accepted and nothing is said
};

void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class HttpTlsCases : public HttpTls, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(HttpTlsCases, AcceptsOnlyATrustedCertificateForTheNameAndSaysWhyNot)
{
    const auto& c = GetParam();
    plat::HttpSession::setCertificateAuthorities(c.caFile ? c.caFile : certificates.authority.string());
    auto options = serviceOptions();
    if (c.cert) {
        options.certFile = (certificates.*c.cert).string();
        options.keyFile = (certificates.*c.key).string();
    }
    kelosvc::Service service(options);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    plat::HttpSession session("Torvan");
    Reader reader(session);
    ASSERT_TRUE(session.connect("localhost", static_cast<uint16_t>(service.port())));
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.start("POST", "/?action=kelotalk&pad=0", kBatch, kServiceFlags | plat::HTTP_FLAG_SECURE));
    const auto outcome = reader.wait();
    const std::string said = ::testing::internal::GetCapturedStderr();
    const bool accepted = c.told == nullptr;
    EXPECT_EQ(outcome.finished, accepted) << c.name;
    EXPECT_EQ(outcome.status, accepted ? 200 : 0) << c.name;
    EXPECT_EQ(service.received().size(), accepted ? 1u : 0u) << c.name;
    if (accepted) {
        EXPECT_EQ(said, "");
        return;
    }
    const std::string line = "http: TLS with localhost:" + std::to_string(service.port()) + " failed: ";
    EXPECT_EQ(said.rfind(line, 0), 0u) << said;
    EXPECT_NE(said.find(c.told), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(Certificates, HttpTlsCases, ::testing::Values(
    TlsCase{"valid", &kelosvc::TestCertificates::localhostCert, &kelosvc::TestCertificates::localhostKey, nullptr,
            nullptr},
    TlsCase{"other name", &kelosvc::TestCertificates::otherNameCert, &kelosvc::TestCertificates::otherNameKey,
            nullptr, "the server's certificate is not for localhost:"},
    TlsCase{"untrusted", &kelosvc::TestCertificates::untrustedCert, &kelosvc::TestCertificates::untrustedKey,
            nullptr, "the server's certificate is not trusted (unable to get local issuer certificate)"},
    TlsCase{"expired", &kelosvc::TestCertificates::expiredCert, &kelosvc::TestCertificates::expiredKey, nullptr,
            "the server's certificate is not trusted (certificate has expired)"},
    TlsCase{"plain peer", nullptr, nullptr, nullptr, "no TLS handshake with the server"},
    TlsCase{"missing authorities", &kelosvc::TestCertificates::localhostCert,
            &kelosvc::TestCertificates::localhostKey, "/nonexistent/zorvetta-authorities.pem",
            "the certificate authorities cannot be read from /nonexistent/zorvetta-authorities.pem"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(HttpTls, PlainRequestsToATlsServerFail)
{
    auto options = serviceOptions();
    options.certFile = certificates.localhostCert.string();
    options.keyFile = certificates.localhostKey.string();
    kelosvc::Service service(options);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    plat::HttpSession session("Torvan");
    Reader reader(session);
    ASSERT_TRUE(session.connect("localhost", static_cast<uint16_t>(service.port())));
    ASSERT_TRUE(reader.start("POST", "/?action=kelotalk&pad=0", kBatch, kServiceFlags));
    const auto outcome = reader.wait();
    // The server may drop the plain request or answer it with an error, so either end is accepted;
    // only a complete answer with status 200 is wrong.
    EXPECT_FALSE(outcome.finished && outcome.status == 200);
}

} // namespace
