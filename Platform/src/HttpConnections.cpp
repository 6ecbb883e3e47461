#include "HttpConnections.h"

#include "CurlGlobal.h"
#include "plat/Http.h"

namespace plat {

HttpConnections::HttpConnections() {
    ensureCurl();
    share_ = makeShare();
}

HttpConnections::~HttpConnections() {
    if (share_ != nullptr) {
        curl_share_cleanup(share_);
    }
}

CURLSH* HttpConnections::makeShare() {
    CURLSH* share = curl_share_init();
    if (share != nullptr && curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
        curl_share_cleanup(share);
        share = nullptr;
    }
    return share;
}

CURLSH* HttpConnections::shareAt(int64_t nowMs) {
    if (share_ == nullptr || !lastEnd_) {
        return share_;
    }
    const int64_t idle = nowMs - *lastEnd_;
    if (idle >= 0 && idle < HttpSession::kKeptIdleMs) {
        return share_;
    }
    // libcurl would pick any idle connection of the cache, the stale one too: the whole cache
    // goes. That fails only while a transfer still uses it, which one exchange at a time rules
    // out; this transfer would then go on a connection of its own.
    if (curl_share_cleanup(share_) != CURLSHE_OK) {
        return nullptr;
    }
    share_ = makeShare();
    lastEnd_.reset();
    return share_;
}

} // namespace plat
