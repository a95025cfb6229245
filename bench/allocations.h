#pragma once
// The benchmark executable counts every allocation (operator new is its own, in
// runtime_bench.cpp), so a benchmark can show how many a frame makes.

namespace garrison {

long allocationsSoFar();

} // namespace garrison
