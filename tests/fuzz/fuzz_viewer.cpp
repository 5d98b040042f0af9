// The viewer on a file of any bytes, in a window of any place, size and style that lies on the screen,
// with any keys, ending with F10.
//
// Input: one byte of set-up (set_up), the window (top, left, height, width, attributes, style), the title,
// two bytes of file length (low byte first), the file's bytes, then the keys (queue_keys, at most
// MAX_KEYS). A crash, a
// sanitizer report (leaks included), a hang, a viewing that reads past its F10, or a viewing that does not
// give back the screen, the screen state, the stream's mode and every descriptor is a finding.
#include <array>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "keycodes.h"
#include "pc.h"
#include "screen.h"
#include "screen_probe.h"
#include "viewer.h"

namespace {

// How the viewed file reaches the viewer.
enum class Opening { view_file, dos_binary, dos_text, plain_stream };

struct SetUp {
    pc::Config config;
    bool bios_output;
    bool snow_off;
    Opening opening;
    bool with_title;
    size_t file_copies;  // the file's bytes this many times over: long files from short inputs
};

// Bit 0: monochrome video mode; bit 1: BIOS output; bit 2: no retrace wait; bits 3-4: the opening; bit 5:
// a title; bits 6-7: 1, 16, 256 or 4096 copies of the file's bytes.
SetUp set_up(uint8_t bits) {
    static constexpr std::array<Opening, 4> OPENINGS = {Opening::view_file, Opening::dos_binary,
                                                        Opening::dos_text, Opening::plain_stream};
    SetUp s;
    s.config.video_mode = bits & 1 ? 7 : 3;
    s.bios_output = (bits & 2) != 0;
    s.snow_off = (bits & 4) != 0;
    s.opening = OPENINGS[(bits >> 3) & 3];
    s.with_title = (bits & 32) != 0;
    s.file_copies = size_t{1} << (4 * (bits >> 6));
    return s;
}

// The outer rectangle on the screen: the viewer's callers keep the window there (the window layer clips
// at the right edge only). A negative top or left is the cursor's row or column, which is 0 here.
struct Place {
    int16_t top, left, height, width, text_attr, frame_attr, style;
};

Place read_place(fuzz::Bytes& in) {
    Place p;
    p.top = static_cast<int16_t>(in.in_range(-1, 24));
    const int top = p.top < 0 ? 0 : p.top;
    p.left = static_cast<int16_t>(in.in_range(-1, 90));
    p.height = static_cast<int16_t>(in.in_range(-2, 25 - top));
    p.width = static_cast<int16_t>(in.in_range(-2, 100));
    p.text_attr = static_cast<int16_t>(in.word());
    p.frame_attr = static_cast<int16_t>(in.word());
    p.style = static_cast<int16_t>(in.in_range(-3, 7));
    return p;
}

// Keys: 0 then a scan code is that extended key, 1 then a code that plain key; any other byte one of the
// viewer's own keys (F10 only through 0, so that a viewing lasts).
constexpr std::array<uint8_t, 12> VIEWER_KEYS = {
    SCAN_HOME, SCAN_UP,   SCAN_PGUP,      SCAN_LEFT,       SCAN_RIGHT,    SCAN_END,
    SCAN_DOWN, SCAN_PGDN, SCAN_CTRL_LEFT, SCAN_CTRL_RIGHT, SCAN_CTRL_END, SCAN_CTRL_HOME};
constexpr uint8_t F10 = 68;

struct Keys {
    size_t queued = 0;
    size_t read = 0;

    void plain(uint8_t code) {
        pc::key(code);
        ++queued;
    }
    void extended(uint8_t scan) {
        plain(0);
        plain(scan);
    }
};

// Each key may redraw the whole window through the emulated hardware; longer scripts only repeat what
// shorter ones reach, more slowly.
constexpr size_t MAX_KEYS = 16;

void queue_keys(fuzz::Bytes& in, Keys& keys) {
    for (size_t n = 0; n < MAX_KEYS && !in.empty(); ++n) {
        const uint8_t op = in.byte();
        if (op == 0)
            keys.extended(in.byte());
        else if (op == 1)
            keys.plain(in.byte());
        else
            keys.extended(VIEWER_KEYS[op % VIEWER_KEYS.size()]);
    }
    // Two, so that a lone 0 left by the script takes the first F10's 0 as its scan code.
    keys.extended(F10);
    keys.extended(F10);
}

bool same_state(const ScreenState& a, const ScreenState& b) {
    return a.saved_flags == b.saved_flags && a.saved_attr == b.saved_attr && a.saved_row == b.saved_row &&
           a.saved_col == b.saved_col;
}

constexpr const char* FILE_NAME = "viewed.txt";
// Room for more lines than the viewer can number (65,535), no more: a larger file costs each run its
// writing and reaches nothing new.
constexpr size_t MAX_FILE_BYTES = size_t{1} << 17;

FILE* open_stream(Opening opening) {
    switch (opening) {
        case Opening::dos_binary:
            return pc::dos_fopen(FILE_NAME, "rb");
        case Opening::dos_text:
            return pc::dos_fopen(FILE_NAME, "r");
        case Opening::plain_stream:
            return std::fopen(FILE_NAME, "rb");
        case Opening::view_file:
            break;
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::make_scratch_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::InScratchDirectory in_scratch;
    fuzz::Bytes in(data, size);
    const SetUp s = set_up(in.byte());
    const Place p = read_place(in);
    const std::string title = in.text();
    const std::string bytes = in.take(in.word());
    if (FILE* file = std::fopen(FILE_NAME, "wb")) {
        for (size_t i = 0; i < s.file_copies && i * bytes.size() < MAX_FILE_BYTES; ++i)
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    fuzz::reset_library_state();
    pc::start_headless(s.config);
    scr_direct_mode();
    if (s.bios_output) scr_bios_mode();
    if (s.snow_off) scr_snow_off();
    fuzz::fill_screen_pattern(s.config.video_mode);
    Keys keys;
    queue_keys(in, keys);
    pc::on_key_read([&keys] {
        if (++keys.read > keys.queued) fuzz::finding("the viewer reads keys after F10");
    });

    const probe::Screen screen_before = probe::screen();
    ScreenState state_before, state_after;
    scr_save_state(&state_before);
    const int descriptors = fuzz::open_descriptors();
    const char* shown_title = s.with_title ? title.c_str() : nullptr;

    int16_t result;
    if (s.opening == Opening::view_file) {
        result = view_file(FILE_NAME, p.top, p.left, p.height, p.width, p.text_attr, p.frame_attr, p.style,
                           shown_title);
    } else {
        FILE* stream = open_stream(s.opening);
        if (stream == nullptr) fuzz::finding("cannot open the viewed file");
        const int mode = pc::dos_setmode(stream, pc::DOS_TEXT);
        pc::dos_setmode(stream, mode);
        result = view_stream(stream, p.top, p.left, p.height, p.width, p.text_attr, p.frame_attr, p.style,
                             shown_title);
        if (pc::dos_setmode(stream, mode) != mode) fuzz::finding("the stream's mode is not given back");
        std::fclose(stream);
    }

    if (result != 0 && result != 1) fuzz::finding("result " + std::to_string(result));
    if (probe::screen() != screen_before) fuzz::finding("the screen under the viewer is not put back");
    scr_save_state(&state_after);
    if (!same_state(state_before, state_after)) fuzz::finding("the screen state is not put back");
    if (fuzz::open_descriptors() != descriptors) fuzz::finding("a descriptor is left open");
    if (view_index_file != nullptr) fuzz::finding("the index file is left open");
    for (const char* slot : view_slots)
        if (slot != nullptr) fuzz::finding("a line copy is left in its slot");
    fuzz::end_machine();
    return 0;
}
