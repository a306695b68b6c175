// The report hook on the scripted machine, without a screen: what the memory operations and the
// heap check hand to the installed report, and that with none installed they draw nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/errors.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

std::vector<std::string> reports;

void Record(ErrorCode code, const char* detail) {
    reports.push_back(std::to_string(code) + (detail != nullptr ? std::string(" ") + detail : ""));
}

class ReportTest : public ScriptedTest {
protected:
    ReportTest() {
        reports.clear();
        SetErrorReport(Record);
    }
};

TEST_F(ReportTest, FailuresReachTheInstalledReport) {
    machine.FailAllocationsAfter(0);
    EXPECT_EQ(AllocOrReport(10), nullptr);
    EXPECT_EQ(StrDupOrReport("abc"), nullptr);
    FreeOrReport(nullptr);
    machine.SetHeapStatus(HeapStatus::kBadNode);
    CheckHeap(8);
    EXPECT_EQ(reports, (std::vector<std::string>{"1", "1", "1", "12 free(NULL)",
                                                 "12 8 _HEAPBADNODE"}));
    EXPECT_TRUE(machine.UpdateCalls().empty()) << "nothing drawn";
}

TEST_F(ReportTest, WithoutAReportNothingIsShown) {
    SetErrorReport(nullptr);
    machine.FailAllocationsAfter(0);
    EXPECT_EQ(AllocOrReport(10), nullptr);
    FreeOrReport(nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(machine.UpdateCalls().empty());
}

}  // namespace
}  // namespace zq
