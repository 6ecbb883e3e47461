/*
 * Turns a request batch into a response batch. respond parses the XML, fills a set of variables
 * and passes the requests in turn to answerOne, which applies faults first and then dispatches by
 * element name to a handler. Handlers append to the response node, either from a fixture text with
 * its variables expanded or from the ids and subscriptions kept here. The public methods that
 * touch this state take lock_; the private ones rely on respond holding it and must not call back
 * into those public methods.
 */
#include "Responder.h"

#include "IconPainter.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace kelosvc {

namespace {

// Error codes of this service.
constexpr uint64_t kNoAnswer = 1;      // no fixture answers the request kind
constexpr uint64_t kBadFixture = 2;    // the fixture text is not well-formed
constexpr uint64_t kUnreadable = 3;    // the batch itself could not be read
constexpr uint64_t kUnknownLineup = 4; // no line-up fixture for the guide type and folder
// Refusals of a purchase and a cancellation, with the codes the client knows for them.
constexpr uint64_t kUnknownPackage = 705; // "not available for purchase on this device"
constexpr uint64_t kNotSubscribed = 802;  // "License does not exist"

// Empty items are dropped, so "3,,5," gives "3" and "5". Spaces are kept as part of an item.
std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> items;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto item = text.substr(0, comma);
        if (!item.empty()) {
            items.emplace_back(item);
        }
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return items;
}

// Trailing text is ignored: "12abc" gives 12. Text without a number at its very start, including
// one with a leading space, gives nothing, and so does a value too large for int.
std::optional<int> leadingInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end != text.data() ? std::optional(value) : std::nullopt;
}

// The element name of a request kind without "Request": "lineupRequest" gives "lineup".
std::string stem(const std::string& element) {
    constexpr std::string_view suffix = "Request";
    // The strict comparison keeps an element named just "Request" whole, so its stem is not empty.
    if (element.size() > suffix.size() && element.ends_with(suffix)) {
        return element.substr(0, element.size() - suffix.size());
    }
    return element;
}

// Both ranges exclude their end. A program starting at 100 with duration 50 is outside a window
// from 150 to 200, but inside one from 149 to 200.
bool isProgramInWindow(const pugi::xml_node& program, int64_t from, int64_t to) {
    const int64_t start = program.child("startTime").text().as_llong();
    const int64_t length = program.child("duration").text().as_llong();
    return start < to && start + length > from;
}

// The first match wins, so the order of the list matters. The result points into the caller's
// vector.
const Fault* findFault(const std::vector<Fault>& faults, Fault::Kind kind, const std::string& element) {
    for (const auto& f : faults) {
        if (f.kind == kind && f.matches(element)) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace

Responder::Responder(Fixtures fixtures, int64_t scheduleStart)
    : fixtures_(std::move(fixtures)), scheduleStart_(scheduleStart) {
    reset();
}

// The media bases and the painted icons stay. Clearing the subscriptions is enough to restore the
// fixture ones, since heldBy fills them in again when a user next appears.
void Responder::reset() {
    std::lock_guard guard(lock_);
    sessions_ = 0;
    accounts_ = 0;
    batches_ = 0;
    subscribed_.clear();
}

// respond copies both bases into its variables under the same lock, so a batch sees a matching
// pair and a change takes effect from the next batch.
void Responder::setMediaBases(std::string clips, std::string live) {
    std::lock_guard guard(lock_);
    clipsBase_ = std::move(clips);
    liveBase_ = std::move(live);
}

std::vector<std::string> Responder::subscriptions(const std::string& userId) const {
    std::lock_guard guard(lock_);
    const auto it = subscribed_.find(userId);
    if (it == subscribed_.end()) {
        // A user without an entry is answered from the fixtures and not stored. Passing through a
        // set gives the same sorted, duplicate-free form as a stored user has.
        const std::set<std::string> atStart(fixtures_.subscriptions().begin(), fixtures_.subscriptions().end());
        return {atStart.begin(), atStart.end()};
    }
    return {it->second.begin(), it->second.end()};
}

std::set<std::string>& Responder::heldBy(const pugi::xml_node& request, const Variables& vars) {
    std::string user = request.attribute("userId").value();
    if (user.empty()) {
        user = vars.text("userId");
    }
    // Only a new entry is filled from the fixtures. A user who has cancelled everything keeps an
    // empty set and does not get the packages back. Requests that name no user share the entry
    // under the empty id.
    const auto [it, added] = subscribed_.try_emplace(user);
    if (added) {
        it->second.insert(fixtures_.subscriptions().begin(), fixtures_.subscriptions().end());
    }
    return it->second;
}

Responder::Answer Responder::respond(std::string_view requestXml, const std::vector<Fault>& faults,
                                     int64_t now) {
    std::lock_guard guard(lock_);
    Answer answer;
    pugi::xml_document in;
    const auto parsed = in.load_buffer(requestXml.data(), requestXml.size());
    const auto batch = in.child("kelotalkRequest");
    pugi::xml_document out;
    auto root = out.append_child("kelotalkResponse");
    // Unreadable batches count too, so the first batch after a reset carries batch=1 whatever its
    // content.
    ++batches_;
    root.append_child("sessionData").text().set(("kelo;batch=" + std::to_string(batches_)).c_str());
    // Well-formed XML is not enough; the kelotalkRequest element must be there as well.
    answer.readable = parsed && batch;
    if (!answer.readable) {
        auto problem = root.append_child("exception");
        problem.append_attribute("errorCode") = static_cast<unsigned long long>(kUnreadable);
        problem.append_attribute("errorDetail") = "unreadable request batch";
    } else {
        Variables vars;
        vars.setNumber("now", now);
        vars.setNumber("start", scheduleStart_);
        vars.set("userId", batch.attribute("userId").value());
        vars.set("sessionId", batch.attribute("sessionId").value());
        vars.set("clips", clipsBase_);
        vars.set("live", liveBase_);
        size_t answers = 0;
        // With a limit of 2 and three requests, the first two are answered. The third is still
        // listed in elements, but gets no response node and changes no state.
        const Fault* limit = findFault(faults, Fault::Kind::Answers, "*");
        for (auto request : batch.children("request")) {
            // The first child alone decides the kind. A request without children is recorded under
            // an empty name.
            const auto kind = request.first_child();
            answer.elements.emplace_back(kind ? kind.name() : "");
            if (limit == nullptr || answers < limit->number) {
                answerOne(kind, root.append_child("response"), vars, faults);
                ++answers;
            }
        }
    }
    // Added after the answers, so sessions, accounts and subscriptions changed by this batch stay
    // changed. It also applies to an unreadable batch, next to the exception already written.
    if (const Fault* f = findFault(faults, Fault::Kind::BatchException, "*")) {
        exception(root, f->number, f->text);
    }
    std::ostringstream text;
    out.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    answer.xml = text.str();
    return answer;
}

void Responder::answerOne(const pugi::xml_node& request, pugi::xml_node response,
                          const Variables& batch, const std::vector<Fault>& faults) {
    const std::string element = request ? request.name() : "";
    // The response node has already been appended by respond, so this fault leaves an empty one,
    // which still counts towards the answer limit.
    if (findFault(faults, Fault::Kind::NoPart, element) != nullptr) {
        return;
    }
    if (const Fault* f = findFault(faults, Fault::Kind::Exception, element)) {
        exception(response, f->number, f->text);
        return;
    }
    // A copy for this request alone: ids that startSession or newAccount put in it do not reach
    // later requests of the same batch.
    Variables vars = batch;
    (this->*handlerFor(element))(request, response, vars);
}

Responder::Handler Responder::handlerFor(const std::string& element) {
    static const std::map<std::string, Handler> table{
        {"startSessionRequest", &Responder::startSession},
        {"newAccountRequest", &Responder::newAccount},
        {"lineupRequest", &Responder::lineup},
        {"lineupDetailRequest", &Responder::lineupDetail},
        {"iconRequest", &Responder::icons},
        {"enumSubscriptionsRequest", &Responder::enumSubscriptions},
        {"subscribeRequest", &Responder::subscribe},
        {"unsubscribeRequest", &Responder::unsubscribe},
    };
    const auto it = table.find(element);
    // Kinds outside the table need no code, just a fixture answer stored under their stem.
    return it != table.end() ? it->second : &Responder::fixtureAnswer;
}

void Responder::exception(pugi::xml_node& response, uint64_t code, const std::string& detail) {
    auto e = response.append_child("exception");
    // Code 0 means an exception without an errorCode attribute; the detail is written either way.
    if (code != 0) {
        e.append_attribute("errorCode") = static_cast<unsigned long long>(code);
    }
    e.append_attribute("errorDetail") = detail.c_str();
}

void Responder::fromFixture(const std::string& name, const std::string* text, pugi::xml_node& response,
                            const Variables& vars) {
    if (text == nullptr) {
        exception(response, kNoAnswer, "no answer for " + name);
        return;
    }
    // Expansion comes before parsing, so the check below covers the text with its values filled
    // in.
    const std::string expanded = vars.expand(*text);
    pugi::xml_document fixture;
    const auto parsed = fixture.load_buffer(expanded.data(), expanded.size());
    if (!parsed || !fixture.document_element()) {
        exception(response, kBadFixture, "fixture " + name + ": " + parsed.description());
        return;
    }
    // A deep copy is needed because the fixture document ends with this function.
    response.append_copy(fixture.document_element());
}

void Responder::fixtureAnswer(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    const std::string name = stem(request ? request.name() : "");
    fromFixture(name, fixtures_.answer(name), response, vars);
}

void Responder::startSession(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    // Set before the fixture is expanded, so the answer carries the new id instead of the one sent
    // with the batch. The first after a reset is S1.
    vars.set("sessionId", "S" + std::to_string(++sessions_));
    fixtureAnswer(request, response, vars);
}

void Responder::newAccount(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    // One counter serves both ids, so U1 always goes with C1. The subscriptions of the new user
    // are created when a later request first needs them.
    ++accounts_;
    vars.set("userId", "U" + std::to_string(accounts_));
    vars.set("customerId", "C" + std::to_string(accounts_));
    fixtureAnswer(request, response, vars);
}

void Responder::lineup(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    // The same element can ask for details through its type attribute. A missing attribute reads
    // as an empty string and falls through to the plain line-up.
    if (std::strcmp(request.attribute("xsi:type").value(), "lineupDetailRequestType") == 0) {
        lineupDetail(request, response, vars);
        return;
    }
    const std::string guideType = request.attribute("guideType").value();
    // A missing or non-numeric folderId reads as 0.
    const int folder = request.attribute("folderId").as_int();
    const std::string* text = fixtures_.lineup(guideType, folder);
    if (text == nullptr) {
        exception(response, kUnknownLineup, "no line-up " + guideType + " " + std::to_string(folder));
        return;
    }
    fromFixture("lineup " + guideType, text, response, vars);
}

// Flags left out of the request read as false, so names, descriptions, stream addresses and
// programs appear only when asked for. Ids that are not numbers, have no channel fixture or whose
// fixture does not parse to a lineupDetail are left out without an exception, and the remaining
// ids are still answered.
void Responder::lineupDetail(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    auto details = response.append_child("lineupDetailResponse");
    const int64_t from = request.attribute("timeStart").as_llong();
    const int64_t to = request.attribute("timeEnd").as_llong();
    const bool names = request.attribute("includeNames").as_bool();
    const bool descriptions = request.attribute("includeDescriptions").as_bool();
    const bool urls = request.attribute("includeContentUrls").as_bool();
    const bool programs = request.attribute("includeProgramData").as_bool();
    for (const auto& item : splitList(request.attribute("idList").value())) {
        const auto id = leadingInt(item);
        const std::string* text = id ? fixtures_.channel(*id) : nullptr;
        if (text == nullptr) {
            continue;
        }
        pugi::xml_document channel;
        const std::string expanded = vars.expand(*text);
        if (!channel.load_buffer(expanded.data(), expanded.size()) || !channel.child("lineupDetail")) {
            continue;
        }
        auto detail = details.append_copy(channel.child("lineupDetail"));
        const auto& held = heldBy(request, vars);
        // The package that a premium channel's stream address needs; not part of the answer.
        const std::string package = detail.attribute("package").value();
        detail.remove_attribute("package");
        // A channel without a package is open to everyone; otherwise the user must hold that
        // package.
        const bool entitled = package.empty() || held.count(package) != 0;
        if (!names) {
            detail.remove_attribute("name");
        }
        if (!descriptions) {
            detail.remove_attribute("description");
        }
        for (auto node = detail.first_child(); node;) {
            // Taken before a possible removal, because a removed node no longer leads to its
            // sibling.
            const auto next = node.next_sibling();
            const std::string tag = node.name();
            // A stream address needs both the flag and the entitlement; the channel itself is
            // listed even without the latter. Programs are filtered by time only when to is
            // greater than from, so a request without times (0 and 0) keeps them all. Other
            // elements stay.
            const bool keep = tag == "contentUrl" ? urls && entitled
                            : tag == "program"    ? programs && (to <= from || isProgramInWindow(node, from, to))
                                                  : true;
            if (!keep) {
                detail.remove_child(node);
            }
            node = next;
        }
    }
}

void Responder::icons(const pugi::xml_node& request, pugi::xml_node& response, Variables&) {
    auto icons = response.append_child("iconResponse");
    for (const auto& item : splitList(request.attribute("iconIdList").value())) {
        const auto id = leadingInt(item);
        const IconFixture* icon = id ? fixtures_.icon(*id) : nullptr;
        if (icon == nullptr) {
            continue;
        }
        // The first request for an icon creates an empty entry, which is painted and encoded once
        // and then reused. Looking up the fixture first keeps unknown ids out of the cache.
        auto& picture = iconCache_[*id];
        if (picture.empty()) {
            picture = base64(paintIcon(*id, icon->rgb));
        }
        auto node = icons.append_child("icon");
        node.append_attribute("iconId") = *id;
        node.append_attribute("version") = icon->version;
        node.text().set(picture.c_str());
    }
}

void Responder::enumSubscriptions(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    auto list = response.append_child("enumSubscriptionsResponse");
    // Merely listing creates the entry of a user not seen before. The set yields the names in
    // sorted order.
    for (const auto& name : heldBy(request, vars)) {
        auto item = list.append_child("subscription");
        item.append_attribute("packageName") = name.c_str();
        item.append_attribute("purpose") = "premium";
    }
}

void Responder::subscribe(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    const std::string name = request.attribute("packageName").value();
    if (fixtures_.packages().count(name) == 0) {
        exception(response, kUnknownPackage, "no package " + name);
        return;
    }
    // Subscribing again to a held package succeeds and changes nothing, as the set ignores
    // duplicates.
    heldBy(request, vars).insert(name);
    response.append_child("subscribeResponse");
}

void Responder::unsubscribe(const pugi::xml_node& request, pugi::xml_node& response, Variables& vars) {
    const std::string name = request.attribute("packageName").value();
    // erase returns the number removed, so one call both cancels and tells whether the package was
    // held. A second cancellation of the same package gets the exception.
    if (heldBy(request, vars).erase(name) == 0) {
        exception(response, kNotSubscribed, "not subscribed to " + name);
        return;
    }
    response.append_child("unsubscribeResponse");
}

} // namespace kelosvc
