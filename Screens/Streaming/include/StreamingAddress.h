#pragma once

#include <string>

// The stream address the player is handed for a channel's URL. Clip-service addresses (holding
// "JBVoD") choose their encoding by size; live addresses get a size variant before their query.
// Both then carry the service's VID as their first query parameter.
class StreamingAddress {
public:
    // The address for a channel URL; large picks the full-screen (320-wide) stream.
    static std::string formatURL(const std::string& url, bool large, const std::string& vid);
    // A live address: the part before its first "?", "-320" or "-240", "?", the query, then the
    // VID. An address without "?" is all part before, with an empty query; an empty one stays empty.
    static std::string formatTVURL(const std::string& url, bool large, const std::string& vid);
    // A clip-service address: its first "encoding-000" becomes "encoding-002" (large) or
    // "encoding-001", then the VID.
    static std::string formatJBVodURL(const std::string& url, bool large, const std::string& vid);
    // "vid=" and the VID right after the first "?" (followed by "&" unless that "?" ends the
    // address), or "?vid=" and the VID appended when there is no "?".
    static std::string insertVIDParam(const std::string& address, const std::string& vid);
};
