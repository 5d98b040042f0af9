// qorshot: runs windemo or helpview on the headless PC with a key script and writes pictures of its screen
// as SVG.
#include <getopt.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "helpview.h"
#include "key_script.h"
#include "pc.h"
#include "screen_svg.h"
#include "windemo.h"

namespace {

constexpr const char* USAGE =
    "usage: qorshot [-m] [-C DIR] [-o DIR] (-e SCRIPT | -f FILE) PROGRAM [ARGUMENT...]\n"
    "Runs PROGRAM (windemo or helpview) with the key script and writes the pictures the script names.\n"
    "  -m         a monochrome adapter (video mode 7); without it a colour one (mode 3)\n"
    "  -C DIR     run the program in DIR, where it finds its data file\n"
    "  -o DIR     write the pictures into DIR (default: the current directory)\n"
    "  -e SCRIPT  the key script itself\n"
    "  -f FILE    the key script from FILE\n"
    "Script: printable characters are typed as they are; <Enter> <Esc> <Up> <PgDn> <F10> ... name keys;\n"
    "<snap NAME> writes NAME.svg of the screen when the program next reads a key (or when it ends);\n"
    "line breaks are ignored and lines starting with # are comments.\n"
    "Exit: 0 when every picture was written, 1 when the program ended before one, 2 on a fault in the\n"
    "command line or the script, or when a picture cannot be written.\n";

constexpr int FAULT = 2;
constexpr int PICTURE_MISSED = 1;

struct Program {
    const char* name;
    int (*main)(int, char**);
};
constexpr Program PROGRAMS[] = {{"windemo", windemo_main}, {"helpview", helpview_main}};

struct Options {
    bool monochrome = false;
    std::filesystem::path folder = ".", output = ".";
    std::string script;
    const Program* program = nullptr;
    std::vector<std::string> arguments;  // the program's name first
};

// Once the program has run, it was stopped where it stood, its windows and files open, or ended through its
// own exit: what it holds goes with the process, as on DOS, without running the exit handlers (a leak
// checker among them, which would count the stopped program's windows).
[[noreturn]] void end_process(int code) {
    std::cout.flush();
    std::_Exit(code);
}

// Thrown from the key-read hook once the script is used up, to stop the program where it stands.
struct ScriptEnd {};

[[noreturn]] void usage_fault(const std::string& message) {
    std::cerr << "qorshot: " << message << "\n" << USAGE;
    std::exit(FAULT);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) usage_fault("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Options parse_options(int argc, char** argv) {
    Options o;
    bool have_script = false;
    // '+': the options end at the program's name; what follows is the program's own.
    for (int opt; (opt = getopt(argc, argv, "+mC:o:e:f:h")) != -1;) {
        switch (opt) {
            case 'm':
                o.monochrome = true;
                break;
            case 'C':
                o.folder = optarg;
                break;
            case 'o':
                o.output = optarg;
                break;
            case 'e':
                o.script = optarg;
                have_script = true;
                break;
            case 'f':
                o.script = read_file(optarg);
                have_script = true;
                break;
            case 'h':
                std::cout << USAGE;
                std::exit(0);
            default:
                usage_fault("unknown option");
        }
    }
    if (!have_script) usage_fault("no key script");
    if (optind >= argc) usage_fault("no program");
    for (const Program& p : PROGRAMS)
        if (argv[optind] == std::string(p.name)) o.program = &p;
    if (!o.program) usage_fault(std::string("unknown program ") + argv[optind]);
    o.arguments.assign(argv + optind, argv + argc);
    return o;
}

shot::Screen capture_screen() {
    shot::Screen screen;
    for (int row = 0; row < shot::ROWS; ++row)
        for (int col = 0; col < shot::COLUMNS; ++col)
            screen[static_cast<size_t>(row * shot::COLUMNS + col)] = pc::cell(row, col);
    return screen;
}

// Runs the program; its exit code, or none when the script ran out first.
std::optional<int> run_program(const Options& o) {
    std::vector<std::string> words = o.arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    try {
        return o.program->main(static_cast<int>(words.size()), argv.data());
    } catch (const pc::ProgramExit& exit) {
        return exit.code;
    } catch (const ScriptEnd&) {
        return std::nullopt;
    }
}

// A pass of a program's key-polling loop that finds no key: the test for a key hands the first of two
// pointer events to the mouse driver and still sees the second ahead of any key. With no mouse driver on
// the machine the events change nothing else.
void idle_pass() {
    pc::mouse_event(0, 0, 0);
    pc::mouse_event(0, 0, 0);
}

// The pictures from `next` on that are due once `taken` keys have been taken end at the index returned.
size_t due_snaps_end(const shot::KeyScript& script, size_t next, size_t taken) {
    while (next < script.snaps.size() && script.snaps[next].keys_before == taken)
        ++next;
    return next;
}

// The script's keys, with an idle pass where a picture is due, so that a program that polls draws what it
// draws while it waits (the menu's cursor cell, for one) before the picture is taken.
void queue_input(const shot::KeyScript& script) {
    size_t next_snap = 0;
    for (size_t taken = 0; taken <= script.keys.size(); ++taken) {
        const size_t due_end = due_snaps_end(script, next_snap, taken);
        if (due_end != next_snap) idle_pass();
        next_snap = due_end;
        if (taken < script.keys.size()) pc::key(script.keys[taken]);
    }
    // One key more than the script holds, so that a program that tests for a key before reading one gets
    // as far as the read, where the hook stops it.
    pc::key(' ');
}

int run(const Options& o, const shot::KeyScript& script) {
    const std::filesystem::path output = std::filesystem::absolute(o.output);
    const shot::Adapter adapter = o.monochrome ? shot::Adapter::monochrome : shot::Adapter::colour;

    size_t taken = 0, next_snap = 0;
    // The pictures due after `taken` keys.
    const auto write_due_snaps = [&] {
        for (const size_t due_end = due_snaps_end(script, next_snap, taken); next_snap < due_end;
             ++next_snap) {
            const std::filesystem::path path = output / (script.snaps[next_snap].name + ".svg");
            std::ofstream out(path, std::ios::binary);
            out << shot::screen_svg(capture_screen(), adapter);
            if (!out.flush()) {
                std::cerr << "qorshot: cannot write " << path.string() << "\n";
                end_process(FAULT);
            }
            std::cout << path.string() << "\n";
        }
    };

    pc::Config config;
    config.video_mode = o.monochrome ? 7 : 3;
    pc::start_headless(config);
    queue_input(script);
    pc::on_key_read([&] {
        write_due_snaps();
        if (taken == script.keys.size()) throw ScriptEnd{};
        ++taken;
    });

    std::error_code error;
    std::filesystem::current_path(o.folder, error);
    if (error) usage_fault("cannot enter " + o.folder.string());
    const std::optional<int> exit_code = run_program(o);
    if (exit_code) write_due_snaps();
    if (next_snap < script.snaps.size()) {
        std::cerr << "qorshot: " << o.program->name << " ended with exit code " << exit_code.value_or(0)
                  << " after " << taken << " of " << script.keys.size() << " key codes, before <snap "
                  << script.snaps[next_snap].name << ">\n";
        return PICTURE_MISSED;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    shot::KeyScript script;
    try {
        script = shot::parse_key_script(options.script);
    } catch (const shot::ScriptError& e) {
        usage_fault(std::string("key script, ") + e.what());
    }
    end_process(run(options, script));
}
