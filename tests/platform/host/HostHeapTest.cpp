#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "HostHeap.h"
#include "HostHeapCounts.h"
#include "acut.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOST_HEAP_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_HEAP_TEST_ASAN 1
#endif
#endif

namespace {

struct Block {
    unsigned char* bytes;
    size_t size;
    unsigned char fill;
};

void fill(const Block& block) {
    std::memset(block.bytes, block.fill, block.size);
}

bool intact(const Block& block) {
    return std::all_of(block.bytes, block.bytes + block.size,
                       [&block](unsigned char byte) { return byte == block.fill; });
}

// Blocks of every pooled size and some larger ones, in numbers that fill
// several slabs, freed in a random order and made again: every live block
// keeps its bytes (no two overlap), is aligned as malloc's, and the pool
// counts them.
TEST(HostHeapTest, BlocksOfEverySizeKeepTheirBytesThroughReuse) {
    long pooledBefore = HostHeap::livePooledBlocks();
    std::mt19937 random(7);
    std::vector<Block> live;
    auto make = [&live, &random](size_t size) {
        auto* bytes = static_cast<unsigned char*>(HostHeap::allocate(size, "alloc.host.block"));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % alignof(std::max_align_t), 0u) << size;
        live.push_back(Block{bytes, size, static_cast<unsigned char>(random())});
        fill(live.back());
    };
    for (int round = 0; round < 4; ++round) {
        for (size_t size = 0; size <= HostHeap::kLargestPooled + 44; ++size) {
            for (int copies = 0; copies < 8; ++copies) make(size);
        }
        EXPECT_TRUE(std::all_of(live.begin(), live.end(), intact));
        std::shuffle(live.begin(), live.end(), random);
        for (size_t i = live.size() / 2; i < live.size(); ++i) HostHeap::release(live[i].bytes);
        live.resize(live.size() / 2);
        EXPECT_TRUE(std::all_of(live.begin(), live.end(), intact));
    }
    long pooled = std::count_if(live.begin(), live.end(),
                                [](const Block& b) { return b.size <= HostHeap::kLargestPooled; });
    EXPECT_EQ(HostHeap::livePooledBlocks(), pooledBefore + pooled);
    for (const Block& block : live) HostHeap::release(block.bytes);
    EXPECT_EQ(HostHeap::livePooledBlocks(), pooledBefore);
}

// A block from malloc, small or large, is freed by the host as its own are.
TEST(HostHeapTest, ReleaseTakesBlocksFromMalloc) {
    long pooledBefore = HostHeap::livePooledBlocks();
    for (size_t size : {size_t{1}, size_t{40}, HostHeap::kLargestPooled, size_t{4096}}) {
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        HostHeap::release(block);
    }
    EXPECT_EQ(HostHeap::livePooledBlocks(), pooledBefore);
}

// What the sanitizer build must still report when the memory is the pool's:
// each statement touches a node or a string the host has taken back, or bytes
// past a string.
TEST(HostHeapDeathTest, UseOfAFreedBlockIsReported) {
#ifndef HOST_HEAP_TEST_ASAN
    GTEST_SKIP() << "only a build with AddressSanitizer reports these";
#else
    EXPECT_DEATH(
        {
            resbuf* node = acutNewRb(1070);
            acutRelRb(node);
            volatile int16_t code = node->restype;
            (void)code;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            resbuf* node = acutNewRb(1070);
            acutRelRb(node);
            node->resval.rint = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            resbuf* node = acutNewRb(1070);
            acutRelRb(node);
            acutRelRb(node);
        },
        "use-after-poison");
    // Nodes of the same size made after the release do not take its block.
    EXPECT_DEATH(
        {
            resbuf* node = acutNewRb(1070);
            acutRelRb(node);
            resbuf* later = acutNewRb(1070);
            node->resval.rint = 1;
            acutRelRb(later);
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            wchar_t* text = nullptr;
            acutNewString(L"abc", text);
            wchar_t* kept = text;
            acutDelBuffer(text);
            volatile wchar_t first = kept[0];
            (void)first;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            wchar_t* text = nullptr;
            acutNewString(L"abcde", text);  // 24 bytes with its end, in a 32-byte block
            text[6] = L'x';
        },
        "use-after-poison");
#endif
}

}  // namespace
