// A footprint library in the real host with the real module, headless: the test makes a
// library file through the host, opens it, runs the footprint rule check and saves it; the
// saved file opens again. A file that is no library does not open, and is left as it was.
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

}  // namespace

TEST(LibraryEndToEnd, MakesOpensChecksAndSavesALibrary) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Made = Settings.Path + "/Parts.PcbLib";
    const std::string Again = Settings.Path + "/Checked.PcbLib";

    TRun R = RunVexlor(Settings, {"--headless", "--new", "PCBLIB", "--run", "PCB:CreateComponent|FootPrint=R0805",
                                  "--run", "PCB:CreateComponent|FootPrint=R0805", "--save-as", Made});
    ASSERT_EQ(R.Status, 0) << R.Output;

    R = RunVexlor(Settings, {"--headless", Made, "--run",
                             "PCB:ComponentRuleCheck|DuplicateFootprintNames=True|DuplicatePads=True|CheckAll=True|"
                             "Show=False",
                             "--run", "PCB:GotoLibraryComponent|FootPrint=R0805 - duplicate", "--run",
                             "PCB:ChangeComponentName|COMPONENTNAME=c0603", "--save-as", Again});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Document: " + Made + " (PCBLIB)"), std::string::npos) << R.Output;
    EXPECT_NE(R.Output.find("-> Result=True"), std::string::npos) << R.Output;
    // A clean library: the report holds its header only.
    const std::string Report = ReadFile(Settings.Path + "/Parts.ERR");
    EXPECT_EQ(Report.rfind("Marvek Design System: Library Component Rule Check\r\nPCB File : Parts\r\n", 0), 0u)
        << Report;
    EXPECT_EQ(Report.substr(Report.size() - 68), std::string(66, '-') + "\r\n");

    // The renamed footprint is in the saved file.
    R = RunVexlor(Settings, {"--headless", Again, "--run", "PCB:GotoLibraryComponent|FootPrint=C0603", "--run",
                             "PCB:DeleteComponentFromLibrary|FootPrint=C0603"});
    EXPECT_EQ(R.Status, 0) << R.Output;
}

TEST(LibraryEndToEnd, AFileThatIsNoLibraryDoesNotOpenAndStaysAsItWas) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Broken = Settings.Write("Broken.PcbLib", "this is not a library");
    const TRun R = RunVexlor(Settings, {"--headless", Broken});
    EXPECT_EQ(R.Status, 2) << R.Output;
    EXPECT_NE(R.Output.find("not a footprint library of a known format"), std::string::npos) << R.Output;
    EXPECT_EQ(ReadFile(Broken), "this is not a library");
}
