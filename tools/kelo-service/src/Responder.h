#pragma once

#include "Faults.h"
#include "Fixtures.h"
#include "Variables.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelosvc {

// Reads a request batch and writes its response batch from the fixture texts. It keeps what
// a service keeps between batches: issued session and user ids and each user's subscriptions.
// A request's user is its userId attribute, else the batch's; every user starts with the
// fixture subscriptions.
class Responder {
public:
    struct Answer {
        std::string xml;
        std::vector<std::string> elements; // the request elements of the batch, in order
        bool readable = false;             // the batch could be read
    };

    // now: epoch seconds of the service's clock; scheduleStart: the epoch second that
    // programme fixtures count from (${start}).
    Responder(Fixtures fixtures, int64_t scheduleStart);

    [[nodiscard]] Answer respond(std::string_view requestXml, const std::vector<Fault>& faults,
                                 int64_t now);
    // Back to the state at start: no ids issued, the fixture subscriptions for everyone.
    void reset();
    // Where stream addresses of the fixtures point: ${clips} and ${live} ("scheme://host:port").
    void setMediaBases(std::string clips, std::string live);

    // The packages the user holds, sorted by name.
    [[nodiscard]] std::vector<std::string> subscriptions(const std::string& userId) const;

private:
    using Handler = void (Responder::*)(const pugi::xml_node& request, pugi::xml_node& response,
                                        Variables& vars);

    void answerOne(const pugi::xml_node& request, pugi::xml_node response, const Variables& batch,
                   const std::vector<Fault>& faults);
    void fromFixture(const std::string& name, const std::string* text, pugi::xml_node& response,
                     const Variables& vars);
    void fixtureAnswer(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void startSession(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void newAccount(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void lineup(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void lineupDetail(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void icons(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void enumSubscriptions(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void subscribe(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);
    void unsubscribe(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars);

    // The subscriptions of the request's user, starting from the fixture ones.
    std::set<std::string>& heldBy(const pugi::xml_node& request, const Variables& vars);

    static void exception(pugi::xml_node& response, uint64_t code, const std::string& detail);
    [[nodiscard]] static Handler handlerFor(const std::string& element);

    Fixtures fixtures_;
    int64_t scheduleStart_;
    std::string clipsBase_ = "http://127.0.0.1:8554";
    std::string liveBase_ = "rtsp://127.0.0.1:8554";
    std::map<int, std::string> iconCache_; // base64 PNG by icon id
    mutable std::mutex lock_;
    int sessions_ = 0;
    int accounts_ = 0;
    int batches_ = 0;
    std::map<std::string, std::set<std::string>> subscribed_; // by user id
};

} // namespace kelosvc
