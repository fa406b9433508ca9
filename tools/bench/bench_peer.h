// The lines of the service's peer check: what finding the user at the other
// end adds to a new connection, by each of the ways Linux tells it, against
// the floor of opening that connection (connect, accept and close over the
// loopback).
#ifndef SHIMWELL_TOOLS_BENCH_BENCH_PEER_H_
#define SHIMWELL_TOOLS_BENCH_BENCH_PEER_H_

#include <vector>

#include "tools/bench/bench_lines.h"

namespace bench {

std::vector<BenchLine> PeerLines();

}  // namespace bench

#endif  // SHIMWELL_TOOLS_BENCH_BENCH_PEER_H_
