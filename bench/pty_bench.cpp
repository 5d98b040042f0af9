// End-to-end figures on a pseudo-terminal inside a terminal emulator (the tests' libvterm harness): the
// bytes a whole windemo run and single keys cost, the time from writing a key to the emulator showing the
// new screen, and the viewer beside less on the same files. Prints one JSON object on standard output.
//   pty_bench BUILD_DIR DATA_DIR SCRATCH_DIR [KEYS_PER_MEASUREMENT [IDLE_SECONDS]]
// SCRATCH_DIR receives the generated files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The viewer numbers lines in 16 bits and treats a longer file as ending at this line.
constexpr long VIEWER_LAST_LINE = 65534;
// After a key's screen has appeared, the rest of its output (cursor moves) comes within this time.
constexpr auto AFTERMATH = 15ms;
constexpr auto KEY_TIMEOUT = 10s;
constexpr auto END_TIMEOUT = 60s;
// Starts of each program on each file. On a quiet machine one start of less on the log took 3.7 ms and
// another 5.6 ms (15 starts): the median of three moved by a tenth from one run to the next.
constexpr int FILE_RUNS = 9;

double millis(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// ---- JSON output ----------------------------------------------------------------------------------------

class Json {
  public:
    Json& field(const std::string& name, const std::string& value) { return raw(name, quoted(value)); }
    Json& field(const std::string& name, double value) {
        std::ostringstream number;
        number << value;
        return raw(name, number.str());
    }
    Json& field(const std::string& name, const Json& value) { return raw(name, value.text()); }
    Json& field(const std::string& name, const std::vector<Json>& values) {
        std::string list = "[";
        for (const Json& value : values)
            list += (list.size() > 1 ? ", " : "") + value.text();
        return raw(name, list + "]");
    }
    std::string text() const { return "{" + body_ + "}"; }

  private:
    Json& raw(const std::string& name, const std::string& value) {
        body_ += (body_.empty() ? "" : ", ") + quoted(name) + ": " + value;
        return *this;
    }
    static std::string quoted(const std::string& text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    std::string body_;
};

// ---- Figures --------------------------------------------------------------------------------------------

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(fraction * static_cast<double>(values.size()) + 0.999999);
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double median(const std::vector<double>& values) {
    return percentile(values, 0.5);
}

long peak_rss_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Processor time of all the process's threads so far.
double cpu_ns(pid_t pid) {
    double total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        double ns = 0;  // schedstat: time on a processor, time waiting for one, time slices
        if (std::ifstream(task.path() / "schedstat") >> ns) total += ns;
    }
    return total;
}

// The program left alone for the idle period: the percentage of one core it takes.
std::chrono::milliseconds idle_period = 10s;

Json idle_cpu(e2e::Terminal& term, const std::string& name) {
    Json json;
    json.field("name", name);
    term.quiet_for(300ms);
    if (!term.running()) return json.field("error", "the program ended");
    const double cpu_before = cpu_ns(term.pid());
    const auto start = Clock::now();
    term.quiet_for(idle_period, idle_period + 1s);
    const double cpu = cpu_ns(term.pid()) - cpu_before;
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return json.field("seconds", elapsed / 1e9).field("percent_of_core", 100 * cpu / elapsed);
}

// ---- The emulator's screen ------------------------------------------------------------------------------

using Screen = std::vector<e2e::Cell>;

bool same_cell(const e2e::Cell& a, const e2e::Cell& b) {
    return a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold &&
           a.underline == b.underline && a.blink == b.blink && a.reverse == b.reverse;
}

Screen snapshot(const e2e::Terminal& term) {
    Screen screen;
    for (int row = 0; row < term.rows(); ++row)
        for (int col = 0; col < term.cols(); ++col)
            screen.push_back(term.cell(row, col));
    return screen;
}

int changed_cells(const Screen& a, const Screen& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += same_cell(a[i], b[i]) ? 0 : 1;
    return count;
}

// The rows that differ, bottom first: programs draw from the top, so a check of a screen still arriving
// fails at its first row.
std::vector<int> changed_rows(const e2e::Terminal& term, const Screen& a, const Screen& b) {
    std::vector<int> rows;
    for (int row = term.rows() - 1; row >= 0; --row)
        for (int col = 0; col < term.cols(); ++col) {
            const auto i = static_cast<size_t>(row * term.cols() + col);
            if (!same_cell(a[i], b[i])) {
                rows.push_back(row);
                break;
            }
        }
    return rows;
}

// The emulator shows these rows of the screen as they are in expected.
bool rows_shown(const e2e::Terminal& term, const std::vector<int>& rows, const Screen& expected) {
    for (const int row : rows)
        for (int col = 0; col < term.cols(); ++col)
            if (!same_cell(term.cell(row, col), expected[static_cast<size_t>(row * term.cols() + col)]))
                return false;
    return true;
}

// ---- Programs -------------------------------------------------------------------------------------------

struct Paths {
    std::string build, data, scratch;
    std::string windemo() const { return build + "/demo/windemo"; }
    std::string helpview() const { return build + "/help/helpview"; }
    std::string viewer() const { return build + "/bench/view_main"; }
};

const std::string LESS = "/usr/bin/less";

e2e::Options options_in(const std::string& cwd) {
    e2e::Options options;
    options.cwd = cwd;
    // less as it comes: no options or input filter from the environment, no history file.
    options.unset = {"NO_COLOR", "LESS", "LESSOPEN", "LESSCLOSE", "LESSKEY"};
    options.env = {{"LESSHISTFILE", "-"}};
    return options;
}

// How a program views a file, and which keys do what there.
struct Pager {
    std::string name;
    std::vector<std::string> (*command)(const Paths&, const std::string& file);
    std::string_view page_down, page_up, line_down, line_up, to_end, to_start, quit;
    long last_line(long lines) const {
        return name == "qorwin viewer" ? std::min(lines, VIEWER_LAST_LINE) : lines;
    }
};

const Pager VIEWER = {"qorwin viewer",
                      [](const Paths& paths, const std::string& file) {
                          return std::vector<std::string>{paths.viewer(), file};
                      },
                      bench::PAGE_DOWN.xterm,
                      bench::PAGE_UP.xterm,
                      bench::DOWN.xterm,
                      bench::UP.xterm,
                      bench::CTRL_END.xterm,
                      bench::CTRL_HOME.xterm,
                      bench::F10.xterm};
const Pager LESS_PAGER = {"less",
                          [](const Paths&, const std::string& file) {
                              // Long lines cut at the right edge, as the viewer shows them.
                              return std::vector<std::string>{LESS, "-S", file};
                          },
                          bench::PAGE_DOWN.xterm,
                          bench::PAGE_UP.xterm,
                          bench::DOWN.xterm,
                          bench::UP.xterm,
                          "G",
                          "g",
                          "q"};

// ---- Files ----------------------------------------------------------------------------------------------

struct TextFile {
    std::string name, path;
    long lines;
};

// Every line starts with its number in a form no other line contains.
std::string label(long line) {
    const std::string digits = std::to_string(line);
    return "#" + std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits + ":";
}

// Lines of 30 to 78 characters of running text, or log records, until the size or the line count is
// reached; the same bytes every time.
TextFile make_file(const std::string& dir, const std::string& name, long min_bytes, long line_count,
                   bool log) {
    const std::string path = dir + "/" + name;
    static const std::string words =
        "window frame title footer cursor attribute border column screen viewer menu page line file index "
        "window frame title footer cursor attribute border column screen viewer menu page line file index ";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    long bytes = 0, line = 0;
    while ((min_bytes > 0 && bytes < min_bytes) || (line_count > 0 && line < line_count)) {
        ++line;
        std::string text = label(line);
        if (log) {
            char record[96];
            std::snprintf(
                record, sizeof record,
                " 2024-05-01 %02ld:%02ld:%02ld.%03ld INFO  worker-%ld request %08lx handled in %ld ms",
                line / 3600 % 24, line / 60 % 60, line % 60, line * 7 % 1000, line % 8,
                line * 2654435761L % 0xFFFFFFFFL, line * 13 % 97);
            text += record;
        } else {
            const size_t length = 30 + static_cast<size_t>(line * 37 % 49);
            text += words.substr(static_cast<size_t>(line % 50), length - text.size());
        }
        text += '\n';
        out << text;
        bytes += static_cast<long>(text.size());
    }
    return {name, path, line};
}

// ---- Measurements ---------------------------------------------------------------------------------------

struct KeyCost {
    int cells = 0;                  // cells the key changes
    std::vector<double> bytes, ms;  // per measured key
    std::string error;
};

Json key_json(const std::string& name, const std::string& program, const KeyCost& cost) {
    Json json;
    json.field("name", name).field("program", program);
    if (!cost.error.empty()) return json.field("error", cost.error);
    return json.field("cells", cost.cells)
        .field("keys", static_cast<double>(cost.ms.size()))
        .field("bytes", median(cost.bytes))
        .field("median_ms", median(cost.ms))
        .field("p99_ms", percentile(cost.ms, 0.99));
}

// A key and its inverse, typed in turns: forward turns screen A into screen B, back turns B into A. Times
// forward count times, from writing it to the emulator showing every row that differs between A and B.
KeyCost measure_key(e2e::Terminal& term, std::string_view forward, std::string_view back, int count) {
    KeyCost cost;
    // Once forward and back first, so that work done only the first time (indexing a file, a prompt that
    // changes once) is done: a key may then work for long before it shows anything.
    term.quiet_for(100ms);
    const Screen start = snapshot(term);
    term.type(forward);
    const bool changed =
        term.wait_for([&] { return changed_cells(start, snapshot(term)) != 0; }, END_TIMEOUT);
    term.quiet_for(100ms);
    term.type(back);
    term.quiet_for(100ms);
    if (!changed) {
        cost.error = "the key changed nothing";
        return cost;
    }
    const Screen before = snapshot(term);
    term.type(forward);
    term.quiet_for(100ms);
    const Screen after = snapshot(term);
    term.type(back);
    term.quiet_for(100ms);
    const std::vector<int> rows = changed_rows(term, before, after);
    cost.cells = changed_cells(before, after);
    if (rows.empty() || changed_cells(before, snapshot(term)) != 0) {
        cost.error = "the inverse key does not bring the screen back";
        return cost;
    }
    for (int i = 0; i < count; ++i) {
        const size_t bytes_before = term.output().size();
        const auto start = Clock::now();
        term.type(forward);
        if (!term.wait_for([&] { return rows_shown(term, rows, after); }, KEY_TIMEOUT)) {
            cost.error = "timed out waiting for the screen after the key";
            return cost;
        }
        cost.ms.push_back(millis(Clock::now() - start));
        term.quiet_for(AFTERMATH);
        cost.bytes.push_back(static_cast<double>(term.output().size() - bytes_before));
        term.type(back);
        if (!term.wait_for([&] { return rows_shown(term, rows, before); }, KEY_TIMEOUT)) {
            cost.error = "timed out waiting for the screen after the inverse key";
            return cost;
        }
        term.quiet_for(AFTERMATH);
    }
    return cost;
}

// The bytes of drawing the whole screen again when the terminal, one column wider for a moment, has its
// own size again.
double repaint_bytes(e2e::Terminal& term) {
    term.quiet_for(100ms);
    term.resize(term.rows(), term.cols() + 1);
    term.quiet_for(200ms);
    const size_t before = term.output().size();
    term.resize(term.rows(), term.cols() - 1);
    term.quiet_for(200ms);
    return static_cast<double>(term.output().size() - before);
}

// The screen shows lines first to first + 19 (each page shows at least 20 lines).
bool page_shown(const e2e::Terminal& term, long first) {
    const std::string screen = term.screen_text();
    return screen.find(label(first)) != std::string::npos &&
           screen.find(label(first + 19)) != std::string::npos;
}

bool quit(e2e::Terminal& term, std::string_view key) {
    term.type(key);
    return term.wait_exit(5s).has_value();
}

// The whole run's bytes, and the processor time at its first pause.
Json windemo_run(const Paths& paths, std::vector<Json>& idle) {
    e2e::Terminal term({paths.windemo()}, options_in(paths.data));
    Json json;
    if (!term.wait_for_text("Press any key")) return json.field("error", "windemo showed no first screen");
    term.quiet_for(200ms);
    json.field("first_screen_bytes", static_cast<double>(term.output().size()));
    idle.push_back(idle_cpu(term, "windemo pause"));
    for (const bench::Key& key : bench::WINDEMO_RUN) {
        term.type(key.xterm);
        term.quiet_for(100ms);
    }
    const std::optional<int> code = term.wait_exit(5s);
    if (code != 0) return json.field("error", "windemo did not end with 0 after its keys");
    return json.field("keys", static_cast<double>(bench::WINDEMO_RUN.size()))
        .field("bytes", static_cast<double>(term.output().size()));
}

std::vector<Json> menu_keys(const Paths& paths, int count, std::vector<Json>& idle) {
    e2e::Terminal term({paths.helpview()}, options_in(paths.data));
    term.quiet_for(300ms);
    std::vector<Json> results;
    if (!term.running()) {
        Json failed;
        results.push_back(failed.field("program", "helpview").field("error", "helpview did not start"));
        return results;
    }
    idle.push_back(idle_cpu(term, "menu selection loop"));
    results.push_back(
        key_json("menu arrow", "helpview", measure_key(term, bench::RIGHT.xterm, bench::LEFT.xterm, count)));
    results.push_back(key_json("menu page change", "helpview",
                               measure_key(term, bench::PAGE_DOWN.xterm, bench::PAGE_UP.xterm, count)));
    Json repaint;
    results.push_back(repaint.field("name", "full repaint")
                          .field("program", "helpview")
                          .field("bytes", repaint_bytes(term)));
    return results;
}

// The menu on a terminal that reports no mouse, where the selection loop rewrites its cursor's cell between
// key tests.
Json menu_idle_without_mouse(const Paths& paths) {
    e2e::Options options = options_in(paths.data);
    options.term = std::string("vt100");
    e2e::Terminal term({paths.helpview()}, options);
    Json idle = idle_cpu(term, "menu selection loop, no mouse (vt100)");
    quit(term, "q");
    return idle;
}

std::vector<Json> pager_keys(const Paths& paths, const Pager& pager, const TextFile& file, int count) {
    e2e::Terminal term(pager.command(paths, file.path), options_in(paths.scratch));
    std::vector<Json> results;
    if (!term.wait_for([&] { return page_shown(term, 1); }, KEY_TIMEOUT)) {
        Json failed;
        results.push_back(failed.field("program", pager.name).field("error", "no first page"));
        return results;
    }
    results.push_back(
        key_json("page down", pager.name, measure_key(term, pager.page_down, pager.page_up, count)));
    results.push_back(
        key_json("one-line scroll", pager.name, measure_key(term, pager.line_down, pager.line_up, count)));
    results.push_back(
        key_json("to the end", pager.name, measure_key(term, pager.to_end, pager.to_start, count)));
    Json repaint;
    results.push_back(repaint.field("name", "full repaint")
                          .field("program", pager.name)
                          .field("bytes", repaint_bytes(term)));
    quit(term, pager.quit);
    return results;
}

// Time to the first page and to the end of the file, and the peak memory, median of a few runs.
Json pager_file(const Paths& paths, const Pager& pager, const TextFile& file) {
    std::vector<double> first_ms, end_ms;
    long rss = 0;
    Json json;
    json.field("program", pager.name)
        .field("file", file.name)
        .field("lines", static_cast<double>(file.lines));
    const long last = pager.last_line(file.lines);
    json.field("last_line_shown", static_cast<double>(last));
    for (int run = 0; run < FILE_RUNS; ++run) {
        const auto start = Clock::now();
        e2e::Terminal term(pager.command(paths, file.path), options_in(paths.scratch));
        if (!term.wait_for([&] { return page_shown(term, 1); }, KEY_TIMEOUT))
            return json.field("error", "no first page");
        first_ms.push_back(millis(Clock::now() - start));
        term.quiet_for(50ms);
        const auto end_start = Clock::now();
        term.type(pager.to_end);
        if (!term.wait_for([&] { return page_shown(term, last - 19); }, END_TIMEOUT))
            return json.field("error", "did not reach line " + std::to_string(last));
        end_ms.push_back(millis(Clock::now() - end_start));
        rss = std::max(rss, peak_rss_kib(term.pid()));
        quit(term, pager.quit);
    }
    return json.field("first_screen_ms", median(first_ms))
        .field("end_ms", median(end_ms))
        .field("peak_rss_kib", static_cast<double>(rss));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: pty_bench BUILD_DIR DATA_DIR SCRATCH_DIR [KEYS_PER_MEASUREMENT [IDLE_SECONDS]]\n");
        return 2;
    }
    mkdir(argv[3], 0755);
    // The programs run in other folders.
    const auto absolute = [](const char* path) {
        return std::filesystem::absolute(path).lexically_normal().string();
    };
    const Paths paths{absolute(argv[1]), absolute(argv[2]), absolute(argv[3])};
    const int count = argc > 4 ? std::atoi(argv[4]) : 200;
    if (argc > 5) idle_period = std::chrono::milliseconds(std::atol(argv[5]) * 1000);
    const std::vector<TextFile> files = {
        make_file(paths.scratch, "text_1MiB.txt", 1L << 20, 0, false),
        make_file(paths.scratch, "text_16MiB.txt", 16L << 20, 0, false),
        make_file(paths.scratch, "log_60000_lines.log", 0, 60000, true),
    };
    const TextFile& log = files.back();

    std::vector<Json> idle;
    const Json windemo = windemo_run(paths, idle);
    std::vector<Json> keys = menu_keys(paths, count, idle);
    idle.push_back(menu_idle_without_mouse(paths));
    for (const Pager* pager : {&VIEWER, &LESS_PAGER})
        for (Json& result : pager_keys(paths, *pager, log, count))
            keys.push_back(result);
    std::vector<Json> by_file;
    for (const TextFile& file : files)
        for (const Pager* pager : {&VIEWER, &LESS_PAGER})
            by_file.push_back(pager_file(paths, *pager, file));

    Json all;
    all.field("windemo_run", windemo).field("keys", keys).field("files", by_file).field("idle", idle);
    std::printf("%s\n", all.text().c_str());
    return 0;
}
