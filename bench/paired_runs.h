#pragma once
// Our side and its peer measured in interleaved pairs: each benchmark
// iteration times one batch of ours and one batch of the peer, in alternating
// order, so load that comes and goes on a shared machine falls on both. The
// counters give the medians of each side (per call) and the median ratio of
// the pairs with the 10th and 90th percentiles as the spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace BenchPairs {

inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// ours and peer are each called `batch` times per pair.
template <class Ours, class Peer>
void RunInterleavedPairs(benchmark::State& state, int batch, Ours&& ours, Peer&& peer) {
  using Clock = std::chrono::steady_clock;
  auto timeBatch = [batch](auto& call) {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) call();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / batch;
  };
  std::vector<double> oursTimes, peerTimes, ratios;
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
    oursTimes.push_back(oursTime);
    peerTimes.push_back(peerTime);
    ratios.push_back(peerTime > 0 ? oursTime / peerTime : 0);
  }
  state.counters["ours_us"] = Percentile(oursTimes, 0.5);
  state.counters["peer_us"] = Percentile(peerTimes, 0.5);
  state.counters["ratio"] = Percentile(ratios, 0.5);
  state.counters["ratio_p10"] = Percentile(ratios, 0.1);
  state.counters["ratio_p90"] = Percentile(ratios, 0.9);
  state.counters["pairs"] = static_cast<double>(ratios.size());
}

}  // namespace BenchPairs
