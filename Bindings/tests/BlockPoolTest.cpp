#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "BlockPool.h"
#include "ProgramType.h"

namespace {

struct Block {
    unsigned char* at;
    size_t size;
};

// Fills every byte of each block with its own pattern and checks that none was overwritten by
// another block.
void fillAndCheck(const std::vector<Block>& blocks)
{
    for (size_t i = 0; i < blocks.size(); ++i) {
        std::memset(blocks[i].at, static_cast<int>(i & 0xff), blocks[i].size);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (size_t b = 0; b < blocks[i].size; ++b) {
            ASSERT_EQ(blocks[i].at[b], static_cast<unsigned char>(i & 0xff)) << "block " << i << " size " << blocks[i].size;
        }
    }
}

std::vector<Block> allocateMany(const std::vector<size_t>& sizes, int rounds)
{
    std::vector<Block> blocks;
    for (int r = 0; r < rounds; ++r) {
        for (size_t size : sizes) {
            blocks.push_back({static_cast<unsigned char*>(BlockPool::allocate(size)), size});
        }
    }
    return blocks;
}

void releaseAll(const std::vector<Block>& blocks)
{
    for (const Block& block : blocks) {
        BlockPool::release(block.at, block.size);
    }
}

const std::vector<size_t> sizes = {0, 1, 15, 16, 17, 31, 48, 100, 255, 256, 257, 4096};

} // namespace

TEST(BlockPool, BlocksOfEverySizeAreWholeAndApartOverManyPages)
{
    // Enough blocks of the smallest class to span several pages.
    const std::vector<Block> blocks = allocateMany(sizes, 5000);
    std::set<unsigned char*> distinct;
    for (const Block& block : blocks) {
        ASSERT_NE(block.at, nullptr);
        distinct.insert(block.at);
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    fillAndCheck(blocks);
    releaseAll(blocks);
    BlockPool::release(nullptr, 16);
}

TEST(BlockPool, AReleasedSmallBlockIsTheNextOfItsClass)
{
    for (size_t size : {1, 16, 40, 256}) {
        void* first = BlockPool::allocate(size);
        BlockPool::release(first, size);
        void* again = BlockPool::allocate(size);
        EXPECT_EQ(again, first) << size;
        BlockPool::release(again, size);
    }
}

// Blocks made on one thread are released on another, and a thread ends with blocks on its lists;
// the sanitizers see any block given out twice or used after release.
TEST(BlockPool, BlocksCrossThreadsAndOutliveTheirThreads)
{
    std::vector<Block> made;
    std::thread maker([&made] { made = allocateMany(sizes, 2000); });
    maker.join();
    fillAndCheck(made);
    std::thread releaser([&made] {
        releaseAll(made);
        // Some made and released here too, left on the lists of a thread that ends.
        releaseAll(allocateMany(sizes, 100));
    });
    releaser.join();
    const std::vector<Block> after = allocateMany(sizes, 3000);
    fillAndCheck(after);
    releaseAll(after);
}

TEST(BlockPool, ProtocolObjectsAndTheirTextsLiveThere)
{
    auto* program = new ProgramType();
    program->setName("Evening news");
    const std::unique_ptr<ProgramType> copy(new ProgramType(*program));
    delete program;
    EXPECT_STREQ(copy->getName(), "Evening news");
    // Deleting the object gave its block back: the next of the class is that very block.
    auto* first = new ProgramType();
    delete first;
    const std::unique_ptr<ProgramType> next(new ProgramType());
    EXPECT_EQ(next.get(), first);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(BlockPoolDeathTest, AUseAfterReleaseIsCaught)
{
    EXPECT_DEATH(
        {
            auto* block = static_cast<volatile char*>(BlockPool::allocate(32));
            BlockPool::release(const_cast<char*>(block), 32);
            block[3] = 'x';
        },
        "use-after-poison");
}
#endif
