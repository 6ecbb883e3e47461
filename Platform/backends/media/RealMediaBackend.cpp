/*
 * Reports the real media engine as unavailable, giving the reason when asked, and creates no
 * backend.
 */
#include "MediaBackend.h"

namespace plat {

bool realMediaAvailable(std::string* why)
{
    if (why)
        *why = "the real media engine is not built";
    return false;
}

std::unique_ptr<MediaBackend> makeRealMediaBackend(MediaPlayer&, std::string* why)
{
    realMediaAvailable(why);
    return nullptr;
}

} // namespace plat
