// qorshot run as a command: pictures at the program's pauses, at its end, and the faults it reports.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../viewer/scratch_dir.h"
#include "svg_reader.h"

namespace {

using svg_reader::at;

const std::string DATA = QORWIN_SOURCE_DIR "/data";

// Wraps a word in single quotes for the POSIX shell, replacing each ' with '\'' to close the
// quote, add an escaped quote and reopen it: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string q = "'";
    for (char c : word)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Qorshot : public ::testing::Test {
  protected:
    ScratchDir out;
    std::string errors;

    // Runs qorshot with these arguments, writing into `out`; its exit code.
    int run(const std::vector<std::string>& arguments) {
        // The fixture's own -o comes first, so a later -o among the arguments takes its place, as
        // the unwritable_picture case relies on.
        std::string command = quoted(QORSHOT) + " -o " + quoted(out.path.string());
        for (const std::string& a : arguments)
            command += " " + quoted(a);
        const std::filesystem::path error_file = out.path / "stderr.txt";
        // Standard output is dropped and standard error goes to a file in the scratch folder. That
        // file is read into errors and removed, so written() lists only what qorshot wrote.
        const int status = std::system((command + " >/dev/null 2>" + quoted(error_file.string())).c_str());
        errors = read_text(error_file);
        std::filesystem::remove(error_file);
        // A run that does not exit normally, such as one ended by a signal, reports -1, which no
        // case expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> written() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out.path))
            names.push_back(entry.path().filename().string());
        // Sorted so the list compares with a fixed vector whatever order the directory gives.
        std::sort(names.begin(), names.end());
        return names;
    }

    svg_reader::Picture picture(const std::string& name) const {
        return svg_reader::read_picture(read_text(out.path / (name + ".svg")));
    }
};

// The menu draws its cursor cell while it waits for a key: the picture shows it.
TEST_F(Qorshot, MenuPictureShowsTheCursorCell) {
    // No key comes before the picture, so it shows the menu as helpview first waits for input.
    ASSERT_EQ(run({"-C", DATA, "-e", "<snap menu>", "helpview"}), 0) << errors;
    const svg_reader::Picture p = picture("menu");
    EXPECT_EQ(svg_reader::row_text(p, 2).substr(6, 12), "About qorwin");
    EXPECT_EQ(at(p, 2, 6).foreground, "#AA00AA");
    EXPECT_EQ(at(p, 2, 6).background, "#000000");
    EXPECT_EQ(at(p, 2, 20).background, "#000000");  // the whole cell of 15
    EXPECT_EQ(at(p, 2, 22).glyph, "A");             // the next cell, "Attributes", as the menu shows it
    EXPECT_EQ(at(p, 2, 22).foreground, "#000000");
    EXPECT_EQ(at(p, 2, 22).background, "#AA00AA");
}

TEST_F(Qorshot, PicturesFollowTheKeys) {
    ASSERT_EQ(run({"-C", DATA, "-e", "<PgDn><snap second><Down><Enter><snap topic>", "helpview"}), 0)
        << errors;
    // After PgDn the list shows mouse_releases at column 6 of row 2. Down and Enter then open a
    // topic naming win_open on row 0 and waiting for a key on row 24.
    EXPECT_EQ(svg_reader::row_text(picture("second"), 2).substr(6, 14), "mouse_releases");
    const svg_reader::Picture topic = picture("topic");
    EXPECT_NE(svg_reader::row_text(topic, 0).find("win_open"), std::string::npos);
    EXPECT_NE(svg_reader::row_text(topic, 24).find("Press any key to continue"), std::string::npos);
}

TEST_F(Qorshot, PictureAtTheProgramsEnd) {
    // Twelve pauses, F10 leaves the documentation, and windemo ends on its background.
    ASSERT_EQ(run({"-C", DATA, "-e", "xxxxxxxxxxxx<F10><snap end>", "windemo"}), 0) << errors;
    const svg_reader::Picture p = picture("end");
    // Row 0 is blank across all 80 columns, and rows 1 to 24 each start with the same 53-character
    // sentence, its trailing space included.
    EXPECT_EQ(svg_reader::row_text(p, 0), std::string(80, ' '));
    for (int row = 1; row < 25; ++row)
        EXPECT_EQ(svg_reader::row_text(p, row).substr(0, 53),
                  "The quick brown fox jumped over the lazy dog's back. ")
            << row;
}

TEST_F(Qorshot, PictureOfAFailingProgramsMessage) {
    ScratchDir empty;
    // qorshot still exits 0 here: the picture records the program's own failure message on row 0.
    ASSERT_EQ(run({"-C", empty.path.string(), "-e", "<snap missing>", "helpview"}), 0) << errors;
    EXPECT_EQ(svg_reader::row_text(picture("missing"), 0).substr(0, 20), "Help file not found.");
}

struct AdapterCase {
    const char* name;
    std::vector<std::string> flags;
    const char *frame_background, *text_foreground;
};

void PrintTo(const AdapterCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a parameter to the fixture: extra flags placed before the rest of the arguments, -m for the
// monochrome case.
class QorshotAdapter : public Qorshot, public ::testing::WithParamInterface<AdapterCase> {};

// windemo's instruction window: frame 40h and blinking text CAh in colour, 70h and 8Fh in monochrome.
TEST_P(QorshotAdapter, ProgramSeesTheAdapterAndThePictureItsColours) {
    const AdapterCase& c = GetParam();
    std::vector<std::string> arguments = c.flags;
    arguments.insert(arguments.end(), {"-C", DATA, "-e", "<snap first>", "windemo"});
    ASSERT_EQ(run(arguments), 0) << errors;
    const svg_reader::Picture p = picture("first");
    // Cell (20, 40) lies in the window frame and cell (21, 46) holds the P of the blinking text;
    // each case names the colours the picture must use there.
    EXPECT_EQ(at(p, 20, 40).background, std::string(c.frame_background));
    EXPECT_EQ(at(p, 21, 46).glyph, "P");
    EXPECT_EQ(at(p, 21, 46).foreground, std::string(c.text_foreground));
    EXPECT_TRUE(at(p, 21, 46).blink);
}

INSTANTIATE_TEST_SUITE_P(Adapters, QorshotAdapter,
                         ::testing::Values(AdapterCase{"colour", {}, "#AA0000", "#55FF55"},
                                           AdapterCase{"monochrome", {"-m"}, "#AAAAAA", "#FFFFFF"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Arguments, expected exit code, the sorted file names left in the folder, and a prefix of what
// qorshot writes to standard error.
struct FaultCase {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    std::vector<std::string> written;
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Exit 1 means the program ended before a picture; the pictures taken before that are kept, here
// menu.svg, and helpview used only one of the two codes of qx. Exit 2 covers faults in arguments,
// script, files and folders, and nothing is written.
const FaultCase fault_cases[] = {
    {"program_ends_before_a_picture",
     {"-C", DATA, "-e", "<snap menu>qx<snap never>", "helpview"},
     1,
     {"menu.svg"},
     "qorshot: helpview ended with exit code 0 after 1 of 2 key codes, before <snap never>"},
    {"fault_in_the_script",
     {"-e", "x<Nope>", "windemo"},
     2,
     {},
     "qorshot: key script, line 1: unknown key <Nope>"},
    {"no_script", {"windemo"}, 2, {}, "qorshot: no key script"},
    {"no_program", {"-e", "x"}, 2, {}, "qorshot: no program"},
    {"unknown_program", {"-e", "x", "edit"}, 2, {}, "qorshot: unknown program edit"},
    {"missing_script_file",
     {"-f", "/nonexistent/keys", "windemo"},
     2,
     {},
     "qorshot: cannot read /nonexistent/keys"},
    {"unwritable_picture",
     {"-o", "/nonexistent/folder", "-C", DATA, "-e", "<snap menu>", "helpview"},
     2,
     {},
     "qorshot: cannot write /nonexistent/folder/menu.svg"},
    {"missing_folder",
     {"-C", "/nonexistent", "-e", "x", "windemo"},
     2,
     {},
     "qorshot: cannot enter /nonexistent"},
};

class QorshotFault : public Qorshot, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(QorshotFault, IsReportedWithItsExitCode) {
    const FaultCase& c = GetParam();
    EXPECT_EQ(run(c.arguments), c.exit_code);
    // As in the script tests, the message only has to begin standard error.
    EXPECT_EQ(errors.rfind(c.message, 0), 0u) << errors;
    EXPECT_EQ(written(), c.written);
}

INSTANTIATE_TEST_SUITE_P(Faults, QorshotFault, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
