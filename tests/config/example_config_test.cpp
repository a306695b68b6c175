// The bundled example configuration loads, and the colours the program draws its own boxes in
// are readable: no list, dialog, bar or error box is drawn in one colour on the same colour.
#include <gtest/gtest.h>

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

class ExampleConfigTest : public ScriptedTest {};

bool Readable(uint16_t attribute) { return (attribute & 0x0F) != ((attribute >> 4) & 0x0F); }

TEST_F(ExampleConfigTest, LoadsAndDrawsReadably) {
    std::ifstream in(ZQ_SOURCE_DIR "/examples/zq.cfg", std::ios::binary);
    ASSERT_TRUE(in) << "examples/zq.cfg is missing";
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    machine.PutFile("zq.cfg", bytes);
    Program().names.argument = "zq.cfg";
    ASSERT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
    const uint16_t* c = Config().colors;
    for (int slot : {a_be, a_ke, a_bp, a_kp, a_dn}) EXPECT_TRUE(Readable(c[slot])) << slot;
    EXPECT_TRUE(Readable(c[a_kp] ^ c[a_ca])) << "the selection bar";
    EXPECT_NE(c[a_ca] & 0xFF, 0) << "the bar must show";
    EXPECT_NE(Config().functionKeyLabel[0][0], 0);
    EXPECT_NE(Config().menuTitle[1][0], 0);
}

}  // namespace
}  // namespace zq
