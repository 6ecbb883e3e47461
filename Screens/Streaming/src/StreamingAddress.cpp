/*
 * Turns a channel's URL into the address to play: a mark in the URL chooses how the picture size
 * is written into it, and either way the vid parameter then goes in front of the existing query.
 */
#include "StreamingAddress.h"

namespace {

constexpr const char* clipServiceMark = "JBVoD";
constexpr const char* defaultEncoding = "encoding-000";
constexpr size_t encodingDigits = sizeof("encoding-") - 1;

} // namespace

std::string StreamingAddress::formatURL(const std::string& url, bool large, const std::string& vid)
{
    if (url.find(clipServiceMark) != std::string::npos)
        return formatJBVodURL(url, large, vid);
    return formatTVURL(url, large, vid);
}

std::string StreamingAddress::formatTVURL(const std::string& url, bool large, const std::string& vid)
{
    if (url.empty())
        return url;
    // A live address is expected to hold a "?"; one without is taken as having an empty query.
    const size_t question = url.find('?');
    const std::string before = url.substr(0, question);
    const std::string query = question == std::string::npos ? std::string() : url.substr(question + 1);
    // With vid 7 and the large size, "a/b?x=1" becomes "a/b-320?x=1" and then "a/b-320?vid=7&x=1".
    return insertVIDParam(before + (large ? "-320" : "-240") + "?" + query, vid);
}

std::string StreamingAddress::formatJBVodURL(const std::string& url, bool large, const std::string& vid)
{
    std::string address = url;
    const size_t encoding = address.find(defaultEncoding);
    // Just the three digits after the first "encoding-" change; an address without the default
    // encoding keeps its size.
    if (encoding != std::string::npos)
        address.replace(encoding + encodingDigits, 3, large ? "002" : "001");
    return insertVIDParam(address, vid);
}

std::string StreamingAddress::insertVIDParam(const std::string& address, const std::string& vid)
{
    const size_t question = address.find('?');
    if (question == std::string::npos)
        return address + "?vid=" + vid;
    std::string parameter = "vid=" + vid;
    // The "&" is added only before an existing query: "a?" gives "a?vid=7", without a dangling
    // separator.
    if (question + 1 < address.size())
        parameter += "&";
    return address.substr(0, question + 1) + parameter + address.substr(question + 1);
}
