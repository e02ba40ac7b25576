#pragma once
// Our side and its peer measured in interleaved pairs: each benchmark
// iteration times one batch of ours and one batch of the peer, in alternating
// order, so load that comes and goes on a shared machine falls on both. The
// counters give the medians of each side (per call) and the median ratio of
// the pairs with the 10th and 90th percentiles as the spread. Callers that
// time their pairs themselves (whole processes, downloads) use PairedTimes;
// sides that take milliseconds and must be put back between calls use
// RunTimedPairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace BenchPairs {

inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// The times of pairs measured by the caller, in any one unit.
class PairedTimes {
 public:
  void Add(double ours, double peer) {
    ours_.push_back(ours);
    peer_.push_back(peer);
    ratios_.push_back(peer > 0 ? ours / peer : 0);
  }

  // Counters: each side's median under its name, the median ratio under
  // ratioName with "_p10", "_p90" and "_pairs" beside it.
  void Report(benchmark::State& state, const std::string& oursName, const std::string& peerName,
              const std::string& ratioName) const {
    if (ratios_.empty()) return;
    state.counters[oursName] = Percentile(ours_, 0.5);
    state.counters[peerName] = Percentile(peer_, 0.5);
    state.counters[ratioName] = Percentile(ratios_, 0.5);
    state.counters[ratioName + "_p10"] = Percentile(ratios_, 0.1);
    state.counters[ratioName + "_p90"] = Percentile(ratios_, 0.9);
    state.counters[ratioName + "_pairs"] = static_cast<double>(ratios_.size());
  }

 private:
  std::vector<double> ours_, peer_, ratios_;
};

// ours and peer are each called `batch` times per pair.
template <class Ours, class Peer>
void RunInterleavedPairs(benchmark::State& state, int batch, Ours&& ours, Peer&& peer) {
  using Clock = std::chrono::steady_clock;
  auto timeBatch = [batch](auto& call) {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) call();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / batch;
  };
  PairedTimes times;
  bool oursFirst = true;
  for (auto _ : state) {
    double oursTime = 0, peerTime = 0;
    if (oursFirst) {
      oursTime = timeBatch(ours);
      peerTime = timeBatch(peer);
    } else {
      peerTime = timeBatch(peer);
      oursTime = timeBatch(ours);
    }
    oursFirst = !oursFirst;
    times.Add(oursTime, peerTime);
  }
  times.Report(state, "ours_us", "peer_us", "ratio");
}

// One side of a pair: run returns false on failure; reset, untimed, puts
// back what run changed (an installed product, an output folder).
struct TimedSide {
  std::function<bool()> run;
  std::function<void()> reset = [] {};
};

// Each iteration times one run of each side, in alternating order, and
// reports the iteration's time as ours (use with UseManualTime). Counters as
// PairedTimes::Report, in milliseconds.
inline void RunTimedPairs(benchmark::State& state, const TimedSide& ours, const TimedSide& peer,
                          const std::string& oursName, const std::string& peerName) {
  using Clock = std::chrono::steady_clock;
  auto timeOnce = [](const TimedSide& side, double& ms) {
    const auto start = Clock::now();
    const bool ran = side.run();
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    side.reset();
    return ran;
  };
  PairedTimes times;
  bool oursFirst = true;
  for (auto _ : state) {
    double oursMs = 0, peerMs = 0;
    const bool ran = oursFirst ? timeOnce(ours, oursMs) && timeOnce(peer, peerMs)
                               : timeOnce(peer, peerMs) && timeOnce(ours, oursMs);
    if (!ran) return state.SkipWithError("a side failed");
    oursFirst = !oursFirst;
    state.SetIterationTime(oursMs / 1000);
    times.Add(oursMs, peerMs);
  }
  times.Report(state, oursName, peerName, "ratio");
}

}  // namespace BenchPairs
