// A left press-and-move in the board view of the real host, scripted: the input steps that no
// process takes are played on the idle view after the processes have run, so a press there
// starts the edit of the object under it. Read back from the saved text board: an unselected
// track moves alone, a selected track breaks at its middle, a selected via drags its tracks,
// a press on empty board selects by the area, and with everything selected the selection
// moves whole. In the window (under xvfb-run) the area selection in progress is pictured.
// The group processes pick in the view as well: a component taken apart into free
// primitives, a union broken after its dialog, selected free copper added to a component.
#include "HostTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

using TRecord = std::map<std::string, std::string>;

// The records of a saved text board of one kind, each as its fields.
std::vector<TRecord> Records(const std::string& File, const std::string& Kind) {
    std::vector<TRecord> List;
    const std::string Text = ReadFile(File);
    static const std::regex Field(R"(\|([A-Z0-9]+)=([^|\r\n]*))");
    for (std::size_t At = 0; At < Text.size();) {
        const std::size_t End = std::min(Text.find('\n', At), Text.size());
        const std::string Line = Text.substr(At, End - At);
        At = End + 1;
        if (Line.find("|RECORD=" + Kind + "|") == std::string::npos) continue;
        TRecord R;
        for (std::sregex_iterator I(Line.begin(), Line.end(), Field), E; I != E; ++I) R[(*I)[1]] = (*I)[2];
        List.push_back(R);
    }
    return List;
}

TRecord Record(const std::string& File, const std::string& Kind, const std::string& Index) {
    for (const TRecord& R : Records(File, Kind))
        if (R.count("INDEXFORSAVE") && R.at("INDEXFORSAVE") == Index && !R.count("COMPONENT")) return R;
    return {};
}

std::string Ends(const TRecord& T) {
    if (T.empty()) return "none";
    return T.at("X1") + "," + T.at("Y1") + " " + T.at("X2") + "," + T.at("Y2");
}

class ViewEditEndToEnd : public ::testing::Test {
protected:
    // The cursor stays where the pointer is: no jump to the grabbed object's nearest point.
    void SetUp() override { Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\nSnapToCentre=False\r\n"); }
    // Runs the host headless on the demo board with the processes and the script, and saves.
    TRun Run(const std::vector<std::string>& Processes, const std::string& Script, const std::string& Answers = {},
             const std::string& Board = DemoBoard) {
        std::vector<std::string> Args = {"--headless", Board, "--input", Settings.Write("press.txt", Script)};
        if (!Answers.empty()) Args.insert(Args.end(), {"--answers", Settings.Write("answers.txt", Answers)});
        for (const std::string& P : Processes) Args.insert(Args.end(), {"--run", P});
        Args.insert(Args.end(), {"--format", "ascii", "--save-as", Saved});
        return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    }
    TTempFolder Settings;
    const std::string Saved = Settings.Path + "/pressed.pcb";
};

// A track of net 51 from (4000, 2500) to (4000, 2650) mil, touching nothing at its middle. The
// view is some 13 mil to the pixel: the edit commits once the pointer has moved more than five
// pixels after the drag began.
const char* const TrackMiddle = "move 4000mil 2575mil\npress\nmove 4040mil 2575mil\nmove 4200mil 2575mil\nrelease\n";

TEST_F(ViewEditEndToEnd, AnUnselectedTrackMovesAloneAndIsTheOnlySelectedObject) {
    const TRun R = Run({}, TrackMiddle);
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("warning"), std::string::npos) << R.Output;
    const TRecord T = Record(Saved, "Track", "1");
    EXPECT_EQ(Ends(T), "4200mil,2500mil 4200mil,2650mil");
    EXPECT_EQ(T.at("SELECTION"), "TRUE");
    std::size_t Selected = 0;
    for (const char* Kind : {"Track", "Via", "Pad", "Arc", "Component"})
        for (const TRecord& Other : Records(Saved, Kind)) Selected += Other.at("SELECTION") == "TRUE";
    EXPECT_EQ(Selected, 1u);
}

TEST_F(ViewEditEndToEnd, ASelectedTrackBreaksAtItsMiddleHandle) {
    ASSERT_EQ(Run({}, "").Status, 0);
    const std::size_t Before = Records(Saved, "Track").size();
    const TRun R = Run({"PCB:Select|Scope=InsideArea|Location1.X=3990mil|Location1.Y=2490mil|Location2.X=4010mil|"
                        "Location2.Y=2660mil"},
                       TrackMiddle);
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Records(Saved, "Track").size(), Before + 1);
    // The track and its copy meet at the joint, on the snap grid (the save numbers the tracks
    // anew).
    std::vector<std::string> Halves;
    for (const TRecord& T : Records(Saved, "Track"))
        if (T.count("NET") && T.at("NET") == "51" && (T.at("X1") == "4200mil" || T.at("X2") == "4200mil"))
            Halves.push_back(Ends(T));
    std::sort(Halves.begin(), Halves.end());
    EXPECT_EQ(Halves, (std::vector<std::string>{"4000mil,2500mil 4200mil,2580mil", "4000mil,2650mil 4200mil,2580mil"}));
}

TEST_F(ViewEditEndToEnd, ASelectedViaDragsTheTracksOfItsNetEndingOnIt) {
    // Via 10 of net 34 at (3500, 850) mil, track 22 on top and 2249 at the bottom ending there.
    const TRun R = Run({"PCB:Select|Scope=InsideArea|Location1.X=3480mil|Location1.Y=830mil|Location2.X=3520mil|"
                        "Location2.Y=870mil"},
                       "move 3500mil 850mil\npress\nmove 3500mil 810mil\nmove 3500mil 700mil\nrelease\n");
    ASSERT_EQ(R.Status, 0) << R.Output;
    const TRecord Via = Record(Saved, "Via", "10");
    EXPECT_EQ(Via.at("X") + "," + Via.at("Y"), "3500mil,700mil");
    EXPECT_EQ(Ends(Record(Saved, "Track", "22")), "2100mil,850mil 3500mil,700mil");
    EXPECT_EQ(Ends(Record(Saved, "Track", "2249")), "3500mil,600mil 3500mil,700mil");
}

TEST_F(ViewEditEndToEnd, APressOnEmptyBoardSelectsWhatTheAreaHolds) {
    // From beyond the board's top-right corner down to the track's lower end.
    const TRun R = Run({}, "move 5400mil 3600mil\npress\nmove 5000mil 3000mil\nmove 3900mil 2450mil\nrelease\n");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Record(Saved, "Track", "1").at("SELECTION"), "TRUE");
    EXPECT_EQ(Record(Saved, "Via", "0").at("SELECTION"), "FALSE");  // at (3739, 2000) mil
    for (const TRecord& T : Records(Saved, "Track"))
        if (T.at("SELECTION") == "TRUE" && !T.count("COMPONENT")) {
            EXPECT_GE(std::stod(T.at("X1")), 3900) << Ends(T);
            EXPECT_GE(std::stod(T.at("Y1")), 2450) << Ends(T);
        }
}

TEST_F(ViewEditEndToEnd, WithEverythingSelectedAPressMovesTheSelection) {
    const TRun R = Run({"PCB:Select|Scope=All"}, TrackMiddle);
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Ends(Record(Saved, "Track", "1")), "4200mil,2500mil 4200mil,2650mil");
    const TRecord Via = Record(Saved, "Via", "10");
    EXPECT_EQ(Via.at("X") + "," + Via.at("Y"), "3700mil,850mil");
}

// U1 of the demo board, a DIP14 at (400, 2200) mil.
const char* const ClickU1 = "move 400mil 2200mil\nclick\n";

std::size_t FreePads(const std::string& File) {
    std::size_t N = 0;
    for (const TRecord& P : Records(File, "Pad")) N += !P.count("COMPONENT");
    return N;
}

TEST_F(ViewEditEndToEnd, AnExplodedComponentLeavesItsPadsAsFreePrimitivesOfTheirNets) {
    ASSERT_EQ(Run({}, "").Status, 0);
    const std::size_t Components = Records(Saved, "Component").size(), Free = FreePads(Saved);
    const TRun R =
        Run({"PCB:ExplodeComponent|Object=Component"}, ClickU1, "[box Confirm]\ntext=Convert Component\nanswer=Yes\n");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Confirm Convert Component To Primitives"), std::string::npos) << R.Output;
    EXPECT_EQ(Records(Saved, "Component").size(), Components - 1);
    EXPECT_EQ(FreePads(Saved), Free + 14);
    std::size_t WithNet = 0;
    for (const TRecord& P : Records(Saved, "Pad"))
        if (!P.count("COMPONENT") && P.at("X") == "400mil") WithNet += P.count("NET") && P.at("NET") != "0";
    EXPECT_GT(WithNet, 0u);
}

TEST_F(ViewEditEndToEnd, AUnionIsMadeOfTheSelectedComponentsAndBrokenAfterItsDialog) {
    const std::string Select = "PCB:RunQuery|Expr=IsComponent|Select=True|Mask=False";
    TRun R = Run({Select, "PCB:GroupPrimitives|Action=CreateComponentUnion"}, "");
    ASSERT_EQ(R.Status, 0) << R.Output;
    for (const TRecord& C : Records(Saved, "Component"))
        EXPECT_EQ(C.count("UNIONINDEX") ? C.at("UNIONINDEX") : "", "1");
    // Broken with the dialog's OK.
    R = Run(
        {Select, "PCB:GroupPrimitives|Action=CreateComponentUnion", "PCB:GroupPrimitives|Action=BreakComponentUnion"},
        ClickU1, "[BreakComponentUnionForm]\n@press=OKBtn\n");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Confirm Break Component Union"), std::string::npos) << R.Output;
    for (const TRecord& C : Records(Saved, "Component")) EXPECT_FALSE(C.count("UNIONINDEX")) << C.at("INDEXFORSAVE");
    // A component in no union is refused with an error (so the run tells of a failure).
    R = Run({"PCB:GroupPrimitives|Action=BreakComponentUnion"}, ClickU1);
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find("U1 is not part of a union"), std::string::npos) << R.Output;
}

TEST_F(ViewEditEndToEnd, SelectedFreeCopperJoinsTheComponentPicked) {
    // Nothing selected: the process fails and says why.
    TRun R = Run({"PCB:GroupPrimitives"}, "");
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find("No selected free primitives found."), std::string::npos) << R.Output;
    const std::vector<std::string> SelectTrack = {
        "PCB:Select|Scope=InsideArea|Location1.X=3990mil|Location1.Y=2490mil|Location2.X=4010mil|Location2.Y=2660mil",
        "PCB:GroupPrimitives"};
    const std::string Yes = "[box Confirm]\ntext=Add selected free primitives to component U1?\nanswer=Yes\n";
    // The demo's components keep their primitives locked: refused.
    R = Run(SelectTrack, ClickU1);
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find("Component primitives are locked.  Action aborted"), std::string::npos) << R.Output;
    // U1 (the first component record) unlocked in a copy of the board.
    ASSERT_EQ(Run({}, "").Status, 0);
    std::string Text = ReadFile(Saved);
    const std::size_t U1 = Text.find("|RECORD=Component|ID=0|");
    ASSERT_NE(U1, std::string::npos);
    const std::size_t Lock = Text.find("PRIMITIVELOCK=TRUE", U1);
    ASSERT_NE(Lock, std::string::npos);
    Text.replace(Lock, 18, "PRIMITIVELOCK=FALSE");
    const std::string Unlocked = Settings.Write("unlocked.pcb", Text);
    R = Run(SelectTrack, ClickU1, Yes, Unlocked);
    ASSERT_EQ(R.Status, 0) << R.Output;
    std::size_t Joined = 0;
    for (const TRecord& T : Records(Saved, "Track"))
        if (Ends(T) == "4000mil,2500mil 4000mil,2650mil") {
            EXPECT_TRUE(T.count("COMPONENT"));
            EXPECT_EQ(T.at("SELECTION"), "FALSE");
            ++Joined;
        }
    EXPECT_EQ(Joined, 1u);
}

}  // namespace

// The area selection in the window, pictured while the rectangle follows the pointer (saved
// under the build folder's pictures/press for looking at).
TEST_F(ViewEditEndToEnd, TheAreaSelectionInProgressIsPicturedInTheWindow) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "no X server: xvfb-run is not installed";
#else
    const std::string Pictures = std::string(TRAZELLE_PICTURE_DIR) + "/press";
    std::filesystem::create_directories(Pictures);
    const std::string Picture = Pictures + "/area-selection.png";
    std::filesystem::remove(Picture);
    const std::string Script = Settings.Write("area.txt",
                                              "move 5400mil 3600mil\npress\nmove 4800mil 3000mil\n"
                                              "move 3900mil 2450mil\npicture " +
                                                  Picture + "\nrelease\n");
    const std::string Suppressions =
        Settings.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\nleak:libX11\nleak:libxcb\n");
    const TRun R = RunProgram(
        VEXLOR_REAL_HOST,
        {DemoBoard, "--input", Script, "--format", "ascii", "--save-as", Saved, "--screenshot",
         Pictures + "/area-selected.png"},
        "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) +
            " XDG_RUNTIME_DIR=" + Quote(Settings.Path) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " +
            Quote(VEXLOR_XVFB_RUN) + " -a -s '-screen 0 1600x1000x24' ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_FALSE(ReadFile(Picture).empty()) << R.Output;
    EXPECT_EQ(Record(Saved, "Track", "1").at("SELECTION"), "TRUE");
#endif
}
