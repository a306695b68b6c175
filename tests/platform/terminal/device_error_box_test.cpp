// A real device error on a real file, through the terminal machine's text files, answered in the
// program's own critical-error box: Retry repeats the write, Fail makes it fail with EIO and the
// old file stays as it was. The screen and keys are the scripted machine's.
#include <errno.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/program_state.h"
#include "config/config_area.h"
#include "console/display.h"
#include "console/keys.h"
#include "widgets/critical_error.h"
#include "errors/language.h"
#include "platform/scripted/scripted_machine.h"
#include "platform/terminal/file_layer.h"
#include "platform/terminal/text_files.h"

namespace zq {
namespace {

namespace fs = std::filesystem;

int writesToFail = 0;

ssize_t FailingWrite(int fd, const void* data, size_t count) {
    if (writesToFail > 0) {
        --writesToFail;
        errno = EIO;
        return -1;
    }
    return ::write(fd, data, count);
}

int fsyncsToFail = 0;
int writes = 0;

int FailingFsync(int fd) {
    if (fsyncsToFail > 0) {
        --fsyncsToFail;
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

ssize_t CountedWrite(int fd, const void* data, size_t count) {
    ++writes;
    return ::write(fd, data, count);
}

class DeviceErrorBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPlatform(&machine);
        ResetProgramState();
        SetLanguage(0);
        machine.EnableVirtualBuffer(0x9000);
        FetchLeadByteTable();
        SetUpDisplay();
        machine.FillPattern();
        screen = machine.Dump();
        dir = fs::temp_directory_path() / ("zq-device-" + std::to_string(getpid()));
        fs::create_directories(dir);
        path = (dir / "zq.cfg").string();
        std::ofstream(path, std::ios::binary) << "old\r\n";
        files.SetCriticalErrorHandler(CriticalErrorHandler);
        term::FileLayer().write = FailingWrite;
    }
    void TearDown() override {
        EXPECT_EQ(machine.UnusedScript(), "") << "every answer was asked for";
        term::ResetFileLayer();
        fs::remove_all(dir);
        InstallPlatform(nullptr);
    }
    std::string Bytes() {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Writes "new" and closes; the close's result.
    int Save() {
        int h = files.Open(path.c_str(), FileMode::kReplace);
        EXPECT_GE(h, 0);
        EXPECT_EQ(files.Write(h, "new\n", 4), 4);
        return files.Close(h);
    }
    // Checks the box while it waits for its answer, then answers.
    void Answer(char key) {
        machine.PushProbe([this] {
            EXPECT_EQ(machine.TextAt(36, 11, 8), "hard err") << machine.Dump();
            EXPECT_EQ(machine.TextAt(32, 12, 16), "Failed to write.");
        });
        machine.PushText(std::string(1, key));
    }

    ScriptedMachine machine;
    term::TextFiles files;
    fs::path dir;
    std::string path, screen;
};

TEST_F(DeviceErrorBoxTest, RetryRepeatsTheWrite) {
    writesToFail = 1;
    Answer('r');
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(Bytes(), "new\r\n");
    EXPECT_EQ(machine.Dump(), screen) << "the box put back what it covered";
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

TEST_F(DeviceErrorBoxTest, FailMakesTheWriteFailAndKeepsTheOldFile) {
    writesToFail = 2;
    Answer('r');
    Answer('f');
    EXPECT_EQ(Save(), -1);
    EXPECT_EQ(files.ErrorNumber(), EIO);
    EXPECT_EQ(Bytes(), "old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1)
        << "the new file was removed";
    EXPECT_EQ(machine.Dump(), screen);
}

// The disk failed to flush the new file: R in the box writes the whole file again into a fresh
// one, and only that one is put in place.
TEST_F(DeviceErrorBoxTest, RetryAfterAFailedFlushWritesTheFileAgain) {
    term::FileLayer().write = CountedWrite;
    term::FileLayer().fsync = FailingFsync;
    fsyncsToFail = 1;
    writes = 0;
    Answer('r');
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(writes, 2) << "written once, and once again after Retry";
    EXPECT_EQ(Bytes(), "new\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    EXPECT_EQ(machine.Dump(), screen);
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zq
