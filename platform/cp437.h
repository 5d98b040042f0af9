// Code page 437: the glyph of every byte a PC text screen can show, control bytes included.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

char32_t cp437_to_unicode(uint8_t byte);
std::string cp437_to_utf8(uint8_t byte);

}  // namespace pc
