#pragma once

#include <functional>
#include <vector>

namespace QV::sample {

// Runs the jobs on up to `threads` threads at once, each job on one of them,
// taking them in the order given; returns once all have run. False when a
// job threw (the others still run).
bool runJobs(const std::vector<std::function<void()>>& jobs, unsigned threads);

}  // namespace QV::sample
