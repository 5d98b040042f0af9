#include "scenes.h"

#include <array>

namespace scene {
namespace {

constexpr int TEXT_WIDTH = POPUP.width - 2;
constexpr const char* WORDS = "the quick brown fox jumps over the lazy dog and runs away again ";

// Text of the given width that starts with a label and runs on with the words.
std::string labelled(const std::string& label, size_t width) {
    std::string text = label;
    while (text.size() < width)
        text += WORDS;
    return text.substr(0, width);
}

}  // namespace

int move_column(int64_t step) {
    const auto phase = static_cast<int>(step % (2 * MOVE_SPAN));
    return phase <= MOVE_SPAN ? phase : 2 * MOVE_SPAN - phase;
}

const std::string& text_line(int index) {
    static const auto lines = [] {
        std::array<std::string, SCREEN_ROWS> all;
        for (int i = 0; i < SCREEN_ROWS; ++i)
            all[static_cast<size_t>(i)] = labelled("Line " + std::to_string(i + 1) + ": ", TEXT_WIDTH);
        return all;
    }();
    return lines[static_cast<size_t>(index % SCREEN_ROWS)];
}

const std::string& background_row(int row) {
    static const auto rows = [] {
        std::array<std::string, SCREEN_ROWS> all;
        for (int r = 0; r < SCREEN_ROWS; ++r)
            all[static_cast<size_t>(r)] = labelled("Background " + std::to_string(r) + " ", SCREEN_COLS);
        return all;
    }();
    return rows[static_cast<size_t>(row % SCREEN_ROWS)];
}

}  // namespace scene
