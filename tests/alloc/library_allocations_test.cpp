// The library and the programs take heap memory only through malloc, calloc, realloc and strdup, and open
// streams only through fopen and the virtual PC's temporary file, which the allocation-failure tests can
// refuse. No operator new (a refused one would throw through code that reports failures by results) and
// nothing thrown; the virtual PC below them (platform/) is the machine, not the library, and is not held to
// this.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Symbols, by their beginning, of calls that allocate or open behind the wrapped functions' back, or throw:
// operator new in all its forms, std::string (whose members live in the C++ runtime), the C library's
// other allocating calls; and the C++ runtime's throwing helpers (std::__throw_bad_alloc and the like).
const std::vector<std::string> FORBIDDEN = {
    "_Znw",
    "_Zna",
    "__cxa_allocate_exception",
    "__cxa_throw",
    "_ZNSt7__cxx1112basic_string",
    "_ZNSs",
    "aligned_alloc",
    "posix_memalign",
    "memalign",
    "valloc",
    "pvalloc",
    "reallocarray",
    "strndup",
    "asprintf",
    "vasprintf",
    "getline",
    "getdelim",
    "open_memstream",
    "fmemopen",
    "fdopen",
    "freopen",
    "fopen64",
    "tmpfile64",
    "mkstemp",
    "tmpnam",
    "tempnam",
};

bool forbidden(const std::string& symbol) {
    if (symbol.find("__throw_") != std::string::npos) return true;
    for (const std::string& start : FORBIDDEN)
        if (symbol.rfind(start, 0) == 0) return true;
    return false;
}

std::vector<std::string> library_objects() {
    std::vector<std::string> objects;
    std::istringstream list(LIBRARY_OBJECTS);
    for (std::string path; std::getline(list, path, ':');)
        if (path.find("/platform/") == std::string::npos) objects.push_back(path);
    return objects;
}

// The symbols an object file uses without defining them.
std::set<std::string> undefined_symbols(const std::string& object) {
    std::set<std::string> symbols;
    FILE* nm = popen(("nm -u --format=posix '" + object + "'").c_str(), "r");
    if (!nm) return symbols;
    char line[1024];
    while (fgets(line, sizeof line, nm)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        symbols.insert(name);
    }
    EXPECT_EQ(pclose(nm), 0) << object;
    return symbols;
}

TEST(LibraryAllocations, OnlyThroughTheWrappedFunctions) {
    const std::vector<std::string> objects = library_objects();
    // Every module of the library and both programs' bodies.
    for (const char* module : {"/screen/", "/window/", "/viewer/", "/menu/", "/demo/", "/help/"}) {
        bool found = false;
        for (const std::string& o : objects)
            found |= o.find(module) != std::string::npos;
        EXPECT_TRUE(found) << module;
    }
    bool allocates = false;
    for (const std::string& object : objects) {
        const std::set<std::string> used = undefined_symbols(object);
        for (const std::string& symbol : used)
            EXPECT_FALSE(forbidden(symbol)) << object << " uses " << symbol;
        allocates |= used.count("calloc") != 0;
    }
    // The check sees what it looks for: the window layer's calloc.
    EXPECT_TRUE(allocates);
}

}  // namespace
