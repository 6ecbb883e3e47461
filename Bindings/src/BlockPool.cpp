#include "BlockPool.h"

#include <array>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <vector>

namespace {

constexpr size_t Step = 16;
constexpr size_t Classes = BlockPool::MaxSize / Step;
constexpr size_t PageSize = 64 * 1024;

// Under the address sanitizer every block is an allocation of its own, so that the leak checker
// still finds each object nobody freed; the lists work as always.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool CheckedBlocks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool CheckedBlocks = true;
#else
constexpr bool CheckedBlocks = false;
#endif
#else
constexpr bool CheckedBlocks = false;
#endif

struct FreeBlock {
    void* next;
};

size_t classOf(size_t size)
{
    return size == 0 ? 0 : (size - 1) / Step;
}

constexpr size_t sizeOf(size_t sizeClass)
{
    return (sizeClass + 1) * Step;
}

using Lists = std::array<void*, Classes>;

// A free block's link to the next is its last word. The rest of a free block is poisoned for the
// address sanitizer, so that a use after release is still caught; the link stays open, for the
// leak checker does not follow pointers in poisoned memory.
FreeBlock* linkOf(void* block, size_t sizeClass)
{
    return reinterpret_cast<FreeBlock*>(static_cast<unsigned char*>(block) + sizeOf(sizeClass) - sizeof(FreeBlock));
}

void push(void*& head, void* block, size_t sizeClass)
{
    linkOf(block, sizeClass)->next = head;
    head = block;
    ASAN_POISON_MEMORY_REGION(block, sizeOf(sizeClass) - sizeof(FreeBlock));
}

void* pop(void*& head, size_t sizeClass)
{
    void* block = head;
    head = linkOf(block, sizeClass)->next;
    ASAN_UNPOISON_MEMORY_REGION(block, sizeOf(sizeClass) - sizeof(FreeBlock));
    return block;
}

// The pages made so far (kept reachable for ever) and the lists of threads that ended; the state
// is never destroyed, since blocks are still released while statics go at exit.
struct Shared {
    std::mutex lock;
    std::vector<void*> pages;
    Lists orphans{};
};

Shared& shared()
{
    static Shared* const state = new Shared;
    return *state;
}

// Trivially destructible, so that it stays usable by releases that come after the thread's own
// clean-up; ended then sends them to the shared lists.
struct ThreadLists {
    Lists heads;
    bool ended;
};
// The library is loaded with the program, so its thread-local state can take the model that needs
// no call to find it.
__attribute__((tls_model("initial-exec"))) thread_local ThreadLists lists{};

void releaseShared(void* block, size_t sizeClass)
{
    Shared& state = shared();
    const std::lock_guard<std::mutex> guard(state.lock);
    push(state.orphans[sizeClass], block, sizeClass);
}

// Hands the thread's free blocks to the shared lists when the thread ends.
struct Handover {
    Handover() = default;
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;
    ~Handover()
    {
        Shared& state = shared();
        const std::lock_guard<std::mutex> guard(state.lock);
        for (size_t c = 0; c < Classes; ++c) {
            while (lists.heads[c] != nullptr) {
                push(state.orphans[c], pop(lists.heads[c], c), c);
            }
        }
        lists.ended = true;
    }
    bool enlisted = false;
};
__attribute__((tls_model("initial-exec"))) thread_local Handover handover;

// Fills an empty list of the thread: with the blocks of ended threads if there are any, otherwise
// with a new page cut into blocks in address order.
void refill(size_t sizeClass)
{
    handover.enlisted = true;
    void*& head = lists.heads[sizeClass];
    Shared& state = shared();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (state.orphans[sizeClass] != nullptr) {
        head = state.orphans[sizeClass];
        state.orphans[sizeClass] = nullptr;
        return;
    }
    const size_t size = sizeOf(sizeClass);
    if (CheckedBlocks) {
        push(head, ::operator new(size), sizeClass);
        return;
    }
    state.pages.reserve(state.pages.size() + 1);
    auto* page = static_cast<unsigned char*>(::operator new(PageSize));
    state.pages.push_back(page);
    for (size_t at = (PageSize / size) * size; at > 0; at -= size) {
        push(head, page + at - size, sizeClass);
    }
}

} // namespace

void* BlockPool::allocate(size_t size)
{
    if (size > MaxSize) {
        return ::operator new(size);
    }
    const size_t sizeClass = classOf(size);
    if (lists.heads[sizeClass] == nullptr) {
        if (lists.ended) {
            // Released later, it joins the shared lists like any block.
            return ::operator new(sizeOf(sizeClass));
        }
        refill(sizeClass);
    }
    return pop(lists.heads[sizeClass], sizeClass);
}

void BlockPool::release(void* block, size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
    if (size > MaxSize) {
        ::operator delete(block);
        return;
    }
    const size_t sizeClass = classOf(size);
    if (lists.ended) {
        releaseShared(block, sizeClass);
        return;
    }
    if (lists.heads[sizeClass] == nullptr) {
        // A thread that only releases hands its blocks over too.
        handover.enlisted = true;
    }
    push(lists.heads[sizeClass], block, sizeClass);
}
