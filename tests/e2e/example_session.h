// zqcust on a copy of the example configuration in a folder of its own: the program, the
// xterm/UTF-8 terminal most tests play, the folder and a fixture on a copy there, the example as
// the writer saves it, and the steps to the main menu and out of it. Header-only for the
// end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/pty_program.h"

namespace zq::testing {

inline const std::string kProgram = std::string(ZQ_BINARY_DIR) + "/zqcust";
inline const std::filesystem::path kExample =
    std::filesystem::path(ZQ_SOURCE_DIR) / "examples" / "zq.cfg";
inline const std::vector<std::string> kXtermUtf8 = {"TERM=xterm-256color", "LC_ALL=ja_JP.UTF-8"};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// How many rows lie from the screen row holding `from` down to the one holding `to` (negative
// when `to` lies above), on `screen`, the screen's text one row a line: the Downs that move a
// list's bar between the two rows. The rows are found by their labels, not counted, so that a
// row a page gains elsewhere moves no test's way to the others. A label not on the screen fails
// the test.
inline int RowsBetween(const std::string& screen, const std::string& from, const std::string& to) {
    int row = 0, fromRow = -1, toRow = -1;
    for (size_t start = 0; start < screen.size(); ++row) {
        size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        const std::string line = screen.substr(start, end - start);
        if (fromRow < 0 && line.find(from) != std::string::npos) fromRow = row;
        if (toRow < 0 && line.find(to) != std::string::npos) toRow = row;
        start = end + 1;
    }
    EXPECT_GE(fromRow, 0) << "no row holds " << from << "\n" << screen;
    EXPECT_GE(toRow, 0) << "no row holds " << to << "\n" << screen;
    return fromRow >= 0 && toRow >= 0 ? toRow - fromRow : 0;
}

// `key` `n` times.
inline std::string Repeated(const std::string& key, int n) {
    std::string keys;
    while (n-- > 0) keys += key;
    return keys;
}

// The example configuration as the writer saves it: its lines without the comment, in the same
// order (the example keeps the writer's order of keys), with the tab the writer puts after each
// entry's ';'.
inline std::string ExampleAsWritten() {
    const std::string in = ReadFile(kExample);
    std::string out;
    for (size_t start = 0; start < in.size();) {
        size_t end = in.find('\n', start) + 1;
        std::string line = in.substr(start, end - start);
        start = end;
        if (line[0] == '#') continue;
        if (line.rfind("m_menu[", 0) == 0 || line.rfind("[F", 0) == 0 || line.rfind("\\[F", 0) == 0)
            line.insert(line.find(';') + 1, "\t");
        out += line;
    }
    return out;
}

// An empty folder under the system's temporary one, named by `tag`, this process and a count, so
// that no two tests share one; whatever an earlier run left under the name is removed first.
inline std::filesystem::path FreshFolder(const std::string& tag) {
    static int count = 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A test on a copy of the example, `config`, in a folder of its own, `dir`, named by `tag` and
// removed after the test; `original` holds the copy's bytes.
template <typename Base = ::testing::Test>
class ExampleCopyTest : public Base {
protected:
    explicit ExampleCopyTest(std::string tag) : tag_(std::move(tag)) {}
    void SetUp() override {
        dir = FreshFolder(tag_);
        config = dir / "zq.cfg";
        std::filesystem::copy_file(kExample, config);
        original = ReadFile(config);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir, config;
    std::string original;

private:
    std::string tag_;
};

// Starts zqcust with `arguments` and `environment` added to ours, and waits for the main
// menu's title. Its failure is fatal only here: a caller that must stop then wraps it in
// ASSERT_NO_FATAL_FAILURE.
inline void StartToMenu(PtyProgram& p, const std::vector<std::string>& environment,
                        const std::vector<std::string>& arguments) {
    p.Start(kProgram, environment, arguments);
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
}
// The same on `config` on the xterm/UTF-8 terminal.
inline void StartToMenu(PtyProgram& p, const std::filesystem::path& config) {
    StartToMenu(p, kXtermUtf8, {config.string()});
}

// Q on the main menu: the program ends, with status 0.
inline void QuitFromMenu(PtyProgram& p) {
    p.Type("q");
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Q on the main menu with unsaved changes: the quit question opens, and its Q quits without
// saving; the program ends with status 0.
inline void QuitDroppingChanges(PtyProgram& p) {
    p.Type("q");
    ASSERT_TRUE(p.WaitForScreenText("未セーブの変更")) << p.screen.Text();
    QuitFromMenu(p);
}

}  // namespace zq::testing
