// Runs helpview on the headless machine in a temporary directory holding the help file of a test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "helpview.h"
#include "pc.h"
#include "screen_probe.h"

namespace help_test {

constexpr const char* FOOTER = "\xB5Press any key to continue\xC6";

inline bool topic_shown(const probe::Screen& s) {
    return probe::text(s, 24, 1, 27) == FOOTER;
}

class HelpView : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/helpview_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        start();
    }

    void TearDown() override {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
    }

    void write_help(const std::string& content) { std::ofstream("qor.hlp", std::ios::binary) << content; }

    // A fresh machine, before the test queues its input. Every key read leaves a picture of the screen in
    // shots, and a topic on the screen leaves one in topics.
    void start(const pc::Config& config = {}) {
        pc::start_headless(config);
        shots.clear();
        topics.clear();
        cursor_hidden_at_read.clear();
        pc::on_key_read([this] {
            shots.push_back(probe::screen());
            cursor_hidden_at_read.push_back(pc::cursor_hidden());
            // Both codes of an extended key are reads; a topic counts once.
            const bool again = shots.size() >= 2 && shots[shots.size() - 2] == shots.back();
            if (topic_shown(shots.back()) && !again) topics.push_back(shots.back());
            if (on_read) on_read(shots.size() - 1);
        });
    }

    // Runs the program with these arguments after its name; the result is its exit code.
    int run(const std::vector<std::string>& args = {}, std::string program = "helpview") {
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        try {
            return helpview_main(static_cast<int>(words.size()), argv.data());
        } catch (const pc::ProgramExit& exit) {
            return exit.code;
        }
    }

    // Called at every key read with the number of reads before it.
    std::function<void(size_t)> on_read;
    std::filesystem::path dir, home;
    std::vector<probe::Screen> shots, topics;
    std::vector<bool> cursor_hidden_at_read;
};

}  // namespace help_test
