#pragma once
// A small benchmark runner: times a piece of work against a baseline in the same process and
// reports how many times longer the work takes. Absolute times depend on the machine and on
// whatever else runs on it; the ratio of two runs taken side by side is what we compare.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct Options {
    bool quick = false;          // a smoke run: every measurement shortened to a few milliseconds
    double batchSeconds = 0.05;  // each timed sample lasts at least this long
    int samples = 11;            // timed samples of each side
};

inline Options ParseArgs(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quick") == 0) o.quick = true;
    o.batchSeconds = o.quick ? 0.001 : 0.05;
    o.samples = o.quick ? 3 : 11;
    return o;
}

// Keeps the compiler from dropping work whose result nobody reads.
template <typename T>
inline void Keep(const T& value)
{
    asm volatile("" : : "r"(&value) : "memory");
}

// Seconds for `iterations` calls of fn.
template <typename Fn>
double TimeBatch(Fn& fn, uint64_t iterations)
{
    const auto start = Clock::now();
    for (uint64_t i = 0; i < iterations; ++i) fn();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// How many calls of fn fill one sample of the wanted length.
template <typename Fn>
uint64_t Calibrate(Fn& fn, double batchSeconds)
{
    uint64_t n = 1;
    for (;;) {
        const double t = TimeBatch(fn, n);
        if (t >= batchSeconds) return n;
        if (t < batchSeconds / 100) {
            n *= 10;
        } else {
            // Close enough to scale straight to the target, with a little to spare.
            return std::max<uint64_t>(n + 1, static_cast<uint64_t>(std::ceil(n * batchSeconds * 1.1 / t)));
        }
    }
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Result {
    double baseline;   // seconds per call, median of the samples
    double subject;    // seconds per call, median of the samples
    double ratio;      // subject time / baseline time, median over the sample pairs
    double ratioLow;   // first and third quartile of the pairs' ratios: how far to trust the
    double ratioHigh;  // median on a machine that others share
};

// Takes samples of seconds from the two sides in turn, baseline first, and sums them up.
template <typename Baseline, typename Subject>
Result Alternate(int samples, Baseline&& baseline, Subject&& subject)
{
    std::vector<double> tb, ts, ratios;
    for (int s = 0; s < samples; ++s) {
        const double b = baseline();
        const double t = subject();
        tb.push_back(b);
        ts.push_back(t);
        ratios.push_back(t / b);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    return {Median(tb), Median(ts), Median(ratios), ratios[n / 4], ratios[(3 * n) / 4]};
}

// Times subject against baseline. The samples alternate between the two, so that a slow spell
// of the machine (the cores are shared) falls on both sides, and the ratio is taken pair by pair.
template <typename Baseline, typename Subject>
Result Compare(const Options& o, Baseline&& baseline, Subject&& subject)
{
    baseline();  // first calls outside the timing: caches, lazy set-up in the system
    subject();
    const uint64_t nb = Calibrate(baseline, o.batchSeconds);
    const uint64_t ns = Calibrate(subject, o.batchSeconds);
    return Alternate(
        o.samples, [&] { return TimeBatch(baseline, nb) / static_cast<double>(nb); },
        [&] { return TimeBatch(subject, ns) / static_cast<double>(ns); });
}

// Times subject against baseline for work too slow to repeat in a batch: each call is one
// sample and measures itself (returning its seconds), so that it can leave out the steps between
// (hiding a window again). As in Compare, the two sides alternate and the ratio is taken pair by
// pair; the first call of each side is a warm-up.
template <typename Baseline, typename Subject>
Result ComparePaired(int samples, Baseline&& baseline, Subject&& subject)
{
    baseline();
    subject();
    return Alternate(samples, baseline, subject);
}

// Seconds that fn takes.
template <typename Fn>
double Seconds(Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A time per call in the unit that suits it.
inline std::string FormatTime(double seconds)
{
    char buf[32];
    if (seconds >= 1e-3)
        std::snprintf(buf, sizeof buf, "%.2f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(buf, sizeof buf, "%.2f us", seconds * 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.1f ns", seconds * 1e9);
    return buf;
}

// "1.23x (1.10-1.40)": the median ratio and its quartiles.
inline std::string FormatRatio(const Result& r)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2fx (%.2f-%.2f)", r.ratio, r.ratioLow, r.ratioHigh);
    return buf;
}

inline std::string FormatSize(size_t bytes)
{
    char buf[32];
    if (bytes >= 1024 && bytes % 1024 == 0)
        std::snprintf(buf, sizeof buf, "%zu KiB", bytes / 1024);
    else
        std::snprintf(buf, sizeof buf, "%zu B", bytes);
    return buf;
}

// How the tree that holds the measured code was built, to head the report: figures from an
// unoptimised build say little about the product.
inline void PrintHeader(const char* title, const Options& o)
{
    std::printf("%s\n", title);
    std::printf("build: %s, %s %s; %s, median of %d samples of >= %.0f ms each\n", OSTREL_BENCH_BUILD_TYPE,
#if defined(__clang__)
                "clang", __clang_version__,
#else
                "gcc", __VERSION__,
#endif
                o.quick ? "quick smoke run" : "full run", o.samples, o.batchSeconds * 1e3);
#ifndef __OPTIMIZE__
    std::printf("warning: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for real figures\n");
#endif
    std::printf("\n");
}

}  // namespace bench
