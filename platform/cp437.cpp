#include "cp437.h"

#include <array>

namespace pc {
namespace {

// Bytes 00h-1Fh show as the symbols of the PC's character generator, not as controls; 00h is blank.
constexpr std::array<char32_t, 32> LOW_GLYPHS = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// Bytes 7Fh-FFh; FFh is a non-breaking space.
constexpr std::array<char32_t, 129> HIGH_GLYPHS = {
    U'⌂', U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê',      U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö',      U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ', U'á',
    U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬',      U'½', U'¼', U'¡', U'«', U'»', U'░', U'▒',
    U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',      U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬',
    U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠',      U'═', U'╬', U'╧', U'╨', U'╤', U'╥', U'╙',
    U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌',      U'▐', U'▀', U'α', U'ß', U'Γ', U'π', U'Σ',
    U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε',      U'∩', U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡',
    U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

}  // namespace

char32_t cp437_to_unicode(uint8_t byte) {
    if (byte < 0x20) return LOW_GLYPHS[byte];
    if (byte < 0x7F) return byte;
    return HIGH_GLYPHS[byte - 0x7F];
}

std::string cp437_to_utf8(uint8_t byte) {
    const char32_t glyph = cp437_to_unicode(byte);
    std::string text;
    if (glyph < 0x80) {
        text += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        text += static_cast<char>(0xC0 | glyph >> 6);
        text += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | glyph >> 12);
        text += static_cast<char>(0x80 | (glyph >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (glyph & 0x3F));
    }
    return text;
}

}  // namespace pc
