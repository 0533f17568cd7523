#pragma once

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

// One measurement: our path against a baseline doing the same work the plainest way.
struct BenchResult {
    double oursMs = 0;
    double baseMs = 0;
};

// Median wall time of a callable over several runs, after one warm-up run.
inline double medianMs(int runs, const std::function<void()>& work)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Ours and the baseline in turns, each the median of its runs after a warm-up: a busy machine
// then slows both alike.
inline BenchResult interleaved(int runs, const std::function<void()>& ours, const std::function<void()>& base)
{
    ours();
    base();
    std::vector<double> o, b;
    for (int i = 0; i < runs; ++i) {
        for (auto [work, times] : {std::pair{&ours, &o}, std::pair{&base, &b}}) {
            QElapsedTimer t;
            t.start();
            (*work)();
            times->push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::sort(o.begin(), o.end());
    std::sort(b.begin(), b.end());
    return {o[o.size() / 2], b[b.size() / 2]};
}
