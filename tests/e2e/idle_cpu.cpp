// Measures the processor time a program takes while it polls for keys and nothing happens: runs it on a
// pseudo-terminal inside the emulator, lets it settle, and reads the CPU time of all its threads from
// /proc over the measuring period. Prints the percentage of one core; ends the program with Ctrl-C.
//   idle_cpu [-C folder] [seconds [program [arguments...]]]    default: 10 seconds of bios_probe poll
// -C: the program runs in that folder (helpview, say, where its help file is).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "harness.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    e2e::Options options;
    if (args.size() >= 2 && args[0] == "-C") {
        options.cwd = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    const double seconds = args.empty() ? 10.0 : std::atof(args[0].c_str());
    std::vector<std::string> command(args.begin() + std::min<size_t>(args.size(), 1), args.end());
    if (command.empty()) command = {BIOS_PROBE, "poll"};
    command[0] = std::filesystem::absolute(command[0]).string();
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: idle_cpu [-C folder] [seconds [program [arguments...]]]\n");
        return 2;
    }

    e2e::Terminal term(command, options);
    term.quiet_for(std::chrono::milliseconds(500));
    if (!term.running()) {
        std::fprintf(stderr, "idle_cpu: %s ended before the measurement\n", command[0].c_str());
        return 1;
    }
    const auto before = term.cpu_time();
    const auto start = std::chrono::steady_clock::now();
    term.quiet_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                   std::chrono::milliseconds(static_cast<long>(seconds * 1000) + 1000));
    const std::chrono::duration<double> used = term.cpu_time() - before;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%s idle for %.1f s: %.2f%% of one core\n", command[0].c_str(), elapsed.count(),
                100.0 * used / elapsed);
    term.type(e2e::key::ctrl_c);
    term.wait_exit();
    return 0;
}
