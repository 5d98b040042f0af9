// windemo step by step: the screen at each pause against a screen painted from what each step must show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "windemo_fixture.h"

namespace {

// Each test writes its own qor_win.doc into the fixture's scratch directory before the run;
// without the file the viewer step is skipped.
class Windemo : public WindemoRun {
  protected:
    // Twelve plain keys for the pauses, then the documentation keys and F10.
    static std::vector<Key> keys_for_pauses(std::vector<Key> documentation_keys) {
        // One plain key per pause; F10 goes last because it is the only key the tests use to leave
        // the documentation viewer.
        std::vector<Key> keys(12, plain(' '));
        keys.insert(keys.end(), documentation_keys.begin(), documentation_keys.end());
        keys.push_back(extended(SCAN_F10));
        return keys;
    }

    void expect_every_step(const Attrs& attrs) {
        // The CRLF endings are dropped, and the tab is shown as four spaces in the expected view
        // below.
        dir.write("qor_win.doc", "First line of the documentation\r\n\tTabbed line\r\n");
        int code = -1;
        const KeyRun run = run_with_keys(keys_for_pauses({}), [&] { code = run_windemo(); });
        EXPECT_EQ(code, 0);
        // Thirteen reads: the twelve pauses, then the viewer's read of F10.
        ASSERT_EQ(run.before_key.size(), 13u);
        const std::vector<Screen> pauses = expected_pauses(attrs);
        for (size_t i = 0; i < pauses.size(); i++)
            EXPECT_EQ(run.before_key[i], pauses[i]) << "pause " << i + 1 << "\n"
                                                    << screen_dump(run.before_key[i]) << "expected\n"
                                                    << screen_dump(pauses[i]);
        const Screen documentation =
            expected_documentation({"First line of the documentation", "    Tabbed line"});
        EXPECT_EQ(run.before_key[12], documentation) << screen_dump(run.before_key[12]);
        // Once F10 is read, only the background is left: every window has been closed.
        EXPECT_EQ(run.after, background().screen) << screen_dump(run.after);
    }
};

TEST_F(Windemo, EveryStepInColour) {
    pc::start_headless();
    expect_every_step(COLOUR);
}

TEST_F(Windemo, EveryStepInMonochrome) {
    pc::Config config;
    // Mode 7 is the monochrome mode, so the expected screens use the MONO attributes.
    config.video_mode = 7;
    pc::start_headless(config);
    expect_every_step(MONO);
}

TEST_F(Windemo, ExtendedKeySatisfiesTwoPauses) {
    pc::start_headless();
    dir.write("qor_win.doc", "doc\r\n");
    // Each extended key is read as two codes, so six of them answer all twelve pauses.
    for (int i = 0; i < 6; i++)
        pc::extended_key(59);
    pc::extended_key(SCAN_F10);
    std::vector<Screen> reads;
    pc::on_key_read([&] { reads.push_back(grab_screen()); });
    EXPECT_EQ(run_windemo(), 0);
    // Twelve pause reads, then the viewer reads F10 as its two codes.
    ASSERT_EQ(reads.size(), 14u);
    EXPECT_EQ(reads[12], expected_documentation({"doc"}));
}

TEST_F(Windemo, MissingDocumentationEndsWellWithoutAMessage) {
    pc::start_headless();
    int code = -1;
    // With no qor_win.doc the viewer never opens, so twelve keys suffice and no F10 is read.
    const KeyRun run = run_with_keys(std::vector<Key>(12, plain('x')), [&] { code = run_windemo(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run.before_key.size(), 12u);
    EXPECT_EQ(run.after, background().screen) << screen_dump(run.after);
}

TEST_F(Windemo, ShippedDocumentationIsViewedToItsEnd) {
    // The shipped documentation in the source tree's data directory replaces the scratch
    // directory; TearDown still restores the previous directory.
    std::filesystem::current_path(std::filesystem::path(QORWIN_SOURCE_DIR) / "data");
    pc::start_headless();
    const KeyRun run =
        run_with_keys(keys_for_pauses({extended(SCAN_CTRL_END)}), [&] { EXPECT_EQ(run_windemo(), 0); });
    // Fourteen reads: twelve pauses, one before Ctrl+End and one before F10.
    ASSERT_EQ(run.before_key.size(), 14u);
    EXPECT_EQ(cells_text(run.before_key[12], 1, 1, 48), "QOR-WIN: a window library for the PC text screen");
    EXPECT_EQ(cells_text(run.before_key[13], 23, 1, 63),
              "End of the qorwin documentation. Press F10 to leave the viewer.");
}

}  // namespace
