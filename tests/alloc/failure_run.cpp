// The record of window opens, taken by wrapping win_open.
#include "failure_run.h"

extern "C" Window* __real_win_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                                   int16_t frame_attr, int16_t style, int16_t col_width);

namespace {

// Every win_open call of the test program, in call order; nothing here clears it, so runs are told
// apart only by their points.
std::vector<failure_run::WindowOpen> opens;

// The opens that began within the run, in order.
std::vector<failure_run::WindowOpen> opens_of(const failure_run::Record& run) {
    std::vector<failure_run::WindowOpen> within;
    // An open belongs to the run when its first point lies in [run.first_point, run.first_point +
    // run.points).
    for (const failure_run::WindowOpen& open : opens)
        if (open.first_point >= run.first_point && open.first_point < run.first_point + run.points)
            within.push_back(open);
    return within;
}

}  // namespace

extern "C" Window* __wrap_win_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                                   int16_t frame_attr, int16_t style, int16_t col_width) {
    failure_run::WindowOpen open;
    // Example: with 10 points counted before the call and 12 after, first_point is 11 and points
    // is 2; an open that allocates nothing gets points 0.
    open.first_point = alloc_fail::points() + 1;
    Window* window = __real_win_open(row, col, height, width, text_attr, frame_attr, style, col_width);
    open.points = alloc_fail::points() + 1 - open.first_point;
    opens.push_back(open);
    return window;
}

namespace failure_run {

std::vector<int> windows_of_points(const Record& run) {
    const std::vector<WindowOpen> within = opens_of(run);
    // Point p goes to entry p - run.first_point; window k is the k-th open of the run.
    std::vector<int> windows(run.points, -1);
    for (size_t k = 0; k < within.size(); ++k)
        for (unsigned p = within[k].first_point; p < within[k].first_point + within[k].points; ++p)
            windows[p - run.first_point] = static_cast<int>(k);
    return windows;
}

unsigned open_point(const Record& run, int window) {
    // at throws std::out_of_range for a window number the run did not open.
    return opens_of(run).at(static_cast<size_t>(window)).first_point;
}

}  // namespace failure_run
