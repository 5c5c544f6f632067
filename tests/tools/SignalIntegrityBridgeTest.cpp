// The signal-integrity bridge with a stand-in module of the three entries: bound only from
// below the install folder; its two screened nets make the limit rules judge them.
#include "tools/nets/SignalIntegrityBridge.h"

#include "platform/core/Paths.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "rules/SignalIntegrityRules.h"
#include "tests/rules/RuleCheckBoard.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class SignalIntegrityBridgeTest : public RuleCheckTest {
protected:
    ~SignalIntegrityBridgeTest() override { StopSignalIntegrityBridge(); }
    Integer RunCheck() {
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        S.ReportFilename = platform::CreateTempFolder("trazelle-sib") + "/board.DRC";
        S.RuleSetToCheck = {};
        S.RuleSetToCheck[29] = true;
        WriteDRCSettings(*Board, S);
        TDesignRuleChecker Checker(*Board);
        Checker.OpenReport = false;
        Checker.Run();
        EXPECT_EQ(CurrentSIResults(), nullptr) << "the results live for the run only";
        return Checker.TotalViolations;
    }
};

TEST_F(SignalIntegrityBridgeTest, TheStubsTwoNetsAreScreenedAndJudged) {
    ASSERT_TRUE(StartSignalIntegrityBridge(SI_STUB_INSTALL_FOLDER));
    std::vector<TSIScreenedNet> Nets;
    ASSERT_TRUE(ScreenSignalIntegrityNets("SITempNetClass", "base", Nets));
    ASSERT_EQ(Nets.size(), 2u);
    EXPECT_EQ(Nets[0].NetName, "CLK");
    EXPECT_DOUBLE_EQ(Nets[0].Values[7], 1.5);
    Net("clk");
    Net("DATA");
    Rule(29);  // falling overshoot at most 1 V
    EXPECT_EQ(RunCheck(), 1);
}

TEST_F(SignalIntegrityBridgeTest, WithoutTheModuleTheCheckCompletesWithNoSignalIntegrityData) {
    // A module of that name in the working folder is never taken.
    const std::string Work = platform::CreateTempFolder("trazelle-siwork");
    std::filesystem::create_directories(platform::ToPosixPath(Work) + "/System");
    std::filesystem::copy_file(std::string(SI_STUB_INSTALL_FOLDER) + "/System/libvorsig.so",
                               platform::ToPosixPath(Work) + "/System/libvorsig.so");
    const auto Old = std::filesystem::current_path();
    std::filesystem::current_path(platform::ToPosixPath(Work));
    const bool Bound = StartSignalIntegrityBridge(platform::ToPosixPath(Work) + "/empty");
    std::filesystem::current_path(Old);
    EXPECT_FALSE(Bound);
    std::vector<TSIScreenedNet> Nets;
    EXPECT_FALSE(ScreenSignalIntegrityNets("SITempNetClass", "base", Nets));
    Net("CLK");
    Rule(29);
    EXPECT_EQ(RunCheck(), 0);
    std::filesystem::remove_all(platform::ToPosixPath(Work));
}

}  // namespace
}  // namespace trazelle::test
