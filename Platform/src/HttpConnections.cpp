#include "HttpConnections.h"

#include "CurlGlobal.h"

namespace plat {

HttpConnections::HttpConnections() {
    ensureCurl();
    share_ = curl_share_init();
    if (share_ != nullptr && curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
        curl_share_cleanup(share_);
        share_ = nullptr;
    }
}

HttpConnections::~HttpConnections() {
    if (share_ != nullptr) {
        curl_share_cleanup(share_);
    }
}

} // namespace plat
