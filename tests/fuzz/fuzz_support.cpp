#include "fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "hw.h"
#include "mouse.h"
#include "pc.h"
#include "screen.h"
#include "screen_probe.h"
#include "window.h"

namespace fuzz {

int Bytes::in_range(int low, int high) {
    const unsigned span = static_cast<unsigned>(high - low) + 1;
    const unsigned value = span > 256 ? word() : byte();
    return low + static_cast<int>(value % span);
}

std::string Bytes::take(size_t count) {
    const size_t n = std::min(count, size_ - std::min(pos_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
}

void reset_library_state() {
    scr_crtc_port = 0x3B4;
    scr_status_port = 0x3BA;
    scr_cursor_lines[0] = 0x0B;
    scr_cursor_lines[1] = 0x0C;
    scr_video_seg = 0xB000;
    scr_offset = 0;
    scr_attr = 0x07;
    scr_flags = SCR_CURSOR_VISIBLE;
    scr_scroll_fill = 0;
    mouse_button_count = 0;
    mouse_hide_depth = 0;
    mouse_not_reset = 1;
    win_save_flag = 1;
    std::memset(border_styles[5], 0, sizeof border_styles[5]);
}

void end_machine() {
    pc::start_headless();
}

// One block store: a store per cell cost a short run more than its own work.
void fill_screen_pattern(uint8_t video_mode) {
    static const std::array<uint16_t, 25 * 80> background = [] {
        std::array<uint16_t, 25 * 80> cells;
        for (int i = 0; i < 25 * 80; ++i)
            cells[static_cast<size_t>(i)] = probe::background_cell(i);
        return cells;
    }();
    const uint16_t segment = video_mode == pc::MONOCHROME_MODE ? 0xB000 : 0xB800;
    pc::write_words(segment, 0, background.data(), static_cast<uint16_t>(background.size()));
}

namespace {

std::filesystem::path scratch, home;

void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

// In memory where the system has a memory file system at /dev/shm: the runs rewrite their files thousands
// of times a second, and on a disk file system each rewrite had the kernel write the file out while the
// run waited for the disk.
void make_scratch_directory() {
    for (const std::filesystem::path& parent :
         {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
        std::string name = (parent / "qorwin_fuzz.XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) continue;
        scratch = name;
        home = std::filesystem::current_path();
        std::atexit(remove_scratch);
        return;
    }
    finding("cannot make a scratch directory");
}

InScratchDirectory::InScratchDirectory() {
    std::filesystem::current_path(scratch);
}

InScratchDirectory::~InScratchDirectory() {
    std::filesystem::current_path(home);
}

int open_descriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) finding("cannot list /proc/self/fd");
    int count = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

void finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz
