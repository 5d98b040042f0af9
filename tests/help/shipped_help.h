// The help file shipped in data/ and the topic names listed at its head.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace shipped_help {

inline const std::string DIR = std::string(QORWIN_SOURCE_DIR) + "/data";
inline const std::string HELP_FILE = DIR + "/qor.hlp";

// The lines before the first line that starts with a form feed.
inline std::vector<std::string> topics() {
    std::ifstream in(HELP_FILE, std::ios::binary);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line) && (line.empty() || line[0] != '\f');)
        names.push_back(line);
    return names;
}

}  // namespace shipped_help
