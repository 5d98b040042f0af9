// Runs a client of the library on a pseudo-terminal inside the terminal emulator, for the installed-library
// test (tests/consumer/run): the window must be shown, F10 read, the program end with status 0 and the
// terminal be put back.
//
//   terminal_client PROGRAM [ARGUMENT...]   prints what went wrong and ends with status 1, else status 0
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

namespace {

int fail(const char* what, const e2e::Terminal& term) {
    std::printf("terminal client: %s\n%s", what, term.screen_text().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::puts("usage: terminal_client PROGRAM [ARGUMENT...]");
        return 2;
    }
    e2e::Terminal term(std::vector<std::string>(argv + 1, argv + argc));
    if (!term.wait_for_text("Hello, windows") || !term.contains("From C"))
        return fail("no window shown", term);
    term.type(e2e::key::F10);
    const std::optional<int> status = term.wait_exit();
    if (status != 0) return fail(status ? "ended with a failure status" : "did not end", term);
    if (!term.contains("F10 read")) return fail("F10 not read", term);
    if (term.contains("Hello, windows")) return fail("the window is still on the screen", term);
    const std::string problems = e2e::not_restored(term);
    if (!problems.empty()) return fail(("terminal not restored: " + problems).c_str(), term);
    std::puts("terminal client ok");
    return 0;
}
