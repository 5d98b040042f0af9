// Window benchmarks: the same scenarios drawn by the library and by ncurses with its panel library.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace bench {

// Where a benchmark's terminal output goes.
class Output {
  public:
    virtual ~Output() = default;
    // Bytes that have reached the terminal so far, once everything written has arrived.
    virtual uint64_t settled_bytes() = 0;
};

// settled_bytes of the output, or 0 without one.
uint64_t settled_bytes(Output* output);

// Records, per unit of work, the bytes that reached the terminal since before, and the units themselves
// (a window of a stack, a step of a move) so that the report can give the time per unit. Without an output
// only the units.
void count_output(benchmark::State& state, Output* output, uint64_t before, int units);

// The library's scenarios in every output path. show brings the terminal up to date after each step;
// output is null on the headless machine, which has no terminal.
void register_qorwin(const std::string& prefix, void (*show)(), Output* output);

// ncurses and panel scenarios into the terminal already made current with newterm; output null when its
// bytes cannot be counted.
void register_ncurses(const std::string& prefix, Output* output);

}  // namespace bench
