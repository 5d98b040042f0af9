// The scenarios done with the window library, in direct output with and without the retrace wait and in
// BIOS output.
#include <algorithm>
#include <array>
#include <vector>

#include "pc.h"
#include "scenes.h"
#include "screen.h"
#include "window.h"
#include "window_bench.h"

namespace bench {
namespace {

using namespace scene;

constexpr int16_t SINGLE_LINE = 0;

// Each scenario runs once in each of these output paths.
enum class Path { direct, direct_retrace, bios };

struct PathName {
    Path path;
    const char* name;
};
// Each name becomes the last part of a benchmark's name.
constexpr std::array<PathName, 3> PATHS = {{
    {Path::direct, "direct"},
    {Path::direct_retrace, "direct_retrace"},
    {Path::bios, "bios"},
}};

void use_path(Path path) {
    // Direct mode is set first for every path; the switch then turns the retrace wait off or on,
    // or picks BIOS output instead.
    scr_direct_mode();
    switch (path) {
        case Path::direct:
            scr_snow_off();
            break;
        case Path::direct_retrace:
            scr_snow_on();
            break;
        case Path::bios:
            scr_bios_mode();
            break;
    }
}

void draw_background() {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        scr_puts_at_attr(static_cast<int16_t>(row), 0, background_row(row).c_str(), BACKGROUND_ATTR);
    // The cursor is parked at the top-left corner after the background is drawn.
    scr_goto(0, 0);
}

Window* open_window(const Box& outer) {
    return win_open(static_cast<int16_t>(outer.top), static_cast<int16_t>(outer.left),
                    static_cast<int16_t>(outer.height), static_cast<int16_t>(outer.width), TEXT_ATTR,
                    FRAME_ATTR, SINGLE_LINE, 0);
}

// The screen shows the background and nothing else.
bool background_only() {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            // A cell packs the attribute in the high byte and the character in the low byte:
            // attribute 0x1E with 'A' (0x41) gives 0x1E41. The cast to uint8_t keeps characters
            // above 127 from spreading sign bits into the attribute.
            const auto expected = static_cast<uint16_t>(
                BACKGROUND_ATTR << 8 | static_cast<uint8_t>(background_row(row)[static_cast<size_t>(col)]));
            if (pc::cell(row, col) != expected) return false;
        }
    return true;
}

void write_lines(Window* window, int count) {
    for (int i = 0; i < count; ++i)
        win_puts_at(window, static_cast<int16_t>(i), 0, text_line(i).c_str());
}

// show puts the screen onto the output and comes from register_qorwin; output is null when there
// is no terminal to count bytes from.
struct Setup {
    Path path;
    void (*show)();
    Output* output;
};

// Draws the background in the path, shows it and waits for the terminal to take it all in.
uint64_t prepare(const Setup& setup) {
    use_path(setup.path);
    draw_background();
    setup.show();
    return settled_bytes(setup.output);
}

void finish(benchmark::State& state, const Setup& setup, uint64_t before, int units, bool screen_right) {
    // The caller works out screen_right, so changed_cells can check its own end state instead of
    // the background.
    if (!screen_right) state.SkipWithError("the screen is not what the scenario leaves");
    count_output(state, setup.output, before, units);
}

void popup(benchmark::State& state, Setup setup) {
    const uint64_t before = prepare(setup);
    for (auto _ : state) {
        Window* window = open_window(POPUP);
        setup.show();
        write_lines(window, POPUP_LINES);
        setup.show();
        win_close(window);
        setup.show();
    }
    finish(state, setup, before, 1, background_only());
}

void stack(benchmark::State& state, Setup setup) {
    const uint64_t before = prepare(setup);
    std::array<Window*, STACK_COUNT> windows = {};
    for (auto _ : state) {
        for (int i = 0; i < STACK_COUNT; ++i) {
            windows[static_cast<size_t>(i)] = open_window(stack_box(i));
            setup.show();
        }
        // Windows close top first, so each close uncovers the window beneath it.
        for (int i = STACK_COUNT - 1; i >= 0; --i) {
            win_close(windows[static_cast<size_t>(i)]);
            setup.show();
        }
    }
    finish(state, setup, before, STACK_COUNT, background_only());
}

void move(benchmark::State& state, Setup setup) {
    const uint64_t before = prepare(setup);
    // Opening and filling the window happen outside the timed loop, so iterations time only the
    // moves.
    Window* window = open_window(MOVER);
    write_lines(window, MOVER.height - 2);
    setup.show();
    int64_t step = 0;
    for (auto _ : state) {
        // The row stays at MOVER.top and only the column changes from one step to the next.
        win_move(window, MOVER.top, static_cast<int16_t>(move_column(++step)));
        setup.show();
    }
    win_close(window);
    setup.show();
    finish(state, setup, before, 1, background_only());
}

void full_screen(benchmark::State& state, Setup setup) {
    const uint64_t before = prepare(setup);
    // Holds one packed cell per screen position.
    std::vector<uint16_t> saved(SCREEN_ROWS * SCREEN_COLS);
    for (auto _ : state) {
        // Each iteration saves the whole screen, clears and shows it, then restores and shows it:
        // two full-screen changes.
        scr_get_rect_at(0, 0, saved.data(), SCREEN_ROWS, SCREEN_COLS);
        scr_clear();
        setup.show();
        scr_put_rect_at(0, 0, saved.data(), SCREEN_ROWS, SCREEN_COLS);
        setup.show();
    }
    finish(state, setup, before, 1, background_only());
}

// k cells changed and shown per step, rows of them from row 2 on, each step the other letter: what a step
// sends to the terminal should grow with k, not with the screen.
void changed_cells(benchmark::State& state, Setup setup) {
    // The cell count comes from the Arg values given at registration.
    const auto count = static_cast<int>(state.range(0));
    const uint64_t before = prepare(setup);
    char letter = 'a';
    for (auto _ : state) {
        // Switching letters makes every cell written differ from what the previous step left
        // there.
        letter = letter == 'a' ? 'b' : 'a';
        // Cells fill whole rows from row 2: with 80 columns a count of 100 writes 80 cells on row
        // 2 and 20 on row 3.
        for (int done = 0; done < count; done += SCREEN_COLS)
            scr_repc_at_attr(static_cast<int16_t>(2 + done / SCREEN_COLS), 0, letter,
                             static_cast<int16_t>(std::min(SCREEN_COLS, count - done)), TEXT_ATTR);
        setup.show();
    }
    // These cells stay on screen, so the background check would fail; only cell (2, 0) is checked,
    // for the last letter in the text attribute.
    finish(state, setup, before, 1, pc::cell(2, 0) == (TEXT_ATTR << 8 | letter));
}

}  // namespace

void register_qorwin(const std::string& prefix, void (*show)(), Output* output) {
    using Scenario = void (*)(benchmark::State&, Setup);
    const std::array<Scenario, SCENARIOS.size()> bodies = {popup, stack, move, full_screen};
    // Each scenario is registered once for each path, named prefix/scenario/path.
    for (size_t i = 0; i < SCENARIOS.size(); ++i)
        for (const PathName& path : PATHS)
            benchmark::RegisterBenchmark((prefix + "/" + SCENARIOS[i] + "/" + path.name).c_str(), bodies[i],
                                         Setup{path.path, show, output});
    // Only a terminal has bytes to count.
    if (output != nullptr)
        benchmark::RegisterBenchmark((prefix + "/changed_cells/direct").c_str(), changed_cells,
                                     Setup{Path::direct, show, output})
            ->Arg(1)
            ->Arg(10)
            ->Arg(100)
            ->Arg(1000);
}

}  // namespace bench
