// The line index: lines loaded by number through an index of offsets that grows only as far as needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "pc.h"
#include "scratch_dir.h"
#include "viewer.h"

namespace {

class LineIndex : public ::testing::Test {
  protected:
    ScratchDir dir;
    FILE* stream = nullptr;

    // Opens the bytes as the viewed file, as a viewing starts: binary, rewound, a fresh empty index.
    void open_file(const std::string& bytes) {
        stream = fopen(dir.write("viewed.txt", bytes).c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        view_index_file = tmpfile();
        ASSERT_NE(view_index_file, nullptr);
    }

    // Ends the viewing: what a test needs before opening another file.
    void close_file() {
        for (char*& slot : view_slots) {
            free(slot);
            slot = nullptr;
        }
        if (view_index_file) fclose(view_index_file);
        if (stream) fclose(stream);
        view_index_file = nullptr;
        stream = nullptr;
        view_indexed = 0;
        view_end_line = 0;
    }

    void TearDown() override { close_file(); }

    // The index file's records, as offsets.
    static std::vector<int32_t> records() {
        std::vector<int32_t> result;
        fseek(view_index_file, 0, SEEK_SET);
        uint8_t bytes[4];
        while (fread(bytes, 1, 4, view_index_file) == 4)
            result.push_back(
                static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24));
        return result;
    }

    static std::optional<std::string> slot(int i) {
        if (view_slots[i] == nullptr) return std::nullopt;
        return std::string(view_slots[i]);
    }

    // Line n as loaded into slot 0, or nothing when it lies beyond the end.
    std::optional<std::string> line(uint16_t n) {
        view_line(stream, n, 0);
        return slot(0);
    }
};

TEST_F(LineIndex, EmptyFileHasNoLines) {
    open_file("");
    view_page(stream, 5, 1);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(slot(i), std::nullopt) << i;
    EXPECT_EQ(view_end_line, 1);
}

TEST_F(LineIndex, CrLfFileIsIndexedLineByLine) {
    open_file("a\r\nb\r\nc\r\n");
    view_page(stream, 5, 1);
    EXPECT_EQ(slot(0), "a");
    EXPECT_EQ(slot(1), "b");
    EXPECT_EQ(slot(2), "c");
    EXPECT_EQ(slot(3), std::nullopt);
    EXPECT_EQ(slot(4), std::nullopt);
    EXPECT_EQ(view_end_line, 4);
    EXPECT_EQ(records(), (std::vector<int32_t>{0, 0, 3, 6, 9}));
}

TEST_F(LineIndex, LastLineWithoutNewlineIsShownInFull) {
    open_file("a\r\nb\r\nc");
    view_page(stream, 5, 1);
    EXPECT_EQ(slot(2), "c");
    EXPECT_EQ(slot(3), std::nullopt);
    EXPECT_EQ(view_end_line, 4);
    EXPECT_EQ(records(), (std::vector<int32_t>{0, 0, 3, 6, 7}));
}

TEST_F(LineIndex, LineZeroReadsAsLineOne) {
    open_file("first\nsecond\n");
    EXPECT_EQ(view_line(stream, 0, 0), 0);
    EXPECT_EQ(slot(0), "first");
    EXPECT_EQ(line(2), "second");
    EXPECT_EQ(line(0), "first");
}

TEST_F(LineIndex, LongLinesAreCutIntoPiecesOf255Bytes) {
    const std::string long_line = std::string(200, 'x') + std::string(100, 'y');
    open_file(long_line + "\r\nnext\r\n");
    view_page(stream, 4, 1);
    EXPECT_EQ(slot(0), long_line.substr(0, 255));
    EXPECT_EQ(slot(1), long_line.substr(255));
    EXPECT_EQ(slot(2), "next");
    EXPECT_EQ(slot(3), std::nullopt);
    EXPECT_EQ(records(), (std::vector<int32_t>{0, 0, 255, 302, 308}));
}

TEST_F(LineIndex, CrEndingAPieceStaysAndItsLfIsALineOfItsOwn) {
    const std::string text(254, 't');
    open_file(text + "\r\nafter\r\n");
    view_page(stream, 4, 1);
    EXPECT_EQ(slot(0), text + "\r");
    EXPECT_EQ(slot(1), "");
    EXPECT_EQ(slot(2), "after");
    EXPECT_EQ(view_end_line, 4);
}

TEST_F(LineIndex, LineEndingsAndOddBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string first_line;
    };
    const Case cases[] = {
        {"lone LF", "text\nmore\n", "text"},
        {"CR LF", "text\r\nmore\r\n", "text"},
        {"CR without LF inside", "te\rxt\n", "te\rxt"},
        // The last byte of the file follows a CR: it is shown, not cut off with the CR.
        {"CR before the file's last byte", std::string("a\rb"), "a\rb"},
        {"lone CR at the end", std::string("ab\r"), "ab\r"},
        {"Ctrl-Z inside a line",
         "a\x1A"
         "b\n",
         "a\x1A"
         "b"},
        {"ESC and other control bytes", "\x1B[2J\x07\x01\xFF\n", "\x1B[2J\x07\x01\xFF"},
        // NUL shows as a blank and does not hide the bytes after it.
        {"NUL bytes", std::string("a\0b\0\r\n", 6), "a b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_file(c.bytes);
        EXPECT_EQ(line(1), c.first_line);
        close_file();
    }
}

TEST_F(LineIndex, LineStartingWithCtrlZEndsTheFile) {
    open_file("one\r\ntwo\r\n\x1Ahidden\r\nnever shown\r\n");
    view_page(stream, 5, 1);
    EXPECT_EQ(slot(0), "one");
    EXPECT_EQ(slot(1), "two");
    for (int i = 2; i < 5; i++)
        EXPECT_EQ(slot(i), std::nullopt) << i;
    EXPECT_EQ(view_end_line, 3);
    // The last record is the start of the Ctrl-Z line.
    EXPECT_EQ(records(), (std::vector<int32_t>{0, 0, 5, 10}));
    EXPECT_EQ(line(4), std::nullopt);
}

TEST_F(LineIndex, CtrlZAtTheStartOfTheFileLeavesNoLines) {
    open_file(
        "\x1A"
        "text\n");
    EXPECT_EQ(view_line(stream, 1, 0), 1);
    EXPECT_EQ(slot(0), std::nullopt);
    EXPECT_EQ(view_end_line, 1);
}

TEST_F(LineIndex, IndexGrowsOnlyAsFarAsARequestNeeds) {
    std::string text;
    for (int i = 1; i <= 100; i++)
        text += "line " + std::to_string(i) + "\n";
    open_file(text);
    view_page(stream, 5, 1);
    EXPECT_EQ(view_indexed, 5);
    EXPECT_EQ(view_end_line, 0);
    EXPECT_EQ(records().size(), 6u);
    EXPECT_EQ(slot(4), "line 5");

    // Lines already indexed are reached without indexing further.
    EXPECT_EQ(line(3), "line 3");
    EXPECT_EQ(view_indexed, 5);

    EXPECT_EQ(line(40), "line 40");
    EXPECT_EQ(view_indexed, 40);

    // Line 65535 with no slot indexes the whole file.
    EXPECT_EQ(view_line(stream, 65535, -1), 1);
    EXPECT_EQ(view_end_line, 101);
    EXPECT_EQ(view_indexed, 101);
    EXPECT_EQ(line(100), "line 100");
    EXPECT_EQ(line(7), "line 7");
}

// A line beyond the end is looked for where the end lies and not found: the index stays as it is, and the
// stream is left where that read leaves it, at the end of the file or after the piece that begins with
// Ctrl-Z, whether the request met the end or the end was already known. Only the end line's start, asked
// for without a slot, is sought and not read.
TEST_F(LineIndex, RequestBeyondTheEndReadsNothingNewAndLeavesTheStreamAfterTheEnd) {
    const struct {
        const char* name;
        std::string text;
        long after_end;
    } cases[] = {
        {"end of the file", "a\nb\n", 4},
        {"Ctrl-Z line", "a\nb\n\x1Ajunk\n", 10},
        {"Ctrl-Z without a line end", "a\nb\n\x1A", 5},
        {"Ctrl-Z piece of a long line", "a\nb\n\x1A" + std::string(300, 'z'), 4 + 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_file(c.text);
        EXPECT_EQ(view_line(stream, 10, 0), 1);
        EXPECT_EQ(view_end_line, 3);
        EXPECT_EQ(ftell(stream), c.after_end);
        const auto index = records();

        const struct {
            uint16_t line;
            int16_t slot;
            long position;
        } requests[] = {{3, 1, c.after_end}, {50, 1, c.after_end}, {65535, -1, c.after_end}, {3, -1, 4}};
        for (const auto& r : requests) {
            SCOPED_TRACE("line " + std::to_string(r.line) + ", slot " + std::to_string(r.slot));
            rewind(stream);
            if (r.slot >= 0) view_slots[r.slot] = strdup("stale");
            EXPECT_EQ(view_line(stream, r.line, r.slot), 1);
            EXPECT_EQ(ftell(stream), r.position);
            if (r.slot >= 0) {
                EXPECT_EQ(slot(r.slot), std::nullopt);
            }
        }
        // A page that runs past the end ends where its last row's read does.
        rewind(stream);
        view_page(stream, 5, 2);
        EXPECT_EQ(slot(0), "b");
        EXPECT_EQ(ftell(stream), c.after_end);
        EXPECT_EQ(records(), index);
        EXPECT_EQ(view_end_line, 3);
        close_file();
    }
}

// A line read leaves the stream just after the line, an index request at the line's start, as a seek and
// an fgets would; a stream of the C library and a DOS stream in binary mode, as the viewer holds it.
TEST_F(LineIndex, StreamStandsWhereASeekAndALineReadLeaveIt) {
    const std::string text = "one\r\ntwo\nthree\nfour\n";
    for (const bool dos : {false, true}) {
        SCOPED_TRACE(dos ? "dos_fopen" : "fopen");
        open_file(text);
        if (dos) {
            fclose(stream);
            stream = pc::dos_fopen(dir.write("viewed.txt", text).c_str(), "rb");
            ASSERT_NE(stream, nullptr);
        }
        EXPECT_EQ(line(2), "two");
        EXPECT_EQ(ftell(stream), 9);
        EXPECT_EQ(view_line(stream, 1, -1), 0);
        EXPECT_EQ(ftell(stream), 0);
        EXPECT_EQ(view_line(stream, 4, -1), 0);
        EXPECT_EQ(ftell(stream), 15);
        EXPECT_EQ(line(3), "three");
        EXPECT_EQ(ftell(stream), 15);
        close_file();
    }
}

// Each line is read from the file as it is at that moment: a page loaded again after the file changed
// shows the new bytes at the recorded offsets.
TEST_F(LineIndex, PageLoadedAgainShowsTheFileAsItIsNow) {
    open_file("aaaa\nbbbb\n");
    fclose(stream);
    stream = pc::dos_fopen(dir.write("viewed.txt", "aaaa\nbbbb\n").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    view_page(stream, 2, 1);
    EXPECT_EQ(slot(1), "bbbb");
    dir.write("viewed.txt", "cccc\ndd\nee\n");
    view_page(stream, 2, 1);
    EXPECT_EQ(slot(0), "cccc");
    EXPECT_EQ(slot(1), "dd");
}

struct PageCase {
    const char* name;
    std::string text;
};

// Files whose lines end in every way a page can meet: pieces of 255 bytes back to back, the file's end,
// Ctrl-Z, CR LF, tabs and NUL bytes.
std::vector<PageCase> page_cases() {
    std::string mixed;
    for (int i = 0; i < 400; ++i)
        mixed += std::string(static_cast<size_t>(i * 53 % 600), static_cast<char>('a' + i % 26)) +
                 (i % 4 ? "\n" : "\r\n") + (i % 9 ? "" : "\t\0x\n");
    return {
        {"lines of 0 to 599 bytes", mixed},
        {"pieces of 255 bytes back to back, no LF", std::string(40 * 255 + 17, 'p')},
        {"the file ends inside the page without LF", "one\ntwo\n" + std::string(600, 'z')},
        {"Ctrl-Z begins a line inside the page", std::string(30, 'q') + "\nr\n\x1A" + "hidden\n"},
    };
}

constexpr uint16_t PAGE_FIRSTS[] = {1, 2, 7, 40, 390};

// A page is read in one piece, each line cut from it: every page must show what loading its lines one by
// one shows, wherever its lines end.
TEST_F(LineIndex, PageShowsTheLinesThatLineByLineLoadsShow) {
    for (const PageCase& c : page_cases()) {
        for (const bool dos : {true, false}) {
            for (const uint16_t first : PAGE_FIRSTS) {
                SCOPED_TRACE(std::string(c.name) + (dos ? ", dos_fopen" : ", fopen") + ", first line " +
                             std::to_string(first));
                open_file(c.text);
                if (dos) {
                    fclose(stream);
                    stream = pc::dos_fopen(dir.write("viewed.txt", c.text).c_str(), "rb");
                    ASSERT_NE(stream, nullptr);
                }
                std::vector<std::optional<std::string>> one_by_one;
                for (uint16_t i = 0; i < 25; ++i)
                    one_by_one.push_back(line(static_cast<uint16_t>(first + i)));
                view_page(stream, 25, first);
                for (int i = 0; i < 25; ++i)
                    EXPECT_EQ(slot(i), one_by_one[static_cast<size_t>(i)]) << "row " << i;
                close_file();
            }
        }
    }
}

// A page beyond the lines indexed so far extends the index to its last line in one pass; what it leaves
// is what loading its lines one by one on a fresh index leaves: the lines, the records, the lines counted,
// the end found and the stream's position.
TEST_F(LineIndex, PageOnAFreshIndexLeavesWhatLineByLineLoadsLeave) {
    struct Outcome {
        std::vector<std::optional<std::string>> slots;
        std::vector<int32_t> records;
        uint16_t indexed, end_line;
        long position;
    };
    const auto outcome = [&] {
        Outcome o{{}, records(), view_indexed, view_end_line, ftell(stream)};
        for (int i = 0; i < 25; ++i)
            o.slots.push_back(slot(i));
        return o;
    };
    for (const PageCase& c : page_cases()) {
        for (const uint16_t first : PAGE_FIRSTS) {
            SCOPED_TRACE(std::string(c.name) + ", first line " + std::to_string(first));
            open_file(c.text);
            for (uint16_t i = 0; i < 25; ++i)
                view_line(stream, static_cast<uint16_t>(first + i), static_cast<int16_t>(i));
            const Outcome one_by_one = outcome();
            close_file();
            open_file(c.text);
            view_page(stream, 25, first);
            const Outcome page = outcome();
            close_file();
            EXPECT_EQ(page.slots, one_by_one.slots);
            EXPECT_EQ(page.records, one_by_one.records);
            EXPECT_EQ(page.indexed, one_by_one.indexed);
            EXPECT_EQ(page.end_line, one_by_one.end_line);
            EXPECT_EQ(page.position, one_by_one.position);
        }
    }
}

// A viewing after another reads its own index, not what the one before recorded at the same numbers.
TEST_F(LineIndex, NextViewingReadsItsOwnRecords) {
    const struct {
        std::string text, second;
    } viewings[] = {{"a\nb\nc\n", "b"}, {"longer a\nlonger b\nc\n", "longer b"}};
    for (const auto& viewing : viewings) {
        open_file(viewing.text);
        view_page(stream, 3, 1);
        view_page(stream, 3, 1);
        EXPECT_EQ(slot(1), viewing.second);
        EXPECT_EQ(slot(2), "c");
        close_file();
    }
}

TEST_F(LineIndex, ReloadingASlotReplacesItsLine) {
    open_file("a\nb\nc\n");
    view_page(stream, 2, 1);
    view_page(stream, 2, 2);
    EXPECT_EQ(slot(0), "b");
    EXPECT_EQ(slot(1), "c");
    view_page(stream, 2, 3);
    EXPECT_EQ(slot(0), "c");
    EXPECT_EQ(slot(1), std::nullopt);
}

TEST_F(LineIndex, TabsExpandWithinTheLineBuffer) {
    const std::string tabs(255, '\t');
    open_file(tabs + "\n\tx\n");
    view_page(stream, 3, 1);
    EXPECT_EQ(slot(0), std::string(1020, ' '));
    EXPECT_EQ(slot(1), "");
    EXPECT_EQ(slot(2), "    x");
}

TEST(ExpandTabs, SpacesReachTheNextStop) {
    struct Case {
        const char* text;
        int16_t width;
        const char* expanded;
    };
    const Case cases[] = {
        {"a\tb", 4, "a   b"},
        {"\tx", 4, "    x"},
        {"abcd\tx", 4, "abcd    x"},
        {"abc\tx", 4, "abc x"},
        {"ab\t\tc", 4, "ab      c"},
        {"\t\t", 4, "        "},
        {"no tabs", 4, "no tabs"},
        {"", 4, ""},
        {"a\tb", 8, "a       b"},
        {"a\tb", 1, "a b"},
        // Without a tab stop there is nothing to expand to.
        {"a\tb", 0, "a\tb"},
    };
    for (const Case& c : cases) {
        char buffer[64] = {};
        strcpy(buffer, c.text);
        expand_tabs(buffer, c.width);
        EXPECT_STREQ(buffer, c.expanded) << '"' << c.text << "\" width " << c.width;
    }
}

// Where a piece-by-piece reading starts each line, as index records: after each LF, after 255 bytes
// without one, up to the end of the file or to a piece that begins with Ctrl-Z.
std::vector<int32_t> piece_starts(const std::string& text) {
    std::vector<int32_t> starts = {0, 0};
    for (size_t at = 0; at < text.size() && text[at] != '\x1A';) {
        const size_t lf = text.find('\n', at);
        at = std::min({at + 255, lf == std::string::npos ? text.size() : lf + 1, text.size()});
        starts.push_back(static_cast<int32_t>(at));
    }
    return starts;
}

// Numbered lines beyond what 16-bit line numbers reach.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; i++)
        text += std::to_string(i) + "\n";
    return text;
}

TEST_F(LineIndex, FileLongerThan65534LinesEndsThere) {
    const std::string text = numbered_lines(65540);
    open_file(text);
    EXPECT_EQ(view_line(stream, 65535, -1), 1);
    EXPECT_EQ(view_end_line, 65535);
    std::vector<int32_t> expected = piece_starts(text);
    expected.resize(65536);
    EXPECT_EQ(records(), expected);
    // The file ends at line 65535's start as far as the viewer is concerned.
    EXPECT_EQ(ftell(stream), expected[65535]);
    rewind(stream);
    view_page(stream, 5, 65533);
    EXPECT_EQ(ftell(stream), expected[65535]);
    EXPECT_EQ(slot(0), "65533");
    EXPECT_EQ(slot(1), "65534");
    // No wrap-around to lines 0 and 1.
    for (int i = 2; i < 5; i++)
        EXPECT_EQ(slot(i), std::nullopt) << i;
    EXPECT_EQ(view_line(stream, 65535, 0), 1);
    EXPECT_EQ(slot(0), std::nullopt);
}

// The file is read in blocks of up to 64 KiB while the index grows: lines and 255-byte pieces that straddle
// the blocks' edges, a line longer than a block, and a Ctrl-Z that begins a piece at an edge, are found
// where a piece-by-piece reading finds them, in one jump to the end or in many small steps.
TEST_F(LineIndex, LinesAcrossReadBlocksStartWhereAPieceByPieceReadingFindsThem) {
    std::string mixed;
    for (int i = 0; mixed.size() < 300000; ++i)
        mixed += std::string(static_cast<size_t>(i * 37 % 700), static_cast<char>('a' + i % 26)) +
                 (i % 3 ? "\n" : "\r\n");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"lines of 0 to 699 bytes", mixed},
        {"a line of 150,000 bytes, then a last line of 300 bytes without LF",
         std::string(150000, 'x') + "\nend\n" + std::string(300, 'y')},
        // 257 pieces of 255 bytes fill the first block but its last byte.
        {"Ctrl-Z beginning the last byte of a block", std::string(65535, 'a') + "\x1A" + "hidden\n"},
        {"Ctrl-Z beginning the next block", std::string(65535, 'c') + "\n\x1A" + "hidden\n"},
        {"Ctrl-Z beginning a piece of a long line", std::string(70000, 'd') + "\x1A" + "x\n"},
        {"Ctrl-Z inside a line at a block's edge", std::string(65535, 'e') + "\n" + "f\x1A" + "g\n"},
    };
    for (const auto& c : cases) {
        const std::vector<int32_t> expected = piece_starts(c.text);
        const auto lines = static_cast<uint16_t>(expected.size() - 2);
        for (const uint16_t step : {uint16_t{0}, uint16_t{97}}) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
            open_file(c.text);
            for (uint16_t n = 1; step != 0 && n < lines; n = static_cast<uint16_t>(n + step))
                ASSERT_EQ(view_line(stream, n, -1), 0) << n;
            EXPECT_EQ(view_line(stream, 65000, 0), 1);
            EXPECT_EQ(view_end_line, lines + 1);
            EXPECT_EQ(records(), expected);
            close_file();
        }
    }
}

// A pass reads 4 KiB first, then 8 KiB, 16 KiB and so on: a Ctrl-Z or an LF at any byte near the ends of
// the first blocks (4080 and 12272 for one long line, whose pieces the blocks begin with) is found where a
// piece-by-piece reading finds it.
TEST_F(LineIndex, LinesAroundTheFirstBlocksEndsStartWhereAPieceByPieceReadingFindsThem) {
    for (const size_t window : {size_t{4030}, size_t{12220}}) {
        for (size_t at = window; at < window + 100; ++at) {
            const std::string texts[] = {
                std::string(at, 'a') + "\x1A" + "hidden\n",
                std::string(at, 'b') + "\nc\n",
                std::string(at % 97, 'd') + "\n" + std::string(at - at % 97 - 1, 'e') + "\n\x1A" + "hidden\n",
            };
            for (const std::string& text : texts) {
                SCOPED_TRACE("at " + std::to_string(at) + ": " + text.substr(0, 1));
                open_file(text);
                const std::vector<int32_t> expected = piece_starts(text);
                EXPECT_EQ(view_line(stream, 65000, 0), 1);
                EXPECT_EQ(view_end_line, expected.size() - 1);
                EXPECT_EQ(records(), expected);
                close_file();
            }
        }
    }
}

TEST_F(LineIndex, PageNearTheLastLineNumberNeverWrapsAround) {
    open_file("a\nb\n");
    view_page(stream, 4, 65534);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(slot(i), std::nullopt) << i;
    view_page(stream, 2, 1);
    EXPECT_EQ(slot(0), "a");
}

TEST_F(LineIndex, IndexFileThatCannotBeWrittenShowsBlankRows) {
    open_file("a\nb\nc\n");
    fclose(view_index_file);
    view_index_file = fopen("/dev/full", "w+b");
    ASSERT_NE(view_index_file, nullptr);
    view_page(stream, 3, 1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(slot(i), std::nullopt) << i;
    EXPECT_EQ(view_indexed, 0);
    EXPECT_EQ(view_end_line, 0);
}

TEST_F(LineIndex, IndexFileThatFillsUpNeverShowsAWrongLine) {
    open_file("l1\nl2\nl3\nl4\nl5\nl6\n");
    fclose(view_index_file);
    // Room for records 0 to 2 only.
    char memory[12];
    view_index_file = fmemopen(memory, sizeof memory, "w+b");
    ASSERT_NE(view_index_file, nullptr);
    view_page(stream, 5, 1);
    EXPECT_EQ(slot(0), "l1");
    EXPECT_EQ(slot(1), "l2");
    for (int i = 2; i < 5; i++)
        EXPECT_EQ(slot(i), std::nullopt) << i;
    EXPECT_EQ(view_indexed, 2);
    EXPECT_EQ(view_end_line, 0);
    // Lines already indexed still load.
    view_page(stream, 2, 1);
    EXPECT_EQ(slot(0), "l1");
    EXPECT_EQ(slot(1), "l2");
    fclose(view_index_file);
    view_index_file = nullptr;
}

TEST_F(LineIndex, JumpThatFillsTheIndexFileKeepsTheRecordsThatFit) {
    std::string text;
    for (int i = 1; i <= 3000; i++)
        text += "l" + std::to_string(i) + "\n";
    open_file(text);
    fclose(view_index_file);
    // Room for records 0 to 1500: the jump's records go out in blocks, and the block that fails is
    // written record by record until the disk is full.
    std::vector<char> memory(1501 * 4);
    view_index_file = fmemopen(memory.data(), memory.size(), "w+b");
    ASSERT_NE(view_index_file, nullptr);
    EXPECT_EQ(view_line(stream, 2500, 0), 1);
    EXPECT_EQ(slot(0), std::nullopt);
    EXPECT_EQ(view_indexed, 1500);
    EXPECT_EQ(view_end_line, 0);
    EXPECT_EQ(line(1500), "l1500");
    EXPECT_EQ(line(1501), std::nullopt);
    EXPECT_EQ(line(1), "l1");
    // Nor does the end of the file count when its record cannot be written.
    EXPECT_EQ(view_line(stream, 65535, -1), 1);
    EXPECT_EQ(view_end_line, 0);
    fclose(view_index_file);
    view_index_file = nullptr;
}

}  // namespace
