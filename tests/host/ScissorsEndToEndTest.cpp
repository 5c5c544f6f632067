// The scissors in the real host, headless: RunScissors cuts the demo board's ground pour along
// a path drawn by an input script, and PlaceBoardOutline makes the board outline from selected
// tracks.
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

// The saved records of a kind, one a line.
std::vector<std::string> Records(const std::string& File, const std::string& Kind) {
    // A record runs from its RECORD field to the end of the line, so fields written before RECORD
    // are not in it. The order is that of the file, which the checks on the two cut pieces rely
    // on.
    std::vector<std::string> Found;
    const std::string Text = ReadFile(File);
    // The closing bar makes the kind match as a whole, so a longer kind that begins with the same
    // letters is left out.
    const std::string Head = "|RECORD=" + Kind + "|";
    for (std::size_t At = Text.find(Head); At != std::string::npos; At = Text.find(Head, At + 1))
        Found.push_back(Text.substr(At, Text.find('\n', At) - At));
    return Found;
}

std::vector<std::string> BottomPolygons(const std::string& File) {
    std::vector<std::string> Found;
    for (const std::string& R : Records(File, "Polygon"))
        if (R.find("|LAYER=BOTTOM|") != std::string::npos) Found.push_back(R);
    return Found;
}

std::string Field(const std::string& Record, const std::string& Key) {
    // The bar and the equals sign around the key keep NET from matching the end of a longer key. A
    // key that is missing and one with an empty value both give an empty string.
    const std::size_t At = Record.find("|" + Key + "=");
    if (At == std::string::npos) return {};
    // The 2 stands for the bar and the equals sign. In "|NET=GND|" with At = 0, From is 0 + 3 + 2
    // = 5, the next bar is at 8, and the 3 characters between are "GND".
    const std::size_t From = At + Key.size() + 2;
    return Record.substr(From, Record.find('|', From) - From);
}

TEST(ScissorsEndToEnd, CutPolygonsSplitsTheGroundPourAlongAScriptedPath) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // Two clicks draw an upright cut at x = 2650mil from y = 50mil to 1600mil, and the Escape keys
    // then end the input.
    Settings.Write("cut.txt",
                   "move 2650mil 50mil\n"
                   "click\n"
                   "move 2650mil 1600mil\n"
                   "click\n"
                   "key Escape\n"
                   "key Escape\n");
    Settings.Write("answers.txt", "[box Confirm]\nanswer=Yes\n");
    const std::string Before = Settings.Path + "/before.pcb", After = Settings.Path + "/after.pcb";
    // The uncut board is saved by the same host in the same format, so the two files differ only
    // by what the second run's processes did.
    ASSERT_EQ(RunVexlor(Settings, {"--headless", DemoBoard, "--format", "ascii", "--save-as", Before}).Status, 0);
    // The bottom layer is made current before the scissors run, as the pour to be cut lies there.
    const TRun R =
        RunVexlor(Settings, {"--headless", DemoBoard, "--input", Settings.Path + "/cut.txt", "--answers",
                             Settings.Path + "/answers.txt", "--run", "PCB:SetCurrentLayer|LayerName=Bottom", "--run",
                             "PCB:RunScissors|Mode=CUT_POLYGONS", "--format", "ascii", "--save-as", After});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Message box \"Confirm\": Split 1 polygon into 2 polygons? -> Yes"), std::string::npos)
        << R.Output;
    const std::vector<std::string> Old = BottomPolygons(Before), New = BottomPolygons(After);
    // Fatal, because Old[0], New[0] and New[1] are read below. The cut must turn exactly one
    // bottom polygon into two.
    ASSERT_EQ(Old.size(), 1u);
    ASSERT_EQ(New.size(), 2u);
    // Both keep the pour's net; they meet the cut at its two sides.
    for (const std::string& P : New) EXPECT_EQ(Field(P, "NET"), Field(Old[0], "NET")) << P;
    // These two checks depend on the saved order: the first piece has an edge at 2671mil, right of
    // the path at 2650mil, and the second one at 2649mil, left of it.
    EXPECT_NE(New[0].find("2671mil"), std::string::npos) << New[0];
    EXPECT_NE(New[1].find("2649mil"), std::string::npos) << New[1];
    // The drawn path is gone: the free tracks (those of no pour) are those of before.
    auto FreeTracks = [](const std::string& File) {
        // Adds 1 for each track without a POLYGON field. Tracks that belong to a pour are left out
        // because their number may change when the pour is split.
        std::size_t N = 0;
        for (const std::string& T : Records(File, "Track")) N += T.find("|POLYGON=") == std::string::npos;
        return N;
    };
    EXPECT_EQ(FreeTracks(After), FreeTracks(Before));
}

TEST(ScissorsEndToEnd, BoardOutlineFromSelectedTracks) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // Builds one PlaceTrack process on the second mechanical layer, the layer the query below
    // selects by.
    auto Track = [](const char* X1, const char* Y1, const char* X2, const char* Y2) {
        return std::string("PCB:PlaceTrack|Layer=MECHANICAL2|Location1.x=") + X1 + "|Location1.y=" + Y1 +
               "|Location2.x=" + X2 + "|Location2.y=" + Y2;
    };
    const std::string After = Settings.Path + "/outline.pcb";
    // Each track starts where the one before ended, so the four close a rectangle from 500mil,
    // 500mil to 4000mil, 3000mil. The query has to come after them and before PlaceBoardOutline,
    // which works from the selection.
    const TRun R = RunVexlor(
        Settings,
        {"--headless", DemoBoard, "--run", Track("500mil", "500mil", "4000mil", "500mil"), "--run",
         Track("4000mil", "500mil", "4000mil", "3000mil"), "--run", Track("4000mil", "3000mil", "500mil", "3000mil"),
         "--run", Track("500mil", "3000mil", "500mil", "500mil"), "--run",
         "PCB:RunQuery|Expr=IsTrack And OnLayer('Mechanical 2')|Select=True", "--run",
         "PCB:PlaceBoardOutline|Mode=BOARDOUTLINE_FROM_SEL_PRIMS", "--format", "ascii", "--save-as", After});
    ASSERT_EQ(R.Status, 0) << R.Output;
    // The board record's outline now follows the outer edge of the four tracks' copper.
    const std::vector<std::string> Board = Records(After, "Board");
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(Board.empty());
    const std::string& Head = Board.front();
    // The tracks' centre lines are at 500mil and 4000mil, and the outline lies 5mil outside them:
    // 500 - 5 = 495 and 4000 + 5 = 4005, as 10mil wide tracks give.
    EXPECT_NE(Head.find("|VX0=495mil|VY0=500mil|"), std::string::npos) << Head.substr(0, 2000);
    EXPECT_NE(Head.find("=4005mil|"), std::string::npos);
    // A corner at 5300mil, 0mil lies outside the drawn rectangle, so finding it would mean the
    // outline had not been replaced.
    EXPECT_EQ(Head.find("|VX1=5300mil|VY1=0mil|"), std::string::npos);
}

}  // namespace
