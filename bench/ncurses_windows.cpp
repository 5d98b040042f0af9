// The scenarios done with ncurses and its panel library, each step shown with update_panels and doupdate:
// what a program would write instead of using the window library.
#include <curses.h>
#include <panel.h>

#include <array>

#include "scenes.h"
#include "window_bench.h"

namespace bench {
namespace {

using namespace scene;

// Pair numbers start at 1 because curses reserves pair 0 for the terminal's default colours, which
// init_pair cannot redefine.
enum Pair : short { TEXT_PAIR = 1, FRAME_PAIR, BACKGROUND_PAIR };

// The PC's colours as the terminal machine shows them: bright white and yellow on blue, light grey on
// black.
void init_pairs() {
    start_color();
    init_pair(TEXT_PAIR, COLOR_WHITE + 8, COLOR_BLUE);
    init_pair(FRAME_PAIR, COLOR_YELLOW + 8, COLOR_BLUE);
    init_pair(BACKGROUND_PAIR, COLOR_WHITE, COLOR_BLACK);
}

// update_panels lays the panel stack into the virtual screen in depth order, then doupdate sends
// only the cells that differ from what the terminal already shows; every step calls both, so each
// step's output is counted on its own.
void show() {
    update_panels();
    doupdate();
}

void draw_background() {
    // The background goes into stdscr, beneath every panel, so closing a panel uncovers it;
    // wnoutrefresh then doupdate put it on the terminal before prepare counts bytes.
    wattrset(stdscr, COLOR_PAIR(BACKGROUND_PAIR));
    for (int row = 0; row < SCREEN_ROWS; ++row)
        mvwaddnstr(stdscr, row, 0, background_row(row).c_str(), SCREEN_COLS);
    wnoutrefresh(stdscr);
    doupdate();
}

PANEL* open_window(const Box& outer) {
    WINDOW* window = newwin(outer.height, outer.width, outer.top, outer.left);
    // The background is set before werase so the erase fills the window with blanks in the text
    // pair; the frame is boxed in the frame pair, and the attribute goes back to text for later
    // writes.
    wbkgdset(window, ' ' | COLOR_PAIR(TEXT_PAIR));
    werase(window);
    wattrset(window, COLOR_PAIR(FRAME_PAIR));
    box(window, 0, 0);
    wattrset(window, COLOR_PAIR(TEXT_PAIR));
    // The new panel goes on top of the stack but reaches the terminal only at the next show.
    return new_panel(window);
}

// Text lines inside the frame.
void write_lines(WINDOW* window, int count) {
    // Starting at row 1 and column 1 with width getmaxx - 2 keeps text inside the frame: a
    // 40-column window takes at most 38 characters per line.
    for (int i = 0; i < count; ++i)
        mvwaddnstr(window, i + 1, 1, text_line(i).c_str(), getmaxx(window) - 2);
}

void close_window(PANEL* panel) {
    // The window is fetched before del_panel, which drops the panel from the stack so the next
    // update_panels redraws what it covered; delwin then frees the window.
    WINDOW* window = panel_window(panel);
    del_panel(panel);
    delwin(window);
}

// The background comes back everywhere (stdscr holds it; a missing panel update would leave frames).
bool background_only() {
    // curscr is what curses believes the terminal shows; only characters are compared
    // (A_CHARTEXT), not colours.
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            if ((mvwinch(curscr, row, col) & A_CHARTEXT) !=
                static_cast<chtype>(background_row(row)[static_cast<size_t>(col)]))
                return false;
    return true;
}

uint64_t prepare(Output* output) {
    draw_background();
    return settled_bytes(output);
}

void finish(benchmark::State& state, Output* output, uint64_t before, int units) {
    // The check runs after the timed loop, so it costs no measured time and only marks a wrong
    // screen as an error.
    if (!background_only()) state.SkipWithError("the screen is not what the scenario leaves");
    count_output(state, output, before, units);
}

void popup(benchmark::State& state, Output* output) {
    const uint64_t before = prepare(output);
    for (auto _ : state) {
        PANEL* panel = open_window(POPUP);
        show();
        write_lines(panel_window(panel), POPUP_LINES);
        show();
        close_window(panel);
        show();
    }
    finish(state, output, before, 1);
}

void stack(benchmark::State& state, Output* output) {
    const uint64_t before = prepare(output);
    std::array<PANEL*, STACK_COUNT> panels = {};
    for (auto _ : state) {
        for (int i = 0; i < STACK_COUNT; ++i) {
            panels[static_cast<size_t>(i)] = open_window(stack_box(i));
            show();
        }
        // Windows close top first, so each close uncovers the one beneath it.
        for (int i = STACK_COUNT - 1; i >= 0; --i) {
            close_window(panels[static_cast<size_t>(i)]);
            show();
        }
    }
    finish(state, output, before, STACK_COUNT);
}

void move(benchmark::State& state, Output* output) {
    const uint64_t before = prepare(output);
    // Opening and filling the window happen outside the timed loop, so iterations time only the
    // moves.
    PANEL* panel = open_window(MOVER);
    write_lines(panel_window(panel), MOVER.height - 2);
    show();
    int64_t step = 0;
    for (auto _ : state) {
        move_panel(panel, MOVER.top, move_column(++step));
        show();
    }
    close_window(panel);
    show();
    finish(state, output, before, 1);
}

void full_screen(benchmark::State& state, Output* output) {
    const uint64_t before = prepare(output);
    WINDOW* saved = newwin(SCREEN_ROWS, SCREEN_COLS, 0, 0);
    for (auto _ : state) {
        // With overlay FALSE copywin copies blanks too, so every cell of the screen is saved and
        // later restored; the end row and column are inclusive, hence the minus one.
        copywin(stdscr, saved, 0, 0, 0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, FALSE);
        // Each iteration shows a cleared screen and then the whole background again: two
        // full-screen changes.
        werase(stdscr);
        wnoutrefresh(stdscr);
        doupdate();
        copywin(saved, stdscr, 0, 0, 0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, FALSE);
        wnoutrefresh(stdscr);
        doupdate();
    }
    delwin(saved);
    finish(state, output, before, 1);
}

}  // namespace

void register_ncurses(const std::string& prefix, Output* output) {
    init_pairs();
    using Scenario = void (*)(benchmark::State&, Output*);
    // The i-th body is registered under the i-th name in SCENARIOS, so this list keeps their
    // order.
    const std::array<Scenario, SCENARIOS.size()> bodies = {popup, stack, move, full_screen};
    for (size_t i = 0; i < SCENARIOS.size(); ++i)
        benchmark::RegisterBenchmark((prefix + "/" + SCENARIOS[i]).c_str(), bodies[i], output);
}

}  // namespace bench
