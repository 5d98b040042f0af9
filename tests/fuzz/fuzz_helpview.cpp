// helpview on a help file of any bytes, with any keys, extended keys and mouse events, on the headless
// machine with or without a mouse driver.
//
// Input: one byte of machine set-up (set_up), two bytes of help file length (low byte first), the help
// file, then the input script (queue_script, at most MAX_SCRIPT_KEYS keys). After the script the user
// presses Q until the program ends (the headless machine ends a run whose input runs dry with status 124,
// which the fuzzer could not keep), so that every run ends as helpview ends: exit code 0 when the user
// quits, 77 on a failure. A crash, a sanitizer report, a hang (libFuzzer's -timeout), any other exit code, a
// descriptor left open, a block left over on the quit path, or a screen not put back on quitting is a
// finding.
#include <sanitizer/allocator_interface.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "helpview.h"
#include "pc.h"
#include "screen_probe.h"

namespace {

constexpr int EXIT_QUIT = 0;
constexpr int EXIT_FAILURE_CODE = 77;

// Script operations; any other byte is a plain key of that code.
enum Op : uint8_t {
    EXTENDED_KEY = 0,  // then the scan code
    PLAIN_KEY = 1,     // then the code: reaches the codes of the operations themselves
    MOUSE_EVENT = 2,   // then column (mod 80), row (mod 25), buttons (mod 8)
    MOUSE_HOLD = 3,    // then n: the last mouse event n + 1 times more, a pause or a held button
};

// A script ends after this many keys or mouse events: each may redraw a page or a topic through the
// emulated hardware, and longer scripts only repeat what shorter ones reach, more slowly.
constexpr size_t MAX_SCRIPT_KEYS = 16;
constexpr size_t MAX_SCRIPT_MOUSE_EVENTS = 128;

// Quitting keys are added in batches whenever the program is about to read the last one queued; a program
// that has read this many without ending does not end.
constexpr unsigned QUIT_BATCH = 16;
constexpr unsigned MAX_QUIT_KEYS = 200000;

// What the user does, queued on the machine in order.
struct User {
    size_t keys_queued = 0;
    size_t keys_read = 0;
    size_t mouse_events = 0;
    unsigned quit_keys = 0;
    int x = 0, y = 0;
    uint16_t buttons = 0;

    void key(uint8_t code) {
        pc::key(code);
        ++keys_queued;
    }
    void mouse(int to_x, int to_y, uint16_t to_buttons) {
        x = to_x;
        y = to_y;
        buttons = to_buttons;
        pc::mouse_event(x, y, buttons);
        ++mouse_events;
    }
    void quit() {
        if (quit_keys >= MAX_QUIT_KEYS) fuzz::finding("helpview does not end on Q");
        for (unsigned i = 0; i < QUIT_BATCH; ++i)
            key('q');
        quit_keys += QUIT_BATCH;
    }
    // Called at every key read, before the key is taken: the queue of keys never runs dry.
    void key_read() {
        if (++keys_read + 2 >= keys_queued) quit();
    }
};

struct SetUp {
    pc::Config config;
    bool bios_switch;
};

// Bits 0-1: no mouse, an IRET stub, a refusing driver or a working one; bit 2: three buttons; bit 3:
// monochrome video mode; bit 4: the B switch (BIOS output); bits 5-7: the cursor row at power-on.
SetUp set_up(uint8_t bits) {
    static constexpr std::array<pc::Mouse, 4> MICE = {pc::Mouse::none, pc::Mouse::iret_stub,
                                                      pc::Mouse::refusing, pc::Mouse::driver};
    SetUp s;
    s.config.mouse = MICE[bits & 3];
    s.config.mouse_buttons = bits & 4 ? 3 : 2;
    s.config.video_mode = bits & 8 ? 7 : 3;
    s.config.cursor_row = static_cast<uint8_t>((bits >> 5) * 3);
    s.bios_switch = (bits & 16) != 0;
    return s;
}

void queue_script(fuzz::Bytes& in, User& user) {
    while (!in.empty() && user.keys_queued < MAX_SCRIPT_KEYS && user.mouse_events < MAX_SCRIPT_MOUSE_EVENTS) {
        const uint8_t op = in.byte();
        switch (op) {
            case EXTENDED_KEY:
                user.key(0);
                user.key(in.byte());
                break;
            case PLAIN_KEY:
                user.key(in.byte());
                break;
            case MOUSE_EVENT: {
                const int col = in.byte() % 80, row = in.byte() % 25;
                user.mouse(col * 8, row * 8, in.byte() % 8);
                break;
            }
            case MOUSE_HOLD:
                for (int n = in.byte(); n >= 0 && user.mouse_events < MAX_SCRIPT_MOUSE_EVENTS; --n)
                    user.mouse(user.x, user.y, user.buttons);
                break;
            default:
                user.key(op);
                break;
        }
    }
    if (user.buttons != 0) user.mouse(user.x, user.y, 0);
    user.quit();
}

// Blocks allocated while helpview runs and not freed since. The run's machine is replaced before they are
// looked at, so that what the machine allocated is gone and only the program's blocks remain. helpview's
// failure exits end the program with its windows still open, as the program's end gives all memory back:
// those blocks are no leak, and are given back after the run. The quit path closes everything, and there a
// block still here is one.
class LiveBlocks {
  public:
    static void install() { __sanitizer_install_malloc_and_free_hooks(allocated, freed); }
    // Empties only the slots the last run used: clearing the whole table cost more than a short run.
    static void start() {
        for (size_t i = 0; i < used_count_; ++i)
            slots_[used_[i]] = nullptr;
        used_count_ = 0;
        recording_ = true;
        overflow_ = false;
    }
    // Blocks freed from now on still leave the record; new ones are not recorded.
    static void stop() { recording_ = false; }
    static bool overflowed() { return overflow_; }
    static size_t count() {
        size_t n = 0;
        for (size_t i = 0; i < used_count_; ++i)
            n += live(slots_[used_[i]]);
        return n;
    }
    // What a failure exit left is given back, as the program's end gives it back. Kept, it piled up over a
    // long fuzzing run (2.7 KiB a run from the seeds, 1.7 KiB later on): 1.77 GB after ten minutes, near the
    // fuzzer's memory limit. All of the program's blocks come from the C allocation functions.
    static void release_all() {
        for (size_t i = 0; i < used_count_; ++i)
            if (live(slots_[used_[i]])) std::free(const_cast<void*>(slots_[used_[i]]));
    }

  private:
    static constexpr size_t SLOTS = 1 << 16;
    static inline const volatile void* const TOMBSTONE = &SLOTS;
    static inline std::array<const volatile void*, SLOTS> slots_{};
    // The slots that have held a block since start, each once.
    static inline std::array<uint32_t, SLOTS> used_{};
    static inline size_t used_count_ = 0;
    static inline bool recording_ = false;
    static inline bool overflow_ = false;

    static bool live(const volatile void* block) { return block != nullptr && block != TOMBSTONE; }
    static size_t home(const volatile void* block) {
        return (reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15u >> 48;
    }
    static void allocated(const volatile void* block, size_t) {
        if (!recording_) return;
        for (size_t i = home(block), n = 0; n < SLOTS; i = (i + 1) % SLOTS, ++n) {
            if (!live(slots_[i])) {
                if (slots_[i] == nullptr) used_[used_count_++] = static_cast<uint32_t>(i);
                slots_[i] = block;
                return;
            }
        }
        overflow_ = true;
    }
    static void freed(const volatile void* block) {
        for (size_t i = home(block), n = 0; n < SLOTS && slots_[i] != nullptr; i = (i + 1) % SLOTS, ++n) {
            if (slots_[i] == block) {
                slots_[i] = TOMBSTONE;
                return;
            }
        }
    }
};

int run_helpview(bool bios_switch) {
    std::string name = "helpview", bios = "b";
    std::vector<char*> argv = {name.data()};
    if (bios_switch) argv.push_back(bios.data());
    argv.push_back(nullptr);
    try {
        return helpview_main(static_cast<int>(argv.size() - 1), argv.data());
    } catch (const pc::ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::make_scratch_directory();
    const fuzz::InScratchDirectory in_scratch;
    // The DOS stream table's first use allocates for good: done here, before any run is looked at.
    std::fclose(std::fopen("qor.hlp", "wb"));
    std::fclose(pc::dos_fopen("qor.hlp", "r"));
    LiveBlocks::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::InScratchDirectory in_scratch;
    fuzz::Bytes in(data, size);
    const SetUp s = set_up(in.byte());
    const std::string help_file = in.take(in.word());
    if (FILE* file = std::fopen("qor.hlp", "wb")) {
        std::fwrite(help_file.data(), 1, help_file.size(), file);
        std::fclose(file);
    }

    fuzz::reset_library_state();
    pc::start_headless(s.config);
    fuzz::fill_screen_pattern(s.config.video_mode);
    const probe::Screen before = probe::screen();
    User user;
    pc::on_key_read([&user] { user.key_read(); });
    queue_script(in, user);

    const int descriptors = fuzz::open_descriptors();
    LiveBlocks::start();
    const int code = run_helpview(s.bios_switch);
    LiveBlocks::stop();

    if (code != EXIT_QUIT && code != EXIT_FAILURE_CODE) fuzz::finding("exit code " + std::to_string(code));
    if (fuzz::open_descriptors() != descriptors) fuzz::finding("a descriptor is left open");
    if (code == EXIT_QUIT && probe::screen() != before) fuzz::finding("quitting leaves the screen changed");
    fuzz::end_machine();
    if (LiveBlocks::overflowed()) fuzz::finding("more blocks than the record can follow");
    if (code == EXIT_QUIT && LiveBlocks::count() != 0)
        fuzz::finding(std::to_string(LiveBlocks::count()) + " blocks left after quitting");
    LiveBlocks::release_all();
    return 0;
}
