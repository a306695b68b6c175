// The terminal types of test_terminals.ti, compiled by tic once per test process into a folder
// of its own, which goes when the process ends. Header-only.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zq::testing {

// The folder to name in TERMINFO; empty when tic could not compile the entries.
inline std::string TestTerminfo() {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{std::filesystem::temp_directory_path() /
                               ("zq-terminfo-" + std::to_string(getpid()))};
    static const bool compiled = [] {
        std::filesystem::create_directories(folder.path);
        const std::string command = "tic -x -o '" + folder.path.string() + "' '" +
                                    ZQ_SOURCE_DIR + "/tests/support/test_terminals.ti'";
        return std::system(command.c_str()) == 0;
    }();
    return compiled ? folder.path.string() : "";
}

}  // namespace zq::testing
