#pragma once

// What the guide reports of a guide session or a banner impression.
struct GuideLogEvent {
    long guideStartTime = 0;
    long guideEndTime = 0;
    int bannerId = 0;
    long bannerDisplayTime = 0;
};
