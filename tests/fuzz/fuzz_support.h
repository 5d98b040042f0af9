// What the fuzz targets share: reading the fuzzer's bytes as a script, putting the library's state back to
// what a program finds at its start, a private working directory, and the checks that end a run as a
// finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The fuzzer's bytes, read front to back; past the end every read gives 0, so any input is a whole script.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    // Two bytes, low byte first.
    uint16_t word() {
        const uint8_t low = byte();
        return static_cast<uint16_t>(byte() << 8 | low);
    }
    // A number from low to high, both included, out of one byte (two when the range is wider than a byte).
    int in_range(int low, int high);
    // Up to count bytes.
    std::string take(size_t count);
    // A length byte, then a text of that many bytes (stopping at the end of the input).
    std::string text() { return take(byte()); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The screen layer, the mouse interface and the window layer keep module state with fixed values at
// program start; a run in the fuzzer's process starts from those values again, not from the last run's.
void reset_library_state();

// Ends the run's machine (queued input and key-read hook with it) for a fresh one, so that every block the
// run's machine allocated is freed within the run: libFuzzer looks for leaks only in runs that allocate
// more blocks than they free.
void end_machine();

// Fills the video memory the video mode displays with the probe's background, so that a cell put back
// wrongly shows. The other adapter's memory stays blank: a rectangle saved from it instead shows too.
void fill_screen_pattern(uint8_t video_mode);

// A fresh directory, removed at exit, for the files of the runs: in /dev/shm where the system has one.
void make_scratch_directory();
// A run works in the scratch directory and goes back when it ends, so that the paths given to libFuzzer
// (corpus, inputs) keep their meaning between runs.
class InScratchDirectory {
  public:
    InScratchDirectory();
    ~InScratchDirectory();
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;
};

// Open file descriptors of the process.
int open_descriptors();

// A run broke a rule the fuzzer cannot see by itself: says which, and aborts so that the input is kept.
[[noreturn]] void finding(const std::string& what);

}  // namespace fuzz
