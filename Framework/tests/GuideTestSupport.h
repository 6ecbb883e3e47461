#pragma once

#include "CallbackData.h"
#include "ChannelPackageMapType.h"
#include "ContentUrlType.h"
#include "DeviceRoot.h"
#include "ExceptionType.h"
#include "Guide.h"
#include "LineupChannelType.h"
#include "LineupDetailResponseType.h"
#include "LineupDetailType.h"
#include "LineupFolderType.h"
#include "LineupResponseType.h"
#include "ProgramType.h"
#include "SimpleResponseType.h"
#include "Utils.h"
#include "plat/Clock.h"
#include "plat/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Guide records made the way the service's answers make them: each answer is built as the
// protocol type and handed to the guide's own callback.
namespace guide_testing {

// One entry of a line-up answer.
struct Entry {
    int id;
    std::string name;
    int number = -1;
    bool folder = false;
    bool programs = false;
    bool premium = false;
    bool onDemand = false;
    bool audioOnly = false;
    int iconId = -1;
};

// One programme of a detail answer.
struct Show {
    std::string name;
    int start;
    int duration;
};

inline void deliverLineup(int id, int parentId, const std::vector<Entry>& entries,
                          const std::vector<ChannelPackageMapType*>& packages = {})
{
    auto* answer = new LineupResponseType();
    for (const Entry& e : entries) {
        LineupChannelType* object = e.folder ? new LineupFolderType() : new LineupChannelType();
        object->setId(e.id);
        object->setName(e.name.c_str());
        object->setNumber(e.number);
        object->setHasProgramData(e.programs);
        object->setPremium(e.premium);
        object->setOnDemand(e.onDemand);
        object->setAudioOnly(e.audioOnly);
        object->setIconId(e.iconId);
        if (e.folder)
            answer->addFolder(static_cast<LineupFolderType*>(object));
        else
            answer->addChannel(object);
    }
    for (ChannelPackageMapType* p : packages)
        answer->addChannelPackageMap(p);
    auto* data = new CallbackData();
    data->data = Guide::lineupRequestData(id, parentId);
    data->response = new SimpleResponseType();
    data->response->setLineupResponse(answer);
    Guide::onLineupResponseSuccess(data);
}

inline void deliverDetail(int lineupId, int channelId, const std::vector<Show>& shows, const char* url = nullptr,
                          int lifetime = 0, const char* description = "About it")
{
    auto* detail = new LineupDetailType();
    detail->setId(channelId);
    detail->setDescription(description);
    for (const Show& s : shows) {
        auto* p = new ProgramType();
        p->setName(s.name.c_str());
        p->setStartTime(s.start);
        p->setDuration(s.duration);
        detail->addProgram(p);
    }
    if (url) {
        auto* content = new ContentUrlType();
        content->setUrl(url);
        content->setLifetime(lifetime);
        detail->addContentUrl(content);
    }
    auto* answer = new LineupDetailResponseType();
    answer->addLineupDetail(detail);
    auto* data = new CallbackData();
    data->data = reinterpret_cast<void*>(static_cast<intptr_t>(lineupId));
    data->response = new SimpleResponseType();
    data->response->setLineupDetailResponse(answer);
    GuideLineup::onLineupDetailResponseSuccess(data);
}

// A fresh device and guide on the virtual clock, with message boxes recorded.
struct GuideTest : DeviceRootOn<::testing::Test> {
    void SetUp() override
    {
        DeviceRootOn::SetUp();
        plat::useClock(&clock);
        Utils::setEpoch(epoch);
        ASSERT_TRUE(Guide::init());
        Guide::firstRender = true;
    }
    void TearDown() override
    {
        Guide::setIdleProbe(nullptr);
        Guide::cleanup();
        Utils::setEpoch(nullptr);
        plat::useClock(nullptr);
        DeviceRootOn::TearDown();
    }
    static int epoch() { return static_cast<int>(plat::epochSeconds()); }
    // The line-up as the grid gets it. Without a service client the first call that reads it
    // from the cache answers null (its refresh could not be queued); the next one has it.
    static GuideLineup* lineup(int id)
    {
        GuideLineup* found = Guide::getLineup(id, -1);
        return found ? found : Guide::getLineup(id, -1);
    }

    plat::VirtualClock clock{1'800'000'000};
    plat::MessageBoxRecorder boxes;
};

} // namespace guide_testing
