// Hostile documents for the viewer on the headless machine: escape sequences, control bytes, NUL and 1Ah,
// lines of 100,000 bytes, no newline, a binary executable, nothing at all; a directory and an unreadable
// file in their place; files that grow or shrink while they are viewed. Every byte lands in video memory
// as itself (a glyph), never moving the window's frame; the viewer shows the file and F10 leaves, or it
// opens nothing and says so by its result.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostile_bytes.h"
#include "key_run.h"
#include "scratch_dir.h"
#include "screen.h"
#include "viewer.h"

namespace {

using namespace std::string_literals;

// ---- The viewer ------------------------------------------------------------------------------------------

constexpr int ROWS = 25, COLS = 80;
constexpr int PAGE_ROWS = 23, PAGE_COLS = 78;
constexpr uint8_t TEXT_ATTR = 0x07;
constexpr int16_t NOT_OPENED = 1;

const std::vector<Key> WALK = {extended(SCAN_PGDN),
                               extended(SCAN_DOWN),
                               extended(SCAN_CTRL_END),
                               extended(SCAN_END),
                               extended(SCAN_RIGHT),
                               extended(SCAN_CTRL_RIGHT),
                               plain('x'),
                               plain(ASCII_ESCAPE),
                               extended(SCAN_CTRL_HOME),
                               extended(SCAN_HOME),
                               extended(SCAN_PGUP),
                               extended(SCAN_UP),
                               extended(SCAN_CTRL_LEFT),
                               extended(SCAN_F10)};

struct Viewing {
    int16_t result = -1;
    Screen before{};  // the screen before the viewing
    KeyRun run;
};

class HostileDocuments : public ::testing::Test {
  protected:
    ScratchDir dir;

    void SetUp() override {
        pc::start_headless();
        scr_direct_mode();
    }

    // The viewer as windemo runs it, over the whole screen.
    static Viewing view(const std::string& path, const std::vector<Key>& keys,
                        const std::function<void(size_t)>& before_key = {}) {
        Viewing viewing;
        viewing.before = grab_screen();
        viewing.run = run_with_keys(
            keys,
            [&] {
                viewing.result = view_file(path.c_str(), 0, 0, ROWS, COLS, TEXT_ATTR, 0x0F, 1, "Document");
            },
            before_key);
        return viewing;
    }

    // The frame, title and footer the viewer draws around an empty file.
    Screen empty_frame() {
        const Viewing viewing = view(dir.write("empty-frame", ""), {extended(SCAN_F10)});
        return viewing.run.before_key.at(0);
    }
};

bool on_frame(int row, int col) {
    return row == 0 || row == ROWS - 1 || col == 0 || col == COLS - 1;
}

// The interior row as code page 437 bytes.
std::string page_row(const Screen& screen, int page_row) {
    return cells_text(screen, 1 + page_row, 1, PAGE_COLS);
}

// text as a page row shows it: cut at the right edge, blanks after it.
std::string shown_as(const std::string& text) {
    const std::string cut = text.substr(0, PAGE_COLS);
    return cut + std::string(PAGE_COLS - cut.size(), ' ');
}

struct HostileDocument {
    const char* name;
    std::function<std::string()> bytes;
};

void PrintTo(const HostileDocument& d, std::ostream* os) {
    *os << d.name;
}

std::string every_high_byte() {
    std::string text;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        text += static_cast<char>(byte);
        if (byte % 32 == 31) text += '\n';
    }
    return text;
}

std::string every_control_byte() {
    std::string text;
    for (int byte = 0x01; byte < 0x20; ++byte)
        if (byte != '\n') text += static_cast<char>(byte);
    return text + "\n\r\n\b\b\b\b back\n\r lone CR\n";
}

const HostileDocument hostile_documents[] = {
    {"escape_sequences", hostile::escape_lines},
    {"c1_controls_and_high_bytes", every_high_byte},
    {"control_bytes", every_control_byte},
    {"nul_bytes", [] { return "a\0b\0\0c\n\0\0\0\nend\n"s; }},
    {"ctrl_z_in_and_at_the_start_of_lines",
     [] { return std::string("one\x1atwo\n\x1a hidden\nnever shown\n"); }},
    {"line_of_100000_bytes", [] { return hostile::long_line(100000) + "\n"; }},
    {"no_newline_at_all", [] { return hostile::long_line(1000); }},
    {"carriage_returns_without_line_feeds", [] { return std::string("one\rtwo\rthree\r"); }},
    {"tabs_among_escapes",
     [] { return "\t\x1b[2J\t" + hostile::TITLE_BEL + "\t\n" + std::string(255, '\t'); }},
    {"binary_executable", hostile::binary_executable},
    {"empty", [] { return std::string(); }},
};

class EveryHostileDocument : public HostileDocuments,
                             public ::testing::WithParamInterface<HostileDocument> {};

// Through a walk of every key: the frame stays as the viewer draws it, every interior cell holds a byte of
// the file (or a blank) in the text attribute, and F10 leaves with the screen as it was.
TEST_P(EveryHostileDocument, ShowsItsBytesAsGlyphsOnlyAndLeavesWithF10) {
    const std::string bytes = GetParam().bytes();
    ASSERT_TRUE(GetParam().name == std::string("empty") || !bytes.empty()) << "no fixture bytes";
    const Screen frame = empty_frame();
    std::set<uint8_t> allowed(bytes.begin(), bytes.end());
    allowed.insert(' ');

    const Viewing viewing = view(dir.write("document", bytes), WALK);
    EXPECT_EQ(viewing.result, 0);
    ASSERT_EQ(viewing.run.before_key.size(), WALK.size());
    for (size_t k = 0; k < WALK.size(); ++k) {
        const Screen& screen = viewing.run.before_key[k];
        SCOPED_TRACE(testing::Message() << "before key " << k << "\n" << screen_dump(screen));
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) {
                const uint16_t cell = screen[row * COLS + col];
                if (on_frame(row, col)) {
                    ASSERT_EQ(cell, frame[row * COLS + col]) << "frame cell " << row << "," << col;
                } else {
                    ASSERT_EQ(cell >> 8, TEXT_ATTR) << "cell " << row << "," << col;
                    ASSERT_TRUE(allowed.count(static_cast<uint8_t>(cell))) << "cell " << row << "," << col;
                }
            }
        }
    }
    EXPECT_EQ(viewing.run.after, viewing.before);
}

INSTANTIATE_TEST_SUITE_P(Files, EveryHostileDocument, ::testing::ValuesIn(hostile_documents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileDocuments, EscapeSequencesStandOnTheirRowsByteForByte) {
    const std::string path = dir.write("escapes", hostile::escape_lines());
    const Viewing viewing = view(path, {extended(SCAN_F10)});
    const Screen& page = viewing.run.before_key.at(0);
    const std::vector<std::string> lines = hostile::text_lines(path);
    ASSERT_LT(lines.size(), static_cast<size_t>(PAGE_ROWS));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(page_row(page, static_cast<int>(i)), shown_as(lines[i])) << "line " << i << "\n"
                                                                           << screen_dump(page);
    EXPECT_EQ(page_row(page, static_cast<int>(lines.size())), shown_as(""));
}

// NUL bytes show as blanks and hide nothing after them.
TEST_F(HostileDocuments, NulBytesShowAsBlanks) {
    const Viewing viewing = view(dir.write("nul", "a\0b\0\0c\n\0\0\0\nend\n"s), {extended(SCAN_F10)});
    const Screen& page = viewing.run.before_key.at(0);
    EXPECT_EQ(page_row(page, 0), shown_as("a b  c"));
    EXPECT_EQ(page_row(page, 1), shown_as("   "));
    EXPECT_EQ(page_row(page, 2), shown_as("end"));
}

// A 1Ah inside a line is a character; a line that starts with it ends the file, even for Ctrl-End.
TEST_F(HostileDocuments, CtrlZAtTheStartOfALineEndsTheFile) {
    const Viewing viewing = view(dir.write("ctrl-z", "one\x1atwo\n\x1a hidden\nnever shown\n"),
                                 {extended(SCAN_CTRL_END), extended(SCAN_F10)});
    ASSERT_EQ(viewing.run.before_key.size(), 2u);
    for (const Screen& page : viewing.run.before_key) {
        EXPECT_EQ(page_row(page, 0), shown_as("one\x1atwo")) << screen_dump(page);
        EXPECT_EQ(page_row(page, 1), shown_as(""));
        EXPECT_EQ(page_row(page, 2), shown_as(""));
    }
}

// 100,000 bytes and a newline: 392 lines of 255 bytes and one of 40, each on its own row; Ctrl-End shows the
// last 23, End puts the end of the 255-byte lines at the right edge.
TEST_F(HostileDocuments, LineOf100000BytesIsViewedInPiecesOf255) {
    const std::string line = hostile::long_line(100000);
    const Viewing viewing =
        view(dir.write("long", line + "\n"),
             {extended(SCAN_DOWN), extended(SCAN_CTRL_END), extended(SCAN_END), extended(SCAN_F10)});
    ASSERT_EQ(viewing.run.before_key.size(), 4u);
    const auto piece = [&](size_t n, size_t offset) {
        return shown_as(line.substr(std::min(line.size(), n * 255 + offset), 255 - offset));
    };
    const Screen& first = viewing.run.before_key[0];
    EXPECT_EQ(page_row(first, 0), piece(0, 0)) << screen_dump(first);
    EXPECT_EQ(page_row(first, 22), piece(22, 0));
    const Screen& last = viewing.run.before_key[2];
    EXPECT_EQ(page_row(last, 0), piece(370, 0)) << screen_dump(last);
    EXPECT_EQ(page_row(last, 22), shown_as(line.substr(392 * 255))) << screen_dump(last);
    const Screen& right = viewing.run.before_key[3];
    EXPECT_EQ(page_row(right, 0), piece(370, 255 - PAGE_COLS)) << screen_dump(right);
    EXPECT_EQ(page_row(right, 22), shown_as("")) << screen_dump(right);
}

// Without a newline the file is pieces of 255 bytes; Ctrl-End shows the last piece on the first row.
TEST_F(HostileDocuments, FileWithoutANewlineIsShownWhole) {
    const std::string bytes = hostile::long_line(600);
    const Viewing viewing =
        view(dir.write("no-newline", bytes), {extended(SCAN_CTRL_END), extended(SCAN_F10)});
    ASSERT_EQ(viewing.run.before_key.size(), 2u);
    const Screen& first = viewing.run.before_key[0];
    EXPECT_EQ(page_row(first, 0), shown_as(bytes.substr(0, 255))) << screen_dump(first);
    EXPECT_EQ(page_row(first, 1), shown_as(bytes.substr(255, 255)));
    EXPECT_EQ(page_row(first, 2), shown_as(bytes.substr(510)));
    EXPECT_EQ(page_row(first, 3), shown_as(""));
    const Screen& end = viewing.run.before_key[1];
    EXPECT_EQ(page_row(end, 0), shown_as(bytes.substr(510))) << screen_dump(end);
    EXPECT_EQ(page_row(end, 1), shown_as(""));
}

// An executable's first line starts with the ELF magic, its bytes as glyphs.
TEST_F(HostileDocuments, BinaryExecutableStartsWithItsMagic) {
    const std::string bytes = hostile::binary_executable();
    ASSERT_EQ(bytes.substr(0, 4), hostile::ELF_MAGIC);
    const Viewing viewing = view(dir.write("true", bytes), {extended(SCAN_F10)});
    EXPECT_EQ(viewing.result, 0);
    const Screen& page = viewing.run.before_key.at(0);
    EXPECT_EQ(cells_text(page, 1, 1, 4), hostile::ELF_MAGIC) << screen_dump(page);
}

// ---- Files that cannot be viewed: nothing is drawn, the result is 1 --------------------------------------

TEST_F(HostileDocuments, DirectoryIsNotOpened) {
    std::filesystem::create_directory(dir.path / "folder");
    const Viewing viewing = view((dir.path / "folder").string(), {});
    EXPECT_EQ(viewing.result, NOT_OPENED);
    EXPECT_EQ(viewing.run.after, viewing.before);
}

// As root the viewing runs as nobody, for whom the file's permissions count.
TEST_F(HostileDocuments, UnreadableFileIsNotOpened) {
    const std::string path = dir.write("secret", "top secret\n");
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string outcome = hostile::run_unprivileged([&] {
        const Viewing viewing = view(path, {});
        return "result " + std::to_string(viewing.result) +
               (viewing.run.after == viewing.before ? " untouched" : " drawn");
    });
    if (outcome == hostile::CANNOT_DROP_ROOT) GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, "result 1 untouched");
}

// ---- Files that change while they are viewed -------------------------------------------------------------

std::string numbered_lines(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n)
        text += "line " + std::to_string(n) + "\n";
    return text;
}

// Lines added beyond what has been read so far are found as the viewer reaches them.
TEST_F(HostileDocuments, FileGrowingBeyondThePageShowsItsNewEnd) {
    const std::string path = dir.write("growing", numbered_lines(1, 30));
    const Viewing viewing =
        view(path, {extended(SCAN_PGDN), extended(SCAN_CTRL_END), extended(SCAN_F10)}, [&](size_t key) {
            if (key == 0) std::ofstream(path, std::ios::app) << numbered_lines(31, 1000);
        });
    EXPECT_EQ(viewing.result, 0);
    const Screen& second = viewing.run.before_key.at(1);
    EXPECT_EQ(page_row(second, 0), shown_as("line 24")) << screen_dump(second);
    EXPECT_EQ(page_row(second, 22), shown_as("line 46"));
    const Screen& last = viewing.run.before_key.at(2);
    EXPECT_EQ(page_row(last, 0), shown_as("line 978")) << screen_dump(last);
    EXPECT_EQ(page_row(last, 22), shown_as("line 1000"));
}

// Once the end has been met it stays where it was: lines added after it are not shown.
TEST_F(HostileDocuments, FileGrowingAfterItsEndWasMetKeepsTheOldEnd) {
    const std::string path = dir.write("grown-late", numbered_lines(1, 10));
    const Viewing viewing =
        view(path, {extended(SCAN_DOWN), extended(SCAN_CTRL_END), extended(SCAN_F10)}, [&](size_t key) {
            if (key == 0) std::ofstream(path, std::ios::app) << numbered_lines(11, 100);
        });
    EXPECT_EQ(viewing.result, 0);
    const Screen& down = viewing.run.before_key.at(1);
    EXPECT_EQ(page_row(down, 0), shown_as("line 2")) << screen_dump(down);
    EXPECT_EQ(page_row(down, 8), shown_as("line 10"));
    EXPECT_EQ(page_row(down, 9), shown_as(""));
}

// Cut short, even in the middle of a line: the rows past the new end are blank, the lines before it show
// as they now are, and F10 still leaves.
TEST_F(HostileDocuments, FileShrinkingWhileViewedShowsBlankRowsPastItsEnd) {
    const std::string bytes = numbered_lines(1, 100);
    const std::string path = dir.write("shrinking", bytes);
    const size_t cut = bytes.find("line 5\n") + 4;
    const Viewing viewing = view(path,
                                 {extended(SCAN_PGDN), extended(SCAN_DOWN), extended(SCAN_CTRL_END),
                                  extended(SCAN_CTRL_HOME), extended(SCAN_F10)},
                                 [&](size_t key) {
                                     if (key == 0) std::filesystem::resize_file(path, cut);
                                 });
    EXPECT_EQ(viewing.result, 0);
    ASSERT_EQ(viewing.run.before_key.size(), 5u);
    const Screen& past_end = viewing.run.before_key[1];
    for (int row = 0; row < PAGE_ROWS; ++row)
        EXPECT_EQ(page_row(past_end, row), shown_as("")) << row << "\n" << screen_dump(past_end);
    for (const size_t k : {2, 3, 4}) {
        const Screen& page = viewing.run.before_key[k];
        EXPECT_EQ(page_row(page, 0), shown_as("line 1")) << "before key " << k << "\n" << screen_dump(page);
        EXPECT_EQ(page_row(page, 3), shown_as("line 4"));
        EXPECT_EQ(page_row(page, 4), shown_as("line"));
        EXPECT_EQ(page_row(page, 5), shown_as(""));
    }
    EXPECT_EQ(viewing.run.after, viewing.before);
}

}  // namespace
