// Board files read whole or refused, and saved and opened again without a change: the demo
// board cut short anywhere, damaged ASCII lines, and the demo board through three saves and
// opens in every format, each through the board document's open road.
#include "demo/DemoBoard.h"
#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile34.h"
#include "formats/BoardFile5.h"
#include "formats/Parameters_Abstract.h"
#include "model/base/RecordTexts.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "rules/Rule.h"
#include "server/Document.h"
#include "server/Main.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace trazelle {
namespace {

class WholeBoardFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-whole");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        InitModuleUnits();
    }
    void TearDown() override {
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::filesystem::remove_all(platform::ToPosixPath(Temp));
    }
    std::string PathOf(const std::string& Name) const { return platform::FromPosixPath(Temp + "/" + Name); }
    static Integer ObjectCount(const TBoard& B) { return B.CountObjects(AllObjects, LayerSet::All(), 0); }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }
    // Opens the file as the host does, through the board document's open road.
    ComPtr<TPCBDocument> Open(const std::string& File) {
        ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
        EXPECT_TRUE(D->LoadFromFile()) << File;
        return D;
    }
    std::string Temp;
};

// The demo board's ASCII text.
std::string DemoText() {
    TBoard Board;
    demo::BuildDemoBoard(Board);
    return BoardAsAsciiText(Board);
}

// The demo board cut short at every hundredth of its length, and just after each of a few of
// its line ends (where the cut leaves only whole records): each is refused with the line
// named, and the board it was read into keeps what it held.
TEST_F(WholeBoardFiles, AnAsciiBoardCutShortAnywhereIsRefused) {
    const std::string Text = DemoText();
    std::vector<std::size_t> Cuts;
    for (std::size_t Percent = 1; Percent < 100; ++Percent) Cuts.push_back(Text.size() * Percent / 100);
    // After the board record, inside, before the end record; between the last CR and LF.
    for (std::size_t From : {std::size_t{0}, Text.size() / 3}) Cuts.push_back(Text.find('\n', From) + 1);
    Cuts.push_back(Text.rfind('\n', Text.size() - 2) + 1);
    Cuts.push_back(Text.size() - 1);
    TBoard Board;
    demo::BuildDemoBoard(Board);
    const Integer Held = ObjectCount(Board);
    for (std::size_t Cut : Cuts) {
        try {
            ReadBoardFromAsciiText(std::string_view(Text).substr(0, Cut), Board);
            ADD_FAILURE() << "a text cut at " << Cut << " of " << Text.size() << " was read";
        } catch (const EBoardFileError& E) {
            const std::string Message = E.Message();
            EXPECT_TRUE(Message.find("line") != std::string::npos || Message.find("Line") != std::string::npos)
                << Message;
        }
        ASSERT_EQ(ObjectCount(Board), Held) << Cut;
    }
    TBoard Whole;
    EXPECT_TRUE(ReadBoardFromAsciiText(Text, Whole));
}

// Damaged lines and files are refused with the line named; a file of an earlier writer, which
// announces no end record, is read with a warning that names its last record.
TEST_F(WholeBoardFiles, DamagedAsciiLinesAreRefusedAndUncheckedFilesWarned) {
    const std::string Head = "|RECORD=Board|VERSION=5.00|ENDOFFILE=TRUE\r\n|RECORD=Net|ID=0|NAME=A\r\n";
    const std::string End = "|RECORD=EndOfFile\r\n";
    struct TCase {
        std::string Text;
        const char* Says;  // nil: read
    };
    const TCase Cases[] = {
        {Head + End, nullptr},
        {Head + "\r\n|RECORD=Track|X2=1mil|NET=0|\r\n" + End, nullptr},  // an empty line, a trailing bar
        {Head + "|RECORD=Track|X2=1mil|NET=0\r\n" + End.substr(0, End.size() - 1), "Line 4 has no line end"},
        {Head + "|RECORD=Track|X2=1mil\r\n", "after line 3 (a \"Track\" record) without its end record"},
        // the last record read where it lies, as a line of the shape before it
        {Head + "|RECORD=Track|X2=1mil\r\n|RECORD=Via|X2=2mil\r\n",
         "after line 4 (a \"Via\" record) without its end record"},
        {Head + "|RECORD=Track|X2=1mil|NE\r\n" + End, "Line 3 is not a record"},
        {Head + "|RECORD=Track|=1mil\r\n" + End, "Line 3 is not a record"},
        {Head + "garbage\r\n" + End, "Line 3 is not a record"},
        {Head + End + "|RECORD=Track|X2=1mil\r\n", "Line 4 comes after the end record of the file (line 3)"},
    };
    for (const TCase& C : Cases) {
        TBoard B;
        if (!C.Says) {
            EXPECT_TRUE(ReadBoardFromAsciiText(C.Text, B)) << C.Text;
            continue;
        }
        try {
            ReadBoardFromAsciiText(C.Text, B);
            ADD_FAILURE() << C.Text;
        } catch (const EBoardFileError& E) {
            EXPECT_NE(std::string(E.Message()).find(C.Says), std::string::npos) << E.Message();
        }
        EXPECT_EQ(ObjectCount(B), 0) << C.Text;
    }

    // Through the file loader: the error box names the file and the line, the board is as it was.
    const std::string File = PathOf("cut.pcb");
    platform::WriteFileAtomic(File, Head + "|RECORD=Track|X2=1mil|NET=0");
    TBoard B;
    platform::ClearMessageTranscript();
    EXPECT_FALSE(LoadBoardFromAscii(File, B));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), "File Error - Failed to load cut.pcb\rLine 3 has no line end: the file is cut short.");
    EXPECT_EQ(ObjectCount(B), 0);

    // No announcement: read, and the user told what could not be checked.
    platform::WriteFileAtomic(File,
                              "|RECORD=Board|VERSION=5.00\r\n|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Track|X2=1mil\r\n");
    platform::ClearMessageTranscript();
    EXPECT_TRUE(LoadBoardFromAscii(File, B));
    EXPECT_EQ(B.CountObjects(ObjectBit(eTrackObject), LayerSet::All(), 0), 1);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(),
              "cut.pcb has no end record, so whether it is whole cannot be checked. The last record read is line 3 "
              "(a \"Track\" record).");
}

// The records of a board as its ASCII text lists them, sorted, without what a save works out
// anew: the save's date, time and file name, the save indexes and the owners named by them.
std::vector<std::string> Records(TBoard& Board) {
    static const std::set<std::string_view> Stamped = {"DATE", "TIME", "FILENAME",  "INDEXFORSAVE", "VINDEXFORSAVE",
                                                       "ID",   "NET",  "COMPONENT", "POLYGON"};
    std::vector<std::string> Lines;
    const std::string Text = BoardAsAsciiText(Board);
    for (std::size_t Start = 0; Start < Text.size();) {
        const std::size_t End = Text.find("\r\n", Start);
        const std::string_view Line = std::string_view(Text).substr(Start, End - Start);
        std::string Kept;
        for (std::size_t At = 0; At <= Line.size();) {
            const std::size_t Bar = std::min(Line.find('|', At), Line.size());
            const std::string_view Piece = Line.substr(At, Bar - At);
            if (!Piece.empty() && !Stamped.contains(Piece.substr(0, Piece.find('=')))) (Kept += '|') += Piece;
            At = Bar + 1;
        }
        Lines.push_back(std::move(Kept));
        Start = End + 2;
    }
    std::sort(Lines.begin(), Lines.end());
    return Lines;
}

// How many records of each kind the lines hold.
std::map<std::string, int> Kinds(const std::vector<std::string>& Lines) {
    std::map<std::string, int> N;
    for (const std::string& L : Lines) ++N[L.substr(0, L.find('|', 1))];
    return N;
}

// The first record in which two lists differ, or empty.
std::string FirstDifference(const std::vector<std::string>& X, const std::vector<std::string>& Y) {
    for (std::size_t I = 0; I < std::max(X.size(), Y.size()); ++I) {
        const std::string L = I < X.size() ? X[I] : "(none)", R = I < Y.size() ? Y[I] : "(none)";
        if (L != R) return L.substr(0, 300) + "\n  " + R.substr(0, 300);
    }
    return {};
}

// The demo board saved and opened again three times in each format: after the first open, each
// save and open gives back the same records, of every kind and in number. The older binary
// versions keep no board outline: the first open derives one, and the split planes follow it
// from the next save on, so their records settle after one more round.
TEST_F(WholeBoardFiles, SavingAndOpeningAgainChangesNothing) {
    using TSave = std::function<void(const std::string&, TBoard&)>;
    struct TFormat {
        const char* Name;
        TSave Save;
        bool KeepsOutline;
    };
    const TFormat Formats[] = {
        {"ascii", [](const std::string& F, TBoard& B) { SaveBoardAsAscii(F, B); }, true},
        {"binary5", [](const std::string& F, TBoard& B) { SaveBoardAsBinaryV5(F, B); }, true},
        {"binary4", [](const std::string& F, TBoard& B) { SaveBoardAsBinaryV4(F, B); }, false},
        {"binary3", [](const std::string& F, TBoard& B) { ASSERT_TRUE(SaveBoardAsBinaryV3(F, B)); }, false},
    };
    for (const auto& [Name, Save, KeepsOutline] : Formats) {
        TBoard Demo;
        demo::BuildDemoBoard(Demo);
        std::string File = PathOf(std::string(Name) + "-0.pcb");
        Save(File, Demo);
        ComPtr<TPCBDocument> D = Open(File);
        if (!KeepsOutline) {
            File = PathOf(std::string(Name) + "-settled.pcb");
            Save(File, *D->GetBoard());
            D = Open(File);
        }
        const std::vector<std::string> First = Records(*D->GetBoard());
        for (int Round = 1; Round <= 3; ++Round) {
            File = PathOf(std::string(Name) + "-" + std::to_string(Round) + ".pcb");
            Save(File, *D->GetBoard());
            D = Open(File);
            const std::vector<std::string> Again = Records(*D->GetBoard());
            EXPECT_EQ(Kinds(Again), Kinds(First)) << Name << " round " << Round;
            EXPECT_EQ(FirstDifference(Again, First), "") << Name << " round " << Round;
        }
    }
}

// A polygon of the most segments an outline takes writes a line far longer than most: it is
// read whole, with every vertex.
TEST_F(WholeBoardFiles, AnAsciiLineOfAnyLengthIsReadWhole) {
    TBoard Board;
    std::vector<TPolySegment> Ring(MaxPolySegments + 1);
    for (Integer I = 0; I <= MaxPolySegments; ++I) {
        const double A = 2 * 3.141592653589793 * I / MaxPolySegments;
        Ring[static_cast<std::size_t>(I)].Vx = static_cast<Coord>(50000000 + 30000000 * std::cos(A)) + 1;
        Ring[static_cast<std::size_t>(I)].Vy = static_cast<Coord>(50000000 + 30000000 * std::sin(A)) + 1;
    }
    auto* Poly = new TPoly;
    Poly->Layer = eTopLayer;
    Poly->SetSegments(Ring, MaxPolySegments);
    Board.AddPrimitive(Poly);
    const std::string File = PathOf("ring.pcb");
    SaveBoardAsAscii(File, Board);
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromAscii(File, Back));
    const TPoly* Read = nullptr;
    Back.ForEachPolygon([&](TPrimitive* P) { Read = static_cast<TPoly*>(P); });
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->SegmentCount, MaxPolySegments);
    EXPECT_EQ(Read->Segments[MaxPolySegments - 1].Vx, Ring[MaxPolySegments - 1].Vx);
    EXPECT_EQ(Read->Segments[MaxPolySegments - 1].Vy, Ring[MaxPolySegments - 1].Vy);
}

// Texts holding "|" and line ends go into records escaped and come back as they were, in the
// ASCII file and the binary ones; a text without them is written as it always was.
TEST_F(WholeBoardFiles, TextsWithBarsAndLineEndsComeBackAsTheyWere) {
    const std::string Name = "a|b", Scope = "InNet('x|y') Or InNet('GND')", Comment = "c|NAME=z\r\nd %41";
    const std::string Marked = std::string(EscapedTextMark) + "7C";  // the mark itself, as a text
    auto Fill = [&](TBoard& B) {
        std::unique_ptr<TRule> R = CreateRuleByKind(0);
        R->SetName(Name);
        R->SetComment(Comment);
        R->SetScope1Expression(Scope);
        R->SetScope2Expression("All");
        B.AddPrimitive(R.release());
        auto* Other = CreateRuleByKind(0).release();
        Other->SetName(Marked);
        Other->SetComment("50% | 50%");
        B.AddPrimitive(Other);
        auto* N = new TNet;
        N->SetName("N|1");
        B.AddPrimitive(N);
        B.GetLayer(eTopLayer)->Name = "Top|Copper";
    };
    auto Check = [&](TBoard& B, const char* Format) {
        std::map<std::string, const TRule*> Rules;
        B.ForEachObject([&](TPrimitive* P) { Rules[static_cast<TRule*>(P)->GetName()] = static_cast<TRule*>(P); },
                        ObjectBit(eRuleObject), LayerSet::All(), 0);
        ASSERT_TRUE(Rules.count(Name)) << Format;
        EXPECT_EQ(Rules[Name]->GetComment(), Comment) << Format;
        EXPECT_EQ(Rules[Name]->GetScope1Expression(), Scope) << Format;
        EXPECT_EQ(Rules[Name]->GetScope2Expression(), "All") << Format;
        ASSERT_TRUE(Rules.count(Marked)) << Format;
        EXPECT_EQ(Rules[Marked]->GetComment(), "50% | 50%") << Format;
        EXPECT_NE(B.FindNetByName("N|1"), nullptr) << Format;
        std::string Layer;
        B.GetLayer(eTopLayer)->GetName(Layer);
        EXPECT_EQ(Layer, "Top|Copper") << Format;
    };
    TBoard Board;
    Fill(Board);
    const std::string Text = BoardAsAsciiText(Board);
    EXPECT_NE(Text.find("|NAME=%%:a%7Cb|"), std::string::npos);
    EXPECT_NE(Text.find("|Scope1Expression=%%:InNet('x%7Cy') Or InNet('GND')|Scope2Expression=All|"),
              std::string::npos);
    const std::string Ascii = PathOf("bars-ascii.pcb"), Binary = PathOf("bars.pcb");
    SaveBoardAsAscii(Ascii, Board);
    SaveBoardAsBinaryV5(Binary, Board);
    TBoard FromAscii, FromBinary;
    ASSERT_TRUE(LoadBoardFromAscii(Ascii, FromAscii));
    Check(FromAscii, "ascii");
    ASSERT_TRUE(LoadBoardFromBinaryV5(Binary, FromBinary));
    Check(FromBinary, "binary");

    // The version-4 form of a rule, in the ASCII file's "Rule" lines and the version-4 file.
    const std::string Old = PathOf("bars-v4.pcb");
    SaveBoardAsBinaryV4(Old, Board);
    TBoard FromOld;
    ASSERT_TRUE(LoadBoardFromBinaryV4(Old, FromOld));
    const TRule* Found = nullptr;
    FromOld.ForEachObject(
        [&](TPrimitive* P) {
            if (static_cast<TRule*>(P)->GetName() == Name) Found = static_cast<TRule*>(P);
        },
        ObjectBit(eRuleObject), LayerSet::All(), 0);
    ASSERT_NE(Found, nullptr);
    EXPECT_NE(Found->GetComment().find(Comment), std::string::npos) << Found->GetComment();

    // A text whose escaped form is longer than a record's value can hold is refused.
    std::unique_ptr<TRule> Long = CreateRuleByKind(0);
    Long->SetName(std::string(100, '|'));
    std::string Record;
    EXPECT_THROW(Parameters_Version5().WriteObject(Record, *Long), ERecordTextTooLong);
}

}  // namespace
}  // namespace trazelle
