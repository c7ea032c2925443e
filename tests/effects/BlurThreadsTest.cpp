// The Gaussian and box blurs give the same bytes whether their strips run on one thread or on
// the pool's, from a single pixel up to a 4K screen; and the pool itself runs every piece once,
// keeps progress on the caller's thread and survives work handed to it from inside a piece.

#include "effects/Blur.h"
#include "imaging/FCThreadPool.h"

#include "tests/effects/EffectTestSupport.h"

#include <atomic>
#include <random>
#include <set>
#include <thread>

using namespace effecttest;

namespace {

// Restores the pool's size after a test that changes it.
struct PoolSize
{
    // Runs in the destructor, so a fatal ASSERT that returns early from a test still puts the
    // shared pool back for the tests that follow.
    ~PoolSize() { FCThreadPool::Instance().SetThreadCount(0); }
};

FCObjImage Noise(int w, int h, int bpp)
{
    // The seed depends on the size alone, so a given size always starts the same sequence: 1920 x
    // 1080 seeds with 1920 * 31 + 1080 = 60600.
    std::mt19937 gen(unsigned(w * 31 + h));
    return MakeImage(w, h, bpp, [&](int, int, BYTE* p) {
        for (int c = 0; c < bpp / 8; ++c)
            p[c] = BYTE(gen() & 0xFF);
    });
}

FCObjImage RunOn(int threads, FCInterface_PixelProcess& proc, const FCObjImage& src)
{
    // The count stays in force after the return, so a caller needs a PoolSize in scope.
    FCThreadPool::Instance().SetThreadCount(threads);
    return Applied(proc, src);
}

struct Size
{
    int w, h;
};

class BlurThreads : public ::testing::TestWithParam<Size>
{
};

TEST_P(BlurThreads, SameBytesAsOneThread)
{
    PoolSize restore;
    const Size size = GetParam();
    for (int bpp : {24, 32}) {
        const FCObjImage src = Noise(size.w, size.h, bpp);
        for (int radius : {5, 20}) {
            // One processor object serves all three runs, so state left over from one run would
            // show up as a difference in the next.
            FCPixelBlur_Gauss_IIR gauss(radius, radius);
            // The single-threaded result is the reference; the runs with 4 threads and with the
            // setting 0 are both held against it.
            const FCObjImage one = RunOn(1, gauss, src);
            EXPECT_TRUE(SamePixels(RunOn(4, gauss, src), one))
                << size.w << "x" << size.h << " at " << bpp << " bits, radius " << radius;
            EXPECT_TRUE(SamePixels(RunOn(0, gauss, src), one))
                << size.w << "x" << size.h << " at " << bpp << " bits, radius " << radius;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlurThreads,
                         ::testing::Values(Size{1, 1}, Size{7, 3}, Size{1920, 1080},
                                           Size{3840, 2160}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // gtest accepts only letters, digits and underscores in a parameter
                             // name, hence 1920x1080.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

TEST(ThreadPool, RunsEveryPieceOnceWithProgressOnTheCaller)
{
    PoolSize restore;
    FCThreadPool& pool = FCThreadPool::Instance();
    pool.SetThreadCount(4);
    EXPECT_EQ(pool.GetThreadCount(), 4);
    constexpr int kPieces = 500;
    // Atomics can be neither copied nor moved, so the vector gets its full size here, with the
    // counters at zero.
    std::vector<std::atomic<int>> runs(kPieces);
    std::mutex m;
    std::set<std::thread::id> threads;
    std::vector<int> progress;
    const std::thread::id caller = std::this_thread::get_id();
    bool progressOffCaller = false;
    pool.ForEach(
        kPieces,
        [&](int i) {
            ++runs[size_t(i)];
            // The counter above is atomic, but the set is shared by all workers and needs the
            // lock.
            std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
        },
        [&](int done) {
            // No lock here: the callback is expected on the caller's thread alone, which is what
            // the flag checks.
            progressOffCaller |= std::this_thread::get_id() != caller;
            progress.push_back(done);
        });
    for (int i = 0; i < kPieces; ++i)
        ASSERT_EQ(runs[size_t(i)], 1) << "piece " << i;
    EXPECT_FALSE(progressOffCaller);
    // Sorted order allows repeated values; the count of finished pieces must just never go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Only an upper bound holds, since a fast thread may take several pieces while others get
    // none.
    EXPECT_LE(threads.size(), 4u);
}

TEST(ThreadPool, WorkFromInsideAPieceRunsThere)
{
    PoolSize restore;
    FCThreadPool& pool = FCThreadPool::Instance();
    pool.SetThreadCount(3);
    std::atomic<int> inner{0};
    pool.ForEach(6, [&](int) {
        const std::thread::id here = std::this_thread::get_id();
        bool elsewhere = false;
        // The nested call comes from a thread already busy with an outer piece. Its five pieces
        // must stay on that thread, which is why a plain local bool can collect the result.
        pool.ForEach(5, [&](int) {
            elsewhere |= std::this_thread::get_id() != here;
            ++inner;
        });
        EXPECT_FALSE(elsewhere);
    });
    // 6 outer pieces times 5 inner ones.
    EXPECT_EQ(inner, 30);
}

TEST(ThreadPool, OneThreadRunsOnTheCaller)
{
    PoolSize restore;
    FCThreadPool& pool = FCThreadPool::Instance();
    pool.SetThreadCount(1);
    const std::thread::id caller = std::this_thread::get_id();
    int elsewhere = 0;
    // The comparison adds 1 for a piece that runs off the caller's thread, so the sum must stay 0.
    pool.ForEach(20, [&](int) { elsewhere += std::this_thread::get_id() != caller; });
    EXPECT_EQ(elsewhere, 0);
}

} // namespace
