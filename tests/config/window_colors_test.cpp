// The program's window colours: the configuration's while they can be seen, the bundled
// example's for a whole group of slots once one of them would hide the windows, and the
// configuration itself never changed.
#include "config/window_colors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

class WindowColorsTest : public ScriptedTest {};

constexpr int kSlots[] = {a_bp, a_kp, a_ca, a_dn, a_be, a_ke};

TEST_F(WindowColorsTest, HiddenGroupsTakeTheExamplesColours) {
    struct Case {
        const char* name;
        uint16_t given[6];  // a_bp, a_kp, a_ca, a_dn, a_be, a_ke
        uint16_t drawn[6];
    } cases[] = {
        {"readable colours stay", {0x70, 0x07, 0x77, 0x1E, 0x4E, 0x1F},
                                  {0x70, 0x07, 0x77, 0x1E, 0x4E, 0x1F}},
        {"an empty file", {0, 0, 0, 0, 0, 0}, {0x1F, 0x17, 0x66, 0x70, 0x4F, 0x4F}},
        {"the frame hides", {0x11, 0x07, 0x70, 0x1E, 0x4E, 0x1F},
                            {0x1F, 0x17, 0x66, 0x1E, 0x4E, 0x1F}},
        {"the interior hides", {0x1F, 0x77, 0x70, 0x1E, 0x4E, 0x1F},
                               {0x1F, 0x17, 0x66, 0x1E, 0x4E, 0x1F}},
        // 17h combined with 06h is 11h: blue on blue.
        {"the bar hides", {0x1F, 0x17, 0x06, 0x1E, 0x4E, 0x1F},
                          {0x1F, 0x17, 0x66, 0x1E, 0x4E, 0x1F}},
        {"no bar at all", {0x1F, 0x07, 0x0100, 0x1E, 0x4E, 0x1F},
                          {0x1F, 0x17, 0x66, 0x1E, 0x4E, 0x1F}},
        {"only the field hides", {0x1F, 0x07, 0x77, 0x33, 0x4E, 0x1F},
                                 {0x1F, 0x07, 0x77, 0x70, 0x4E, 0x1F}},
        {"the error box's interior hides", {0x1F, 0x07, 0x77, 0x1E, 0x4E, 0xCC},
                                           {0x1F, 0x07, 0x77, 0x1E, 0x4F, 0x4F}},
        // Only the low byte is an attribute: 0111h is blue on blue.
        {"a high byte changes nothing", {0x011F, 0x0111, 0x70, 0x1E, 0x4E, 0x1F},
                                        {0x1F, 0x17, 0x66, 0x1E, 0x4E, 0x1F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config() = ConfigArea{};
        Config().colors[a_tr] = 0x00;
        for (int i = 0; i < 6; ++i) Config().colors[kSlots[i]] = c.given[i];
        const ConfigArea before = Config();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(WindowColor(Config(), kSlots[i]), c.drawn[i]) << kSlots[i];
        EXPECT_EQ(WindowColor(Config(), a_tr), 0x00) << "the banner is no window";
        EXPECT_TRUE(before == Config()) << "nothing stored";
    }
}

// The colours that stand in are the bundled example's own, which draws itself unchanged.
TEST_F(WindowColorsTest, TheStandInsAreTheExampleConfigurations) {
    Config() = ConfigArea{};
    uint16_t standIns[6];
    for (int i = 0; i < 6; ++i) standIns[i] = WindowColor(Config(), kSlots[i]);
    std::ifstream in(ZQ_SOURCE_DIR "/examples/zq.cfg", std::ios::binary);
    machine.PutFile("zq.cfg", std::string((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>()));
    Program().names.argument = "zq.cfg";
    ASSERT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Config().colors[kSlots[i]], standIns[i]) << kSlots[i];
        EXPECT_EQ(WindowColor(Config(), kSlots[i]), standIns[i]) << kSlots[i];
    }
}

}  // namespace
}  // namespace zq
