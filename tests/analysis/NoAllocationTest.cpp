// The analysis runs on the document's fixed tables: not one heap allocation per run. The only
// allocations are the transform plans, made with malloc once per sample count and process.
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>

// GCC pairs the replaced operators below with the library's own and warns wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_news{0};
std::atomic<long> g_mallocs{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (g_counting)
        ++g_news;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Every other form too, so that no allocation pairs one allocator with another's release.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_counting)
        ++g_news;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// The C allocator too (the transform library allocates with it), counted and passed on to the
// C library's own; not under AddressSanitizer, which brings its own allocator.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_COUNT_MALLOC 0
#endif
#endif
#ifndef QUORVEL_COUNT_MALLOC
#define QUORVEL_COUNT_MALLOC 1
#endif

#if QUORVEL_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept
{
    if (g_counting)
        ++g_mallocs;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    if (g_counting)
        ++g_mallocs;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept
{
    if (g_counting)
        ++g_mallocs;
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    if (g_counting)
        ++g_mallocs;
    return __libc_memalign(alignment, size);
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace {

struct Counts {
    long news, mallocs;
};

Counts CountedAnalysis(CQuorvelwDoc& doc, SeparationStatus* status)
{
    g_news = 0;
    g_mallocs = 0;
    g_counting = true;
    *status = doc.SeparateErrors();
    g_counting = false;
    return {g_news.load(), g_mallocs.load()};
}

TEST(SeparateErrors, AllocatesNothing)
{
    // The first analysis of a sample count in the process makes the transform plans (with
    // malloc, never operator new); every later one allocates nothing, in any document.
    auto doc = std::make_unique<CQuorvelwDoc>();
    auto other = std::make_unique<CQuorvelwDoc>();
    const SyntheticModel model = RealisticModel(7200, 36);
    ASSERT_TRUE(SynthesizeTraces(model, *doc));
    ASSERT_TRUE(SynthesizeTraces(model, *other));
    SeparationStatus status;
    const Counts first = CountedAnalysis(*doc, &status);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(first.news, 0);

    const Counts again = CountedAnalysis(*doc, &status);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(again.news, 0);
    EXPECT_EQ(again.mallocs, 0);
    const Counts fresh = CountedAnalysis(*other, &status);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(fresh.news, 0);
    EXPECT_EQ(fresh.mallocs, 0);
#if QUORVEL_COUNT_MALLOC
    // The counter sees the C allocator at all: a plan for a size not met before allocates.
    SyntheticModel odd = RealisticModel(7177, 36);
    ASSERT_TRUE(SynthesizeTraces(odd, *other));
    EXPECT_GT(CountedAnalysis(*other, &status).mallocs, 0);
    EXPECT_TRUE(status.ok());
#endif
}

}  // namespace
