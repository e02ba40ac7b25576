#pragma once

// Two sides of a comparison timed in turns (ours, then the peer, then ours
// again...), so that the load of a shared machine drifts over both alike.
// Reported as counters: the median of each side, and the median of the
// pairs' ratios (ours / peer) with the lowest and highest ratio as spread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace BenchSupport {

class InterleavedPairs {
 public:
  void Add(double oursSeconds, double peerSeconds) {
    ours_.push_back(oursSeconds);
    peer_.push_back(peerSeconds);
    ratios_.push_back(peerSeconds > 0 ? oursSeconds / peerSeconds : 0);
  }

  // Counters "<ours>_ms", "<peer>_ms", "<ratio>", "<ratio>_min", "<ratio>_max".
  void Report(benchmark::State& state, const std::string& ours, const std::string& peer,
              const std::string& ratio) const {
    if (ratios_.empty()) return;
    state.counters[ours + "_ms"] = Median(ours_) * 1000;
    state.counters[peer + "_ms"] = Median(peer_) * 1000;
    state.counters[ratio] = Median(ratios_);
    state.counters[ratio + "_min"] = *std::min_element(ratios_.begin(), ratios_.end());
    state.counters[ratio + "_max"] = *std::max_element(ratios_.begin(), ratios_.end());
  }

 private:
  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  }

  std::vector<double> ours_;
  std::vector<double> peer_;
  std::vector<double> ratios_;
};

}  // namespace BenchSupport
