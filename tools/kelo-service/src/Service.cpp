#include "Service.h"

#include "MediaServer.h"
#include "RecordingServer.h"
#include "Responder.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <fstream>
#include <sstream>

namespace kelosvc {

namespace {

constexpr const char* kXml = "application/xml";
constexpr const char* kText = "text/plain";

bool isLoopback(const std::string& host) {
    return host.rfind("127.", 0) == 0 || host == "::1" || host == "localhost";
}

// Picks out the faults that answerWrongly carries out on the finished answer. Slow is not among
// them: kelotalk waits it out itself, so a delay can go together with one of these.
bool isTransportFault(Fault::Kind kind) {
    switch (kind) {
    case Fault::Kind::Status:
    case Fault::Kind::Garbage:
    case Fault::Kind::Truncate:
    case Fault::Kind::Oversize:
    case Fault::Kind::Announce:
    case Fault::Kind::Chunked:
    case Fault::Kind::ChunkedOversize:
    case Fault::Kind::Drop:
        return true;
    default:
        return false;
    }
}

// Cutting a connection happens beneath the HTTP library and needs the raw descriptor: OpenSSL
// knows it for a TLS request, RecordingServer for a plain one.
int socketOf(const httplib::Request& req) {
    if (req.ssl != nullptr) {
        return SSL_get_fd(req.ssl);
    }
    return RecordingServer::currentSocket();
}

// Answers the batch the way the transport fault says.
void answerWrongly(const Fault& fault, const std::string& answer, const httplib::Request& req,
                   httplib::Response& res) {
    switch (fault.kind) {
    case Fault::Kind::Status:
        res.status = static_cast<int>(fault.number);
        res.set_content("fault: status " + std::to_string(fault.number) + "\n", kText);
        break;
    case Fault::Kind::Garbage:
        res.set_content(std::string("\x01\x02 not a kelotalk answer <<< & >>>\xff", 33), kXml);
        break;
    case Fault::Kind::Truncate: {
        // The full length is announced but only the first cut bytes are sent, then returning false
        // makes the library give up. With an answer of 5000 bytes and a number of 1200, the client
        // is promised 5000 and gets 1200.
        const size_t cut = std::min<size_t>(fault.number, answer.size());
        // The provider runs after the handler has returned, when the caller's answer is gone, so
        // the lambda holds its own copy.
        res.set_content_provider(answer.size(), kXml,
                                 [answer, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (offset >= cut) {
                                         return false;
                                     }
                                     sink.write(answer.data() + offset, std::min(length, cut - offset));
                                     return true;
                                 });
        break;
    }
    case Fault::Kind::Oversize: {
        // The announced length is never below the answer's own, so the answer goes out whole and
        // spaces fill the rest. With 5000 bytes of answer and a number of 100000, 95000 spaces
        // follow, in pieces of at most 65536.
        const size_t total = std::max<size_t>(fault.number, answer.size());
        res.set_content_provider(total, kXml, [answer](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset < answer.size()) {
                sink.write(answer.data() + offset, std::min(length, answer.size() - offset));
            } else {
                const std::string padding(std::min<size_t>(length, 65536), ' ');
                sink.write(padding.data(), padding.size());
            }
            return true;
        });
        break;
    }
    case Fault::Kind::Announce:
        res.set_content_provider(static_cast<size_t>(fault.number), kXml,
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        break;
    case Fault::Kind::Chunked:
    case Fault::Kind::ChunkedOversize: {
        const size_t total = std::max<size_t>(fault.number, answer.size());
        // No length is announced, so done() marks the end. offset counts the bytes already
        // written: at 0 the whole answer goes out in one write, then spaces up to total. A number
        // no larger than the answer adds no padding.
        res.set_chunked_content_provider(kXml, [answer, total](size_t offset, httplib::DataSink& sink) {
            if (offset < answer.size()) {
                sink.write(answer.data(), answer.size());
            } else if (offset < total) {
                const std::string padding(std::min<size_t>(total - offset, 65536), ' ');
                sink.write(padding.data(), padding.size());
            } else {
                sink.done();
            }
            return true;
        });
        break;
    }
    case Fault::Kind::Drop:
        ::shutdown(socketOf(req), SHUT_RDWR);
        res.status = 0;
        break;
    default:
        break;
    }
}

std::string summary(const Received& r) {
    std::ostringstream line;
    line << r.index << ' ' << r.method << ' ' << r.target << " status=" << r.status << " requests=";
    for (size_t i = 0; i < r.elements.size(); ++i) {
        line << (i ? "," : "") << r.elements[i];
    }
    for (const auto& f : r.faults) {
        line << " fault=\"" << f << '"';
    }
    return line.str();
}

} // namespace

Service::Service(Options options) : options_(std::move(options)) {}

Service::~Service() { stop(); }

// An IPv6 host contains colons itself, so brackets keep the port apart: ::1 with port 8080 gives
// [::1]:8080. Before start has bound a port, the number is 0.
std::string Service::hostAndPort() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

int64_t Service::now() const {
    return options_.epoch ? *options_.epoch : static_cast<int64_t>(std::time(nullptr));
}

bool Service::start(std::string& error) {
    if (!isLoopback(options_.host)) {
        error = "the test service serves loopback only, not " + options_.host;
        return false;
    }
    auto fixtures = Fixtures::load(options_.fixtures, error);
    if (!fixtures) {
        return false;
    }
    const int64_t scheduleStart = now() / 3600 * 3600 - 7200;
    MediaServer::Streams streams;
    for (const auto& [id, text] : fixtures->channels()) {
        MediaServer::collectStreams(text, streams);
    }
    responder_ = std::make_unique<Responder>(std::move(*fixtures), scheduleStart);
    if (!options_.mediaDir.empty()) {
        media_ = std::make_unique<MediaServer>();
        if (!media_->start(options_.mediaDir, streams, error)) {
            return false;
        }
        responder_->setMediaBases(media_->clipsBase(), media_->liveBase());
    }
    if (secure()) {
        server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    } else {
        server_ = std::make_unique<RecordingServer>();
    }
    if (!server_->is_valid()) {
        error = "cannot use the certificate " + options_.certFile + " and key " + options_.keyFile;
        return false;
    }
    // Address reuse only: the library's default also shares the port (SO_REUSEPORT), which would
    // let a second service on a fixed port start and take half of the first one's clients.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        (void)setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_->set_keep_alive_timeout(options_.keepAliveSeconds);
    if (const size_t workers = options_.workers; workers > 0) {
        server_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    }
    // Answers go out in more than one write; without this each would wait for the peer's ack.
    server_->set_tcp_nodelay(true);
    routes();
    const int port = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                                        : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port <= 0) {
        error = "cannot listen on " + options_.host + " port " + std::to_string(options_.port);
        return false;
    }
    port_ = port;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Stopping works only once the server runs; wait for that, so that stop never misses it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Service::stop() {
    {
        // The flag is set under the lock so that a thread in sleepUnlessStopped cannot test it and
        // then miss the notification. It is never cleared, so later waits end at once.
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (server_) {
        if (auto* recording = dynamic_cast<RecordingServer*>(server_.get())) {
            recording->stopConnections();
        }
        server_->stop();
    }
    if (thread_.joinable()) {
        // The listening thread ends only after the workers have finished their requests, which is
        // why the held ones were woken first. The joinable test lets the destructor call stop
        // again after an explicit stop.
        thread_.join();
    }
    if (media_) {
        media_->stop();
    }
}

void Service::routes() {
    server_->Post("/", [this](const httplib::Request& req, httplib::Response& res) {
        // Another action is turned away before kelotalk, so it uses up no fault and is neither
        // counted nor recorded.
        if (req.get_param_value("action") != "kelotalk") {
            res.status = 404;
            return;
        }
        kelotalk(req, res);
    });
    server_->Get("/dev/test/bitrate_test_file_Bindings.dll",
                 [this](const httplib::Request& req, httplib::Response& res) { bitRateFile(req, res); });
    server_->Post("/admin/fault", [this](const httplib::Request& req, httplib::Response& res) {
        std::string error;
        if (command(req.body, error)) {
            res.set_content("ok\n", kText);
        } else {
            res.status = 400;
            res.set_content(error + "\n", kText);
        }
    });
    server_->Post("/admin/reset", [this](const httplib::Request&, httplib::Response& res) {
        reset();
        res.set_content("ok\n", kText);
    });
    server_->Get("/admin/log", [this](const httplib::Request&, httplib::Response& res) {
        std::string text;
        for (const auto& r : received()) {
            text += summary(r) + "\n";
        }
        res.set_content(text, kText);
    });
    server_->Get("/admin/subscriptions", [this](const httplib::Request& req, httplib::Response& res) {
        std::string text;
        for (const auto& name : subscriptions(req.get_param_value("user"))) {
            text += name + "\n";
        }
        res.set_content(text, kText);
    });
    server_->Get(R"(/admin/request/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto all = received();
        const std::string digits = req.matches[1].str();
        size_t n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // A number too large for size_t makes from_chars report an error, which gives the same 404
        // as one past the last record.
        if (ec != std::errc() || n >= all.size()) {
            res.status = 404;
            return;
        }
        res.set_content(all[n].rawExact ? all[n].raw : all[n].body, "application/octet-stream");
    });
}

void Service::kelotalk(const httplib::Request& req, httplib::Response& res) {
    const auto faults = faults_.takeForBatch(req.body);
    ++arrivals_;
    auto answer = responder_->respond(req.body, faults, now());
    Received r;
    r.method = req.method;
    r.target = req.target;
    r.headers.assign(req.headers.begin(), req.headers.end());
    r.body = req.body;
    if (const std::string* raw = RecordingServer::currentRequestBytes()) {
        r.raw = *raw;
        r.rawExact = true;
    }
    r.elements = std::move(answer.elements);
    const Fault* transport = nullptr;
    const Fault* paced = nullptr;
    for (const auto& f : faults) {
        r.faults.push_back(f.command);
        if (f.kind == Fault::Kind::Slow && f.piece > 0) {
            paced = &f;
        } else if (f.kind == Fault::Kind::Slow) {
            ++held_;
            if (!sleepUnlessStopped(f.number)) {
                ::shutdown(socketOf(req), SHUT_RDWR);
            }
            --held_;
        }
        if (transport == nullptr && isTransportFault(f.kind)) {
            transport = &f;
        }
    }
    if (transport != nullptr) {
        answerWrongly(*transport, answer.xml, req, res);
    } else if (paced != nullptr) {
        trickle(*paced, answer.xml, res);
    } else {
        res.set_content(answer.xml, kXml);
    }
    r.status = res.status < 0 ? 200 : res.status;
    record(std::move(r), answer.xml);
}

// The answer's full length announced, then its bytes a piece at a time, each after the pause.
void Service::trickle(const Fault& fault, const std::string& answer, httplib::Response& res) {
    res.set_content_provider(answer.size(), kXml,
                             [this, answer, fault](size_t offset, size_t length, httplib::DataSink& sink) {
                                 ++held_;
                                 const bool going = sleepUnlessStopped(fault.number);
                                 --held_;
                                 if (!going) {
                                     return false;
                                 }
                                 const size_t n = std::min<size_t>({length, answer.size() - offset, fault.piece});
                                 sink.write(answer.data() + offset, n);
                                 return true;
                             });
}

void Service::bitRateFile(const httplib::Request&, httplib::Response& res) {
    // At least 1, since the pace divides by it. At 100000 bytes a second, byte 4096 is due 40960
    // microseconds after begun. Counting from begun and not from the last chunk lets a late chunk
    // be made up for by shorter waits.
    const size_t rate = std::max<size_t>(1, options_.bitRateBytesPerSecond);
    const auto begun = std::chrono::steady_clock::now();
    res.set_content_provider(options_.bitRateBytes, "application/octet-stream",
                             [this, rate, begun](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Keep the pace: byte `offset` is due offset / rate seconds in.
                                 const auto due = begun + std::chrono::microseconds(offset * 1000000 / rate);
                                 const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     due - std::chrono::steady_clock::now());
                                 if (wait.count() > 0 && !sleepUnlessStopped(static_cast<uint64_t>(wait.count()))) {
                                     return false;
                                 }
                                 const std::string chunk(std::min<size_t>(length, 4096), 'z');
                                 sink.write(chunk.data(), chunk.size());
                                 return true;
                             });
}

bool Service::sleepUnlessStopped(uint64_t ms) const {
    // Only stopping_ ends the wait early: a notification from record finds it unset and the wait
    // goes on. The lock is released meanwhile, so other requests can be recorded.
    std::unique_lock guard(lock_);
    return !changed_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void Service::record(Received r, const std::string& answer) {
    std::lock_guard guard(lock_);
    // The index is the position in received_, which /admin/request/N relies on; it starts at 0
    // again after reset or forgetReceived.
    r.index = received_.size();
    if (!options_.logFile.empty()) {
        std::ofstream log(options_.logFile, std::ios::app | std::ios::binary);
        log << "--- " << summary(r) << (r.rawExact ? " (exact bytes)\n" : " (body)\n")
            << (r.rawExact ? r.raw : r.body) << "\n--- answer\n" << answer << "\n";
    }
    received_.push_back(std::move(r));
    changed_.notify_all();
}

bool Service::command(std::string_view commands, std::string& error) { return faults_.add(commands, error); }

void Service::reset() {
    faults_.clear();
    if (responder_) {
        responder_->reset();
    }
    std::lock_guard guard(lock_);
    received_.clear();
    arrivals_ = 0;
}

void Service::forgetReceived() {
    std::lock_guard guard(lock_);
    received_.clear();
}

std::vector<Received> Service::received() const {
    std::lock_guard guard(lock_);
    return received_;
}

bool Service::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock guard(lock_);
    // Counts the records held now, so reset and forgetReceived set the count back. The result is
    // false when the time runs out first.
    return changed_.wait_for(guard, timeout, [&] { return received_.size() >= count; });
}

std::vector<std::string> Service::subscriptions(const std::string& userId) const {
    return responder_ ? responder_->subscriptions(userId) : std::vector<std::string>{};
}

} // namespace kelosvc
