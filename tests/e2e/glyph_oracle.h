// The glyph a terminal should show for each code page 437 byte, worked out without the platform's own
// table: the C library's IBM437 converter for the bytes it maps to printable characters, and the glyphs of
// the IBM PC's character set for the bytes it maps to control characters (01h to 1Fh, 7Fh). Byte 00h is
// shown as a blank.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace glyph_oracle {

inline char32_t glyph(uint8_t byte) {
    static constexpr char32_t CONTROL_GLYPHS[32] = {
        U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
        U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};
    if (byte < 0x20) return CONTROL_GLYPHS[byte];
    if (byte == 0x7F) return U'⌂';
    const iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no IBM437 converter");
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* in_at = in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = 4;
    const size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1) || out_left != 0)
        throw std::runtime_error("IBM437 byte not converted");
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
}

inline std::string utf8(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x800) return {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    return {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

}  // namespace glyph_oracle
