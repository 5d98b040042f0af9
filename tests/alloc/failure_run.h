// One run of a scenario with a chosen allocation or stream open refused: the screens it showed at its key
// reads, the state met at the refusal, and what it left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../viewer/key_run.h"
#include "alloc_fail.h"
#include "pc.h"
#include "screen.h"
#include "window.h"

namespace failure_run {

struct Refusal {
    bool came = false;
    unsigned point = 0;  // as counted by alloc_fail::points
    alloc_fail::Point what{};
    Screen screen{};  // at the refusal
    int16_t row = 0, col = 0;
    uint8_t attr = 0;
    size_t key_reads = 0;  // key codes read before it
};

struct Record {
    unsigned first_point = 0;  // the run's first point, as counted by alloc_fail::points
    unsigned points = 0;       // points of the run
    Refusal refusal;
    std::vector<Screen> key_reads;  // the screen at every key code read (an extended key is two)
    Screen before{}, after{};
    int16_t row_before = 0, col_before = 0, row_after = 0, col_after = 0;
    unsigned live_before = 0, live_after = 0, streams_before = 0, streams_after = 0;
};

// Runs body with the n-th point of the run refused (0: none).
template <class Body>
Record record(unsigned n, Body body) {
    Record r;
    pc::on_key_read([&r] { r.key_reads.push_back(grab_screen()); });
    alloc_fail::on_failure([&r] {
        const unsigned point = alloc_fail::points();
        r.refusal = {true,      point,    alloc_fail::point(point), grab_screen(), scr_row(),
                     scr_col(), scr_attr, r.key_reads.size()};
    });
    r.before = grab_screen();
    r.row_before = scr_row();
    r.col_before = scr_col();
    r.live_before = alloc_fail::live_blocks();
    r.streams_before = alloc_fail::open_streams();
    r.first_point = alloc_fail::points() + 1;

    alloc_fail::fail_at(n);
    body();
    alloc_fail::fail_at(0);

    r.points = alloc_fail::points() + 1 - r.first_point;
    r.after = grab_screen();
    r.row_after = scr_row();
    r.col_after = scr_col();
    r.live_after = alloc_fail::live_blocks();
    r.streams_after = alloc_fail::open_streams();
    pc::on_key_read(nullptr);
    alloc_fail::on_failure(nullptr);
    return r;
}

// The refusal came, at the point asked for.
inline ::testing::AssertionResult refused_at(const Record& r, unsigned n) {
    if (!r.refusal.came) return ::testing::AssertionFailure() << "no refusal";
    if (r.refusal.point != r.first_point + n - 1)
        return ::testing::AssertionFailure() << "refused at point " << r.refusal.point - r.first_point + 1;
    return ::testing::AssertionSuccess();
}

// The points of every win_open call, whoever makes it, are recorded (the test program is linked with
// --wrap=win_open), so that a test knows which points were a window's record and saved cells.
struct WindowOpen {
    unsigned first_point = 0, points = 0;  // as counted by alloc_fail::points
};

// For each point of a run, the window whose open made it, numbered in the order of opening within the
// run; -1 for a point outside any open.
std::vector<int> windows_of_points(const Record& run);
// The first point of a window's open.
unsigned open_point(const Record& run, int window);

// text written from the cell at (row, col) on in attr, on top of a screen; the part of it beyond the last
// row is left out, as it lies in video memory below the visible page.
inline Screen with_text(Screen screen, int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t cell = static_cast<size_t>(row * 80 + col) + i;
        if (cell < screen.size())
            screen[cell] = static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(text[i]));
    }
    return screen;
}

// The characters of video memory from (row, col) on, also below the visible page.
inline std::string memory_text(int row, int col, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += static_cast<char>(pc::peekb(0xB800, static_cast<uint16_t>(2 * ((row * 80 + col) + i))));
    return text;
}

// The screens at the key reads of a run in which one line's copy was refused are those of the clean run,
// but for the page loaded at the refusal, which shows that line's row blank (in blank_cell) until the next
// load: from the refusal to the next key that acts, read as the two codes of an extended key. An empty
// line's row is blank anyway.
inline void expect_one_row_blank(const Record& clean, const Record& failed, uint16_t blank_cell,
                                 int first_col, int width) {
    ASSERT_EQ(failed.key_reads.size(), clean.key_reads.size());
    const size_t shown = failed.refusal.key_reads;
    ASSERT_LT(shown, failed.key_reads.size());
    const bool empty_line = failed.refusal.what.bytes == 1;
    EXPECT_EQ(failed.key_reads[shown] == clean.key_reads[shown], empty_line)
        << screen_dump(failed.key_reads[shown]);
    for (size_t k = 0; k < failed.key_reads.size(); ++k) {
        if (failed.key_reads[k] == clean.key_reads[k]) continue;
        SCOPED_TRACE("key read " + std::to_string(k));
        EXPECT_TRUE(k == shown || k == shown + 1) << screen_dump(failed.key_reads[k]);
        int rows_differing = 0;
        for (int row = 0; row < 25; ++row) {
            bool differs = false, blank = true;
            for (int col = 0; col < 80; ++col) {
                differs |= failed.key_reads[k][row * 80 + col] != clean.key_reads[k][row * 80 + col];
                if (col >= first_col && col < first_col + width)
                    blank &= failed.key_reads[k][row * 80 + col] == blank_cell;
            }
            if (!differs) continue;
            ++rows_differing;
            EXPECT_TRUE(blank) << "row " << row << "\n" << screen_dump(failed.key_reads[k]);
        }
        EXPECT_EQ(rows_differing, 1);
    }
}

// The figure for the report: how many points a scenario refused in turn.
inline void report_points(const char* scenario, unsigned points) {
    ::testing::Test::RecordProperty("failure_points", static_cast<int>(points));
    std::printf("%s: %u failure points tried\n", scenario, points);
}

}  // namespace failure_run
