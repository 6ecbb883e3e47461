#include "GuideChannel.h"

#include "Utils.h"

#include <algorithm>
#include <cstdint>

namespace {

int endOf(const GuideProgram& p)
{
    return static_cast<int>(std::min<long long>(static_cast<long long>(p.startTime) + p.duration, INT32_MAX));
}

bool startsInside(const GuideProgram& p, int start, int end) { return p.startTime >= start && p.startTime < end; }

bool endsInside(const GuideProgram& p, int start, int end) { return endOf(p) > start && endOf(p) <= end; }

} // namespace

GuideChannel::~GuideChannel() = default;

std::unique_ptr<std::vector<GuideProgram*>> GuideChannel::getPrograms(int start, int length) const
{
    if (start < 0 || length < 0 || !fHasProgramData)
        return nullptr;
    const int end = static_cast<int>(std::min<long long>(static_cast<long long>(start) + length, INT32_MAX));
    size_t i = 0;
    for (; i < programs.size(); ++i) {
        const GuideProgram& p = *programs[i];
        bool covers = p.startTime <= start && endOf(p) >= end;
        if (startsInside(p, start, end) || endsInside(p, start, end) || covers)
            break;
    }
    if (i == programs.size())
        return nullptr;
    auto found = std::make_unique<std::vector<GuideProgram*>>();
    found->push_back(programs[i].get());
    for (++i; i < programs.size(); ++i) {
        const GuideProgram& p = *programs[i];
        if (!startsInside(p, start, end) && !endsInside(p, start, end))
            break;
        found->push_back(programs[i].get());
    }
    return found;
}

bool GuideChannel::addProgram(GuideProgram* program)
{
    std::unique_ptr<GuideProgram> owned(program);
    if (!owned || owned->startTime < 0)
        return false;
    std::erase_if(programs, [&](const auto& p) { return p->startTime == owned->startTime; });
    owned->channel = this;
    programs.push_back(std::move(owned));
    std::sort(programs.begin(), programs.end(),
              [](const auto& a, const auto& b) { return a->startTime < b->startTime; });
    return true;
}

void GuideChannel::addBlock(int start, int end)
{
    if (!fHasProgramData)
        return;
    bool changed = false;
    for (Block& block : requestedBlocks) {
        bool holdsStart = block.first <= start && start <= block.second;
        bool holdsEnd = block.first <= end && end <= block.second;
        if (holdsStart && holdsEnd)
            return;
        if (holdsStart) {
            block.second = end;
            changed = true;
        } else if (holdsEnd && block.first > start) {
            block.first = start;
            changed = true;
        }
    }
    if (!changed)
        requestedBlocks.emplace_back(start, end);
}

bool GuideChannel::urlLapsed() const
{
    return urlExpiry != -1 && urlExpiry < Utils::getTime() / 1000;
}

bool GuideChannel::checkProgramData(int start, int end, int& from, int& to, bool& backward) const
{
    from = start;
    to = end;
    if (fDetailPending || fBack)
        return false;
    if (!fPremium && url.empty() && !fFolder)
        return true;
    if (urlLapsed() && !fFolder)
        return true;
    if (!fHasProgramData)
        return !placeholder;
    if (requestedBlocks.empty())
        return true;
    for (const auto& [bs, be] : requestedBlocks) {
        if (bs <= start && end <= be)
            return false;
        if (bs <= start && start < be && be < end) {
            from = be;
            backward = false;
        } else if (bs <= end && end <= be && bs > start) {
            to = bs;
            backward = true;
        } else if (be <= start || bs >= end) {
            backward = true;
        } else if (start < bs && be < end) {
            backward = false;
        }
    }
    return true;
}

bool GuideChannel::needsBlock(int from, int to)
{
    if (fDetailPending || fBack)
        return false;
    if ((!fPremium && url.empty() && !fFolder) || urlLapsed())
        return true;
    if (fHasProgramData) {
        for (const auto& [bs, be] : requestedBlocks)
            if (bs <= from && from < be && bs < to && to <= be)
                return false;
        return true;
    }
    if (placeholder)
        return false;
    makePlaceholder(name, name);
    return true;
}

GuideProgram* GuideChannel::makePlaceholder(const std::string& title, const std::string& text)
{
    if (!placeholder) {
        placeholder = std::make_unique<GuideProgram>();
        placeholder->channel = this;
    }
    placeholder->name = title;
    placeholder->description = text;
    placeholder->startTime = -1;
    placeholder->duration = -1;
    return placeholder.get();
}

GuideProgram* GuideChannel::getProgram(int index) const
{
    if (index < 0 || index >= getProgramCount())
        return nullptr;
    return programs[static_cast<size_t>(index)].get();
}
