#pragma once

#include <cstddef>

// The small blocks of protocol objects and their texts. Blocks of up to MaxSize bytes are carved,
// by size class in 16-byte steps, from pages of 64 KB and go onto a free list of their class when
// they are released, so that a tree of many small objects is built in memory that lies together
// and freeing it costs a push per block. Larger blocks come from operator new. Each thread keeps
// its own lists; a block released on another thread joins that thread's lists, and the lists of a
// thread that ends pass to the threads that go on. Pages are kept for reuse, never given back.
// Under the address sanitizer each block is its own allocation, poisoned while it is free.
class BlockPool {
public:
    static constexpr size_t MaxSize = 256;

    // Never null; throws std::bad_alloc when there is no memory.
    [[nodiscard]] static void* allocate(size_t size);
    // The size given to allocate; nothing for null.
    static void release(void* block, size_t size) noexcept;
};
