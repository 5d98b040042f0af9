// The main of every test binary. The library keeps program-wide state from the program's start (the screen
// layer's output path and attribute, the window styles, the menu's pages), as the programs it serves do, so
// no test may follow another in one process. ctest starts a process for each test; a binary run by hand
// starts itself again for each test its arguments select, one after another, and sums them up.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// gtest's filter: positive patterns, then after '-' negative ones, each list separated by ':'.
bool matches_any(const std::string& patterns, const std::string& name) {
    size_t from = 0;
    while (from <= patterns.size()) {
        const size_t end = std::min(patterns.find(':', from), patterns.size());
        if (end > from && fnmatch(patterns.substr(from, end - from).c_str(), name.c_str(), 0) == 0)
            return true;
        from = end + 1;
    }
    return false;
}

bool selected(const std::string& filter, const std::string& name) {
    const size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    const bool disabled = name.find("DISABLED_") != std::string::npos;
    return (positive.empty() || matches_any(positive, name)) && !matches_any(negative, name) &&
           (!disabled || GTEST_FLAG_GET(also_run_disabled_tests));
}

std::vector<std::string> selected_tests() {
    const std::string filter = GTEST_FLAG_GET(filter);
    std::vector<std::string> names;
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (selected(filter, name)) names.push_back(name);
        }
    }
    return names;
}

// Runs the one test in a process of its own, with the binary's own arguments and a filter after them that
// selects the test alone; true if it passed. What it printed is shown only when it failed.
bool passes_alone(const std::string& name, std::vector<char*> args) {
    const std::string filter = "--gtest_filter=" + name;
    args.push_back(const_cast<char*>(filter.c_str()));
    args.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execv("/proc/self/exe", args.data());
        _exit(127);
    }
    close(output[1]);
    std::string printed;
    char bytes[4096];
    for (ssize_t got; (got = read(output[0], bytes, sizeof bytes)) != 0;)
        if (got > 0)
            printed.append(bytes, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    close(output[0]);
    int status = 0;
    const bool passed =
        child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!passed) std::fwrite(printed.data(), 1, printed.size(), stdout);
    return passed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<char*> arguments(argv, argv + argc);
    testing::InitGoogleTest(&argc, argv);
    const std::vector<std::string> tests = selected_tests();
    if (GTEST_FLAG_GET(list_tests) || tests.size() <= 1) return RUN_ALL_TESTS();
    std::vector<std::string> failed;
    for (const std::string& name : tests)
        if (!passes_alone(name, arguments)) failed.push_back(name);
    std::printf("%zu tests, each in a process of its own: %zu passed, %zu failed\n", tests.size(),
                tests.size() - failed.size(), failed.size());
    for (const std::string& name : failed)
        std::printf("  failed: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
