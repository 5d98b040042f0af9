// Windows opened, nested, moved and closed, with each allocation refused in turn: the open refused returns
// null and leaves the screen and the cursor alone, a move refused leaves its window where it was, and at
// the end the screen, the cursor and the heap are as before.
#include <cstring>
#include <string>

#include "../menu/screen_probe.h"
#include "failure_run.h"

namespace {

using failure_run::Record;

// The screen and the cursor around one step of the scenario.
struct Step {
    std::string name;
    unsigned first_point = 0, points = 0;  // as counted by alloc_fail::points
    Screen before{}, after{};
    int16_t row_before = 0, col_before = 0, row_after = 0, col_after = 0;
    Window record_before{};  // of the window a move moves
    Window record_after{};
};

struct WindowsRun {
    Record record;
    std::vector<Step> steps;
    Window* outer = nullptr;
    Window* nested = nullptr;
    Window* columned = nullptr;
};

class WindowSteps {
  public:
    explicit WindowSteps(WindowsRun& run) : run_(run) {}

    template <class Call>
    void step(const std::string& name, Window* moved, Call call) {
        Step s{name};
        s.before = grab_screen();
        s.row_before = scr_row();
        s.col_before = scr_col();
        if (moved) s.record_before = *moved;
        s.first_point = alloc_fail::points() + 1;
        call();
        s.points = alloc_fail::points() + 1 - s.first_point;
        s.after = grab_screen();
        s.row_after = scr_row();
        s.col_after = scr_col();
        if (moved) s.record_after = *moved;
        run_.steps.push_back(s);
    }

  private:
    WindowsRun& run_;
};

// The steps of the scenario, each skipping a window that did not open, as a careful caller does.
WindowsRun run_windows(unsigned refused) {
    pc::start_headless({});
    scr_direct_mode();
    probe::fill_background(0xB800);
    scr_goto(12, 40);
    WindowsRun run;
    WindowSteps s(run);
    run.record = failure_run::record(refused, [&] {
        // The nested window lies inside the outer one, the columned one over its right edge; each moves
        // where no later window covers it.
        s.step("open outer", nullptr, [&] { run.outer = win_open(1, 2, 14, 50, 0x1F, 0x4E, 1, 0); });
        if (run.outer) {
            s.step("outer text", nullptr, [&] {
                win_title(run.outer, "outer", JUST_LEFT);
                win_puts_at(run.outer, 0, 0, "the outer window");
            });
        }
        s.step("open nested", nullptr, [&] { run.nested = win_open(3, 6, 5, 22, 0x2F, 0x5E, 0, 0); });
        if (run.nested) {
            s.step("nested text", nullptr, [&] {
                win_footer(run.nested, "nested", JUST_RIGHT);
                win_puts_at(run.nested, 1, 1, "inside the outer one");
            });
        }
        s.step("open columned", nullptr, [&] { run.columned = win_open(8, 30, 5, 28, 0x70, 0x0F, 2, 5); });
        if (run.columned) {
            s.step("columned text", nullptr, [&] {
                for (const char* cell : {"one", "two", "three", "four", "five"})
                    win_put_cell(run.columned, cell);
            });
        }
        if (run.nested) s.step("move nested", run.nested, [&] { win_move(run.nested, 6, 4); });
        if (run.columned) s.step("move columned", run.columned, [&] { win_move(run.columned, 14, 45); });
        s.step("close", nullptr, [&] {
            win_close(run.columned);
            win_close(run.nested);
            win_close(run.outer);
        });
    });
    return run;
}

bool is_open(const std::string& step) {
    return step.rfind("open ", 0) == 0;
}
bool is_move(const std::string& step) {
    return step.rfind("move ", 0) == 0;
}

// Every window that opened has closed: the screen, the cursor and the heap are as before.
void expect_ends_as_before(const WindowsRun& run) {
    EXPECT_EQ(run.record.after, run.record.before) << screen_dump(run.record.after);
    EXPECT_EQ(run.record.row_after, 12);
    EXPECT_EQ(run.record.col_after, 40);
    EXPECT_EQ(run.record.live_after, run.record.live_before);
}

TEST(WindowFailures, EveryAllocationRefusedInTurn) {
    const WindowsRun clean = run_windows(0);
    // Every open and every move has points to refuse; writing text and closing take nothing.
    for (const Step& s : clean.steps) {
        SCOPED_TRACE(s.name);
        if (is_open(s.name) || is_move(s.name))
            EXPECT_GT(s.points, 0u);
        else
            EXPECT_EQ(s.points, 0u);
        if (is_move(s.name)) {
            EXPECT_NE(s.after, s.before) << " moves nothing";
        }
    }
    expect_ends_as_before(clean);

    for (unsigned n = 1; n <= clean.record.points; ++n) {
        SCOPED_TRACE("refused point " + std::to_string(n));
        const WindowsRun run = run_windows(n);
        ASSERT_TRUE(failure_run::refused_at(run.record, n));
        const unsigned refused = run.record.refusal.point;
        const Step* step = nullptr;
        for (const Step& s : run.steps)
            if (refused >= s.first_point && refused < s.first_point + s.points) step = &s;
        ASSERT_NE(step, nullptr);
        SCOPED_TRACE(step->name);
        // Refused, the step changed nothing at all.
        ASSERT_TRUE(is_open(step->name) || is_move(step->name));
        EXPECT_EQ(step->after, step->before) << screen_dump(step->after);
        EXPECT_EQ(step->row_after, step->row_before);
        EXPECT_EQ(step->col_after, step->col_before);
        if (is_move(step->name)) {
            EXPECT_EQ(std::memcmp(&step->record_after, &step->record_before, sizeof(Window)), 0);
        }
        // The refused open's window is the only one missing.
        const int missing = (run.outer == nullptr) + (run.nested == nullptr) + (run.columned == nullptr);
        EXPECT_EQ(missing, is_open(step->name) ? 1 : 0);
        expect_ends_as_before(run);
    }
    failure_run::report_points("windows opened, nested, moved and closed", clean.record.points);
}

}  // namespace
