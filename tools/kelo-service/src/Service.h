#pragma once

#include "Faults.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace kelosvc {

class MediaServer;
class Responder;

struct Options {
    std::filesystem::path fixtures;
    std::string host = "127.0.0.1"; // loopback only: 127.x.x.x, ::1 or localhost
    int port = 0;                   // 0: a free port
    std::string certFile;           // both set: HTTPS
    std::string keyFile;
    std::filesystem::path logFile;  // every request and answer appended, when set
    std::optional<int64_t> epoch;   // the service's clock; the real one when not set
    int keepAliveSeconds = 5;
    size_t workers = 0; // threads that answer requests; 0: the HTTP library's default (about one a core)
    size_t bitRateBytes = 204800;            // size of the bit-rate test file
    size_t bitRateBytesPerSecond = 100000;   // pace of its download
    std::filesystem::path mediaDir;          // set: clips made there and live channels served
};

// One request as the service received it.
struct Received {
    size_t index = 0;
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // as parsed (sorted by name)
    std::string body;
    std::string raw;       // the exact bytes of the request (plain HTTP only)
    bool rawExact = false; // raw holds them
    std::vector<std::string> elements; // request elements of a batch, in order
    int status = 0;
    std::vector<std::string> faults;   // commands applied to the answer
};

// The Kelotalk test service: answers request batches from a fixture set on loopback, records
// them and fails on command. Admin endpoints on the same server:
//   POST /admin/fault     fault commands in the body (see Faults.h)
//   POST /admin/reset     no faults, no records, ids and subscriptions as at start
//   GET  /admin/log       one line per received request
//   GET  /admin/request/N the bytes of request N (from 0)
//   GET  /admin/subscriptions?user=ID  the packages that user holds, one a line
class Service {
public:
    explicit Service(Options options);
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    ~Service();

    // Binds and starts serving; false with the reason in error.
    [[nodiscard]] bool start(std::string& error);
    void stop();

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] bool secure() const { return !options_.certFile.empty(); }
    // "host:port" as the client's HOST setting takes it.
    [[nodiscard]] std::string hostAndPort() const;
    // The media servers when they run (Options::mediaDir), else null.
    [[nodiscard]] const MediaServer* media() const { return media_.get(); }

    // Fault commands, one per line; false with the reason when one is not understood.
    [[nodiscard]] bool command(std::string_view commands, std::string& error);
    void reset();
    // Drops the records of the requests received so far, and nothing else: a long run keeps
    // them from piling up.
    void forgetReceived();

    [[nodiscard]] std::vector<Received> received() const;
    // Request batches that reached the service, answered or not yet.
    [[nodiscard]] size_t arrivals() const { return arrivals_.load(); }
    // Batches held back by a slow fault at this moment.
    [[nodiscard]] size_t held() const { return held_.load(); }
    // Waits until at least count requests were answered (or failed on purpose).
    [[nodiscard]] bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    // The packages the user holds now, sorted by name.
    [[nodiscard]] std::vector<std::string> subscriptions(const std::string& userId) const;

private:
    void routes();
    void kelotalk(const httplib::Request& req, httplib::Response& res);
    void bitRateFile(const httplib::Request& req, httplib::Response& res);
    void record(Received received, const std::string& answer);
    [[nodiscard]] int64_t now() const;
    [[nodiscard]] bool sleepUnlessStopped(uint64_t ms) const;
    void trickle(const Fault& fault, const std::string& answer, httplib::Response& res);

    Options options_;
    std::unique_ptr<Responder> responder_;
    std::unique_ptr<MediaServer> media_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    FaultQueue faults_;
    std::atomic<size_t> arrivals_{0};
    std::atomic<size_t> held_{0};
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<Received> received_;
    bool stopping_ = false;
};

} // namespace kelosvc
