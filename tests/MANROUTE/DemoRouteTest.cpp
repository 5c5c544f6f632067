// ManualRoute on the demo board as a user runs it: the real host with an input script routes
// one of the connections left open, and the batch check afterwards finds that net whole and
// no new violation. On a display (Xvfb) the route in progress is pictured in each obstacle mode.
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

std::string Quote(const std::string& S) { return "'" + S + "'"; }

std::string ReadAll(const std::string& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

class DemoRoute : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::ToPosixPath(platform::CreateTempFolder("trazelle-demo-route"));
        Board = TRAZELLE_MODULE_FOLDER "/demo/Demo.pcb";
        ASSERT_TRUE(std::filesystem::exists(Board));
    }
    // Writes the settings folder with the obstacle mode, and a file in the scratch folder.
    std::string Write(const std::string& Name, const std::string& Text) {
        const std::string Path = Folder + "/" + Name;
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream(Path, std::ios::binary) << Text;
        return Path;
    }
    // The host's exit status.
    int Run(const std::string& Mode, const std::string& Arguments, bool Display = false) {
        const std::string Settings = Folder + "/settings" + Mode;
        Write("settings" + Mode + "/TRAZELLE.INI", "[SystemOptions]\r\nInteractiveRouteMode=" + Mode + "\r\n");
        const std::string Suppressions = Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\n");
        // The test process itself draws offscreen; the host on the display draws on it.
        std::string Command = "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings) +
                              " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) +
                              (Display ? " QT_QPA_PLATFORM=xcb " : " ");
#ifdef VEXLOR_XVFB_RUN
        if (Display) Command += std::string(VEXLOR_XVFB_RUN) + " -a -s " + Quote("-screen 0 1280x1024x24") + " ";
#endif
        Command += Quote(VEXLOR_REAL_HOST) + (Display ? " " : " --headless ") + Quote(Board) + " " + Arguments + " > " +
                   Quote(Folder + "/out.log") + " 2>&1";
        const int Status = std::system(Command.c_str());
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    std::string Folder, Board;
};

// The connection from U1 pin 12 (600, 2500 mil) to U11 pin 2 (550, 2900 mil): up, a 45-degree
// step left, up into the pad.
const char* const RouteSteps =
    "move 600mil 2500mil\nclick\nmove 540mil 2820mil\nclick\nmove 540mil 2900mil\nclick\nclick\nkey Esc\nkey Esc\n";

TEST_F(DemoRoute, AnInputScriptRoutesAnOpenConnectionWithoutANewViolation) {
    const std::string Script = Write("route.txt", RouteSteps);
    const std::string Report = Folder + "/Demo.DRC";
    const std::string Check = "--run " + Quote(
                                             "PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearance|"
                                             "RuleKind2=ShortCircuit|RuleKind3=UnRoutedNet|CreateViolations=True|"
                                             "DRCFileName=" +
                                             Report);
    ASSERT_EQ(Run("1", "--run PCB:ManualRoute --input " + Quote(Script) + " " + Check), 0)
        << ReadAll(Folder + "/out.log");
    const std::string Text = ReadAll(Report);
    // The demo board has one planted clearance violation and four open nets; U1_12 is routed now.
    EXPECT_EQ(Text.find("Net U1_12 "), std::string::npos) << Text;
    EXPECT_NE(Text.find("Net U2_12 "), std::string::npos) << Text;
    EXPECT_NE(Text.find("Violations Detected : 4"), std::string::npos) << Text;
}

TEST_F(DemoRoute, PicturesOfTheRouteInProgressInEachObstacleMode) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "no xvfb-run";
#else
    const std::string Pictures = TRAZELLE_PICTURE_DIR "/routing";
    std::filesystem::create_directories(Pictures);
    // Up from U1 pin 12, then across the track of U1 pin 11 towards the pointer.
    const std::string Zoom = "--run " + Quote(
                                            "PCB:Zoom|Action=Point|Location1.X=3500000|Location1.Y=23000000|"
                                            "Location2.X=10500000|Location2.Y=31000000");
    for (const char* Mode : {"0", "1", "2"}) {
        SCOPED_TRACE(Mode);
        const std::string Picture = Pictures + "/RouteMode" + Mode + ".png";
        std::filesystem::remove(Picture);
        const std::string Script = Write("picture.txt",
                                         "move 600mil 2500mil\nclick\nmove 600mil 2640mil\nclick\n"
                                         "move 740mil 2640mil\nwait 300\npicture " +
                                             Picture + "\nkey Esc\nkey Esc\n");
        ASSERT_EQ(Run(Mode,
                      Zoom + " --run PCB:ManualRoute --input " + Quote(Script) + " --screenshot " +
                          Quote(Folder + "/final.png"),
                      true),
                  0)
            << ReadAll(Folder + "/out.log");
        EXPECT_TRUE(std::filesystem::exists(Picture));
    }
#endif
}

}  // namespace
