#pragma once

#include "GuideProgram.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class GuideLineup;

// One entry of a line-up: a channel, a folder (opening the line-up whose id is `id`) or a
// "Back to" entry. Owns its programmes, its requested windows and its placeholder.
class GuideChannel {
public:
    // Time windows [start, end) already asked of the service.
    using Block = std::pair<int, int>;

    GuideChannel() = default;
    GuideChannel(const GuideChannel&) = delete;
    GuideChannel& operator=(const GuideChannel&) = delete;
    virtual ~GuideChannel();

    // The programmes overlapping [start, start + length), in start order, as a new vector that
    // the caller owns (the programmes stay the entry's); null for a negative argument, without
    // programme data or when nothing overlaps.
    std::unique_ptr<std::vector<GuideProgram*>> getPrograms(int start, int length) const;
    // Takes over the programme and keeps the list sorted by start, replacing (and deleting) one
    // with the same start; false (and the programme deleted) for null or a negative start.
    bool addProgram(GuideProgram* program);
    // Records [start, end) as asked for, widening a block it touches; nothing without
    // programme data.
    void addBlock(int start, int end);
    // Whether the window [from, to) must be asked for, narrowed to what is missing; backward
    // tells that the missing part lies before a requested block.
    bool checkProgramData(int start, int end, int& from, int& to, bool& backward) const;
    // Whether the window [from, to) must be asked for in a detail request; makes the
    // placeholder of an entry without programme data that has none.
    bool needsBlock(int from, int to);
    // The placeholder (made when there is none) with the title and description given and
    // start and duration -1.
    GuideProgram* makePlaceholder(const std::string& title, const std::string& text);
    // Whether the stream URL has lapsed (urlExpiry set and before now).
    bool urlLapsed() const;

    int getProgramCount() const { return static_cast<int>(programs.size()); }
    // The programme at index, or null.
    GuideProgram* getProgram(int index) const;
    const std::vector<Block>& getRequestedBlocks() const { return requestedBlocks; }

    std::vector<std::unique_ptr<GuideProgram>> programs; // sorted by startTime, no two equal
    std::vector<Block> requestedBlocks;
    int id = -1;
    int iconId = -1;
    int number = -1;
    int lineupSize = 0;
    bool fHasProgramData = false;
    bool fPremium = false;
    bool fOnDemand = false;
    bool fAudioOnly = false;
    bool fFolder = false;
    bool fHasChildren = false;
    bool fChapterized = false;
    bool fBack = false;
    int targetLineupId = -1;   // the line-up a "Back to" entry opens
    bool fDetailLoaded = false;
    bool fUncached = false;
    bool fProgramsLoaded = false;
    bool fDetailPending = false;
    std::string name = "loading...";
    std::string description = "loading...";
    std::string url;           // stream URL; empty when none
    int urlExpiry = -1;        // seconds since start when url lapses; -1 never
    std::unique_ptr<GuideProgram> placeholder;
    GuideLineup* lineup = nullptr; // the owning line-up; not owned
};
