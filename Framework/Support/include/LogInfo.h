#pragma once

#include <string>

// One client-log record: six texts, sent to the service inside the next request batch.
struct LogInfo {
    std::string time;     // seconds since 1970 (UTC), decimal
    std::string level;    // "reporting" for every report
    std::string logClass; // the reporting area ("App", "Kelotalk", ...)
    std::string location; // a finer place within the area
    std::string name;     // the event name ("app.alert", ...)
    std::string value;    // the event's details, a comma-separated key=value text
};
