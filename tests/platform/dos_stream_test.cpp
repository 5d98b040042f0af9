// DOS streams: text-mode translation, the switch between text and binary mode, positions, temporary files
// (in memory, or in $TMPDIR where the kernel has no memory files).
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc.h"

namespace {

namespace fs = std::filesystem;

class DosStream : public testing::Test {
  protected:
    // The process id in the name keeps test processes that run at once from sharing a file.
    fs::path path = fs::path(testing::TempDir()) / ("dos_stream_" + std::to_string(getpid()));

    void TearDown() override { fs::remove(path); }

    // Written in binary so that the CR LF pairs reach the file exactly as given.
    void store(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    // EXPECT rather than ASSERT lets the test go on and returns null on failure.
    FILE* open(const char* mode) {
        FILE* stream = pc::dos_fopen(path.c_str(), mode);
        EXPECT_NE(stream, nullptr);
        return stream;
    }
};

// fgetc returns an int, so a stored 0xFF is not taken for EOF.
std::string read_by_bytes(FILE* stream) {
    std::string bytes;
    for (int byte = fgetc(stream); byte != EOF; byte = fgetc(stream))
        bytes += static_cast<char>(byte);
    return bytes;
}

// One fread of up to 1000 bytes, more than any stored file here, trimmed to the count it returned.
std::string read_by_block(FILE* stream) {
    std::string bytes(1000, '\0');
    bytes.resize(fread(bytes.data(), 1, bytes.size(), stream));
    return bytes;
}

// With a 4-byte buffer fgets gives at most three bytes a call, so a line such as "ab\n" arrives in
// two pieces that are joined.
std::string read_by_lines(FILE* stream) {
    std::string bytes;
    char line[4];  // short, so that lines also arrive in pieces
    while (fgets(line, sizeof line, stream) != nullptr)
        bytes += line;
    return bytes;
}

struct TranslationCase {
    const char* name;
    std::string stored;
    const char* mode;
    std::string read;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const TranslationCase& c, std::ostream* out) {
    *out << c.name;
}

class Translation : public DosStream, public testing::WithParamInterface<TranslationCase> {};

TEST_P(Translation, ReadsTheSameByteByByteInBlocksAndByLines) {
    const TranslationCase& c = GetParam();
    store(c.stored);
    // Each reader gets a fresh stream, so all three start at offset 0 and must give the same
    // bytes.
    for (auto reader : {read_by_bytes, read_by_block, read_by_lines}) {
        FILE* stream = open(c.mode);
        EXPECT_EQ(reader(stream), c.read);
        fclose(stream);
    }
}

// Only a CR directly before an LF is dropped: "a\r\r\nb" keeps the first CR, LF CR stays as it is,
// a lone CR or LF passes, and 0x1A and 0xFF do not end or change the text.
INSTANTIATE_TEST_SUITE_P(Modes, Translation,
                         testing::Values(TranslationCase{"TextCrLf", "ab\r\ncd\r\n", "r", "ab\ncd\n"},
                                         TranslationCase{"TextExplicit", "ab\r\ncd\r\n", "rt", "ab\ncd\n"},
                                         TranslationCase{"BinaryCrLf", "ab\r\ncd\r\n", "rb", "ab\r\ncd\r\n"},
                                         TranslationCase{"TextLoneCr", "a\rb\r", "r", "a\rb\r"},
                                         TranslationCase{"TextLoneLf", "a\nb\n", "r", "a\nb\n"},
                                         TranslationCase{"TextCrCrLf", "a\r\r\nb", "r", "a\r\nb"},
                                         TranslationCase{"TextLfCr", "a\n\rb\r\n\r", "r", "a\n\rb\n\r"},
                                         TranslationCase{"TextOtherBytes", "\x01\x1A\xFF\r\n", "r",
                                                         "\x01\x1A\xFF\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DosStream, PositionsAreOffsetsOfTheStoredFileInTextMode) {
    store("ab\r\ncd\r\nef");
    FILE* stream = open("r");
    char line[16];
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "ab\n");
    // Three bytes were read ("ab\n"), but the position counts the CR LF as the two bytes stored.
    EXPECT_EQ(ftell(stream), 4);
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    const long after_second = ftell(stream);
    EXPECT_EQ(after_second, 8);
    EXPECT_EQ(fseek(stream, 4, SEEK_SET), 0);
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "cd\n");
    // Offset 3 lies between the CR and the LF, so the next read gives the LF alone.
    EXPECT_EQ(fseek(stream, 3, SEEK_SET), 0) << "into the middle of a CR LF";
    EXPECT_EQ(fgetc(stream), '\n');
    // Two bytes back from the end of the 10-byte file is offset 8, "ef".
    EXPECT_EQ(fseek(stream, -2, SEEK_END), 0);
    EXPECT_EQ(read_by_block(stream), "ef");
    rewind(stream);
    EXPECT_EQ(read_by_bytes(stream), "ab\ncd\nef");
    // Eight bytes were read, but the position is the stored size of 10.
    EXPECT_EQ(ftell(stream), 10);
    fclose(stream);
}

// Reads are buffered: the position told after every byte is still the stored file's, however much of it
// the stream has read ahead, and a seek there reads on from it.
TEST_F(DosStream, EveryPositionToldWhileReadingIsTheStoredOffset) {
    // The file is 15 bytes; in text mode each CR LF reads as one LF and moves the position by 2 (3
    // to 5, 8 to 10, 13 to 15), while the lone CRs count 1.
    const std::string stored = "abc\r\nde\r\r\nf\rg\r\n";
    store(stored);
    struct ModeCase {
        const char* mode;
        std::vector<long> offsets;  // after each byte read
    };
    const ModeCase cases[] = {
        {"r", {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15}},
        {"rb", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        FILE* stream = open(c.mode);
        std::string read;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            read += static_cast<char>(fgetc(stream));
            EXPECT_EQ(ftell(stream), c.offsets[i]) << "after byte " << i;
        }
        EXPECT_EQ(fgetc(stream), EOF);
        // Each told offset but the last, which is the end, is sought, and the rest of what was
        // first read must follow from there.
        for (size_t i = 0; i + 1 < c.offsets.size(); ++i) {
            ASSERT_EQ(fseek(stream, c.offsets[i], SEEK_SET), 0);
            EXPECT_EQ(read_by_block(stream), read.substr(i + 1)) << "from offset " << c.offsets[i];
        }
        fclose(stream);
    }
}

TEST_F(DosStream, SwitchingModeTakesEffectForTheReadsAfterIt) {
    store("a\r\nb\r\nc\r\n");
    FILE* stream = open("r");
    EXPECT_EQ(fgetc(stream), 'a');
    EXPECT_EQ(fgetc(stream), '\n');
    // dos_setmode returns the mode the stream had; after 'a' and the LF of the first CR LF the
    // position is 3.
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_BINARY), pc::DOS_TEXT);
    EXPECT_EQ(ftell(stream), 3);
    EXPECT_EQ(fgetc(stream), 'b');
    EXPECT_EQ(fgetc(stream), '\r');
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_TEXT), pc::DOS_BINARY);
    // The LF of the second pair was not read before switching back to text, so it comes alone, and
    // the final CR LF reads as LF.
    EXPECT_EQ(read_by_bytes(stream), "\nc\n");
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_TEXT), pc::DOS_TEXT);
    // An unknown mode gives -1, and the next call shows the stream still in text mode.
    EXPECT_EQ(pc::dos_setmode(stream, 0x1234), -1) << "not a mode";
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_BINARY), pc::DOS_TEXT) << "an invalid mode changed it";
    fclose(stream);
}

// The viewer's way: a stream it is handed goes binary for the viewing, from where the caller left it.
TEST_F(DosStream, SwitchToBinaryAfterLineReadsInTextMode) {
    store("one\r\ntwo\r\n");
    FILE* stream = open("r");
    char line[16];
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    // The position is 5 after "one\r\n", so binary reads give the second line with its CR.
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_BINARY), pc::DOS_TEXT);
    EXPECT_EQ(read_by_lines(stream), "two\r\n");
    fclose(stream);
}

// A stream from fopen reports binary whatever is asked and keeps its bytes untranslated.
TEST_F(DosStream, OtherStreamsAnswerBinaryAndStayAsTheyAre) {
    store("x\r\n");
    FILE* plain = fopen(path.c_str(), "r");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(pc::dos_setmode(plain, pc::DOS_TEXT), pc::DOS_BINARY);
    EXPECT_EQ(pc::dos_setmode(plain, pc::DOS_TEXT), pc::DOS_BINARY);
    EXPECT_EQ(read_by_bytes(plain), "x\r\n");
    fclose(plain);
}

TEST_F(DosStream, MissingFileGivesNull) {
    EXPECT_EQ(pc::dos_fopen((path.string() + ".missing").c_str(), "r"), nullptr);
    // dos_fopen leaves errno as set by the failed open.
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(DosStream, ManyStreamsOpenAndCloseWithoutLosingTheirModes) {
    store("a\r\n");
    FILE* text = open("r");
    FILE* binary = open("rb");
    // Two hundred streams opened and closed in between must not change the modes of the two still
    // open.
    for (int i = 0; i < 200; ++i)
        fclose(open("r"));
    EXPECT_EQ(read_by_bytes(text), "a\n");
    EXPECT_EQ(read_by_bytes(binary), "a\r\n");
    EXPECT_EQ(pc::dos_setmode(binary, pc::DOS_BINARY), pc::DOS_BINARY);
    fclose(text);
    fclose(binary);
}

// A block from an offset, as a seek there and a block read give it, with the stream's position and the
// bytes it has read ahead left as they were: a dos_fopen stream in each mode, and a stream of the C library.
TEST_F(DosStream, ReadAtGivesTheBytesFromAnOffsetAndKeepsThePosition) {
    store("ab\r\ncd\r\nef");
    struct Case {
        const char* mode;
        bool dos;
        long offset;
        size_t size;
        std::string read;
    };
    // Offsets at the end (10), past it (50) or negative give no bytes; in text mode offset 4 gives
    // "cd\n", translated.
    const Case cases[] = {
        {"rb", true, 0, 100, "ab\r\ncd\r\nef"},
        {"rb", true, 3, 3, "\ncd"},
        {"rb", true, 8, 100, "ef"},
        {"rb", true, 10, 5, ""},
        {"rb", true, 50, 5, ""},
        {"rb", true, -1, 5, ""},
        {"r", true, 0, 100, "ab\ncd\nef"},
        {"r", true, 4, 3, "cd\n"},
        {"rb", false, 3, 3, "\ncd"},
        {"rb", false, 8, 100, "ef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dos ? "dos_fopen " : "fopen ") + c.mode + " at " +
                     std::to_string(c.offset));
        FILE* stream = c.dos ? open(c.mode) : fopen(path.c_str(), c.mode);
        ASSERT_NE(stream, nullptr);
        // Reading 'a' first makes the stream read ahead and stand at 1, so the checks after the
        // call show that dos_read_at left both alone.
        ASSERT_EQ(fgetc(stream), 'a');
        std::string bytes(c.size, '\0');
        bytes.resize(pc::dos_read_at(stream, c.offset, bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, c.read);
        EXPECT_EQ(ftell(stream), 1);
        EXPECT_EQ(fgetc(stream), 'b');
        fclose(stream);
    }
}

// A binary block comes from the file as it is now, although the stream has read ahead, and includes what
// the program wrote and its stream still holds.
TEST_F(DosStream, ReadAtSeesChangesAndWritesNotYetFlushed) {
    store("old text");
    FILE* stream = open("rb");
    ASSERT_EQ(fgetc(stream), 'o');
    // The file is rewritten after the stream has buffered the old bytes; offset 4 of the new
    // content is "text, longer".
    store("new text, longer");
    char bytes[32];
    EXPECT_EQ(std::string(bytes, pc::dos_read_at(stream, 4, bytes, sizeof bytes)), "text, longer");
    fclose(stream);

    // "w+b" empties the file, and the fputs stays in the stream's buffer, unflushed, when
    // dos_read_at reads.
    FILE* written = open("w+b");
    ASSERT_GE(fputs("written", written), 0);
    EXPECT_EQ(std::string(bytes, pc::dos_read_at(written, 0, bytes, sizeof bytes)), "written");
    EXPECT_EQ(ftell(written), 7);
    fclose(written);
}

// Reads the /proc link of the stream's descriptor, the path of the file behind it.
std::string fd_target(FILE* stream) {
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fileno(stream))).string();
}

// The name a file had, if it still has one: "(deleted)" marks a file without a name.
std::string stored_name(const std::string& fd_target) {
    const std::string deleted = " (deleted)";
    return fd_target.ends_with(deleted) ? fd_target.substr(0, fd_target.size() - deleted.size()) : fd_target;
}

TEST(DosTmpfile, ReadsBackWhatWasWrittenAndHasNoName) {
    // The three int32 values are written, offset 4 is the second, 17, and read back.
    FILE* file = pc::dos_tmpfile();
    ASSERT_NE(file, nullptr);
    const int32_t offsets[] = {0, 17, 123456};
    ASSERT_EQ(fwrite(offsets, sizeof offsets[0], 3, file), 3u);
    EXPECT_EQ(fseek(file, 4, SEEK_SET), 0);
    int32_t back = 0;
    ASSERT_EQ(fread(&back, sizeof back, 1, file), 1u);
    EXPECT_EQ(back, 17);
    const std::string target = fd_target(file);
    // A link that ends with " (deleted)" names a file no longer in any directory, and without that
    // mark the path must not exist.
    EXPECT_TRUE(target.ends_with(" (deleted)")) << target;
    EXPECT_FALSE(fs::exists(stored_name(target))) << target;
    fclose(file);
}

TEST(DosTmpfile, AKilledProcessLeavesNothingBehind) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child makes its file, flushes a write, sends the link target through the pipe and kills
    // itself with SIGKILL so that no cleanup of its own runs; exit 1 or 2 means it failed before
    // that.
    if (child == 0) {
        FILE* file = pc::dos_tmpfile();
        if (file == nullptr || fputs("index", file) < 0 || fflush(file) != 0) _exit(1);
        const std::string target = fd_target(file);
        if (write(channel[1], target.data(), target.size()) != static_cast<ssize_t>(target.size())) _exit(1);
        kill(getpid(), SIGKILL);
        _exit(2);
    }
    // Closing the parent's write end lets read see end of file if the child dies before writing,
    // instead of blocking.
    close(channel[1]);
    char target[4096];
    const ssize_t length = read(channel[0], target, sizeof target);
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only a child that reached the kill ends by a signal; an exit code means it never made its
    // file.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not make its file";
    ASSERT_GT(length, 0);
    const std::string name = stored_name(std::string(target, static_cast<size_t>(length)));
    EXPECT_FALSE(fs::exists(name)) << name;
}

// From now on memfd_create fails in this process as on a kernel without it (ENOSYS).
bool refuse_memory_files() {
    // Loads the system call number and returns ENOSYS for memfd_create, allowing every other call.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    // PR_SET_NO_NEW_PRIVS must be set before an unprivileged process may install a seccomp filter,
    // which then lasts for the rest of the process.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Where the kernel makes no memory file, the temporary file lies in $TMPDIR without a name, and with no
// directory to hold it there is none. Checked in a child, which alone loses memfd_create.
TEST(DosTmpfile, WithoutMemoryFilesOneInTmpdirServes) {
    const fs::path dir = fs::path(testing::TempDir()) / ("dos_tmpdir_" + std::to_string(getpid()));
    fs::create_directory(dir);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!refuse_memory_files()) _exit(10);
        setenv("TMPDIR", dir.c_str(), 1);
        FILE* file = pc::dos_tmpfile();
        if (file == nullptr) _exit(11);
        // The file must lie in the directory yet leave it empty, so it has no name there.
        if (!fd_target(file).starts_with(dir.string() + "/") || !fs::is_empty(dir)) _exit(12);
        const int32_t offsets[] = {0, 17};
        int32_t back = 0;
        if (fwrite(offsets, sizeof offsets[0], 2, file) != 2 || fseek(file, 4, SEEK_SET) != 0 ||
            fread(&back, sizeof back, 1, file) != 1 || back != 17)
            _exit(13);
        fclose(file);
        // A TMPDIR that does not exist must make dos_tmpfile return null.
        setenv("TMPDIR", (dir / "missing").c_str(), 1);
        _exit(pc::dos_tmpfile() == nullptr ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit 10 means the filter could not be installed, so the test is skipped rather than failed.
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "no seccomp filter can be installed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: no file, 12: not in TMPDIR or named, 13: not read back, "
                                         "14: a file without a directory";
    // Nothing from the child's temporary file may be left in the directory.
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

}  // namespace
