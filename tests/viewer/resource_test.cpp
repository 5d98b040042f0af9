// The viewer when resources run out: no temporary index file, no memory for a line's copy.
#include <gtest/gtest.h>

#include <cstring>

#include "alloc_fail.h"
#include "key_run.h"
#include "scratch_dir.h"
#include "screen.h"
#include "viewer.h"

namespace {

class ViewerResources : public ::testing::Test {
  protected:
    ScratchDir dir;

    void SetUp() override {
        pc::start_headless();
        scr_direct_mode();
        scr_puts_at(4, 2, "background");
    }
};

TEST_F(ViewerResources, NoIndexFileClosesTheWindowAndGivesTheModeBack) {
    FILE* stream = pc::dos_fopen(dir.write("viewed.txt", "text\r\n").c_str(), "r");
    ASSERT_NE(stream, nullptr);
    const Screen before = grab_screen();
    alloc_fail::fail_at(1, alloc_fail::Kind::tmpfile);
    EXPECT_EQ(view_stream(stream, 0, 0, 25, 80, 0x07, 0x0F, 1, "Title"), 1);
    EXPECT_FALSE(alloc_fail::failure_pending());
    EXPECT_EQ(grab_screen(), before);
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_BINARY), pc::DOS_TEXT);
    fclose(stream);
}

TEST_F(ViewerResources, LineWithoutMemoryIsABlankRowAndViewingGoesOn) {
    const std::string path = dir.write("viewed.txt", "one\r\ntwo\r\nthree\r\n");
    alloc_fail::fail_at(2, alloc_fail::Kind::strdup);
    int16_t result = -1;
    const KeyRun run = run_with_keys({extended(SCAN_DOWN), extended(SCAN_F10)}, [&] {
        result = view_file(path.c_str(), 0, 0, 25, 80, 0x07, 0x0F, 1, nullptr);
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(run.before_key.size(), 2u);
    EXPECT_EQ(cells_text(run.before_key[0], 1, 1, 5), "one  ");
    EXPECT_EQ(cells_text(run.before_key[0], 2, 1, 5), "     ");
    EXPECT_EQ(cells_text(run.before_key[0], 3, 1, 5), "three");
    // The next load has memory again.
    EXPECT_EQ(cells_text(run.before_key[1], 1, 1, 5), "two  ");
}

}  // namespace
