// The demo board as the started module builds it: its parts are all there, the design-rule
// check finds the one planted clearance violation and nothing else but the connections left
// unrouted on purpose.
#include "demo/DemoBoard.h"

#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile5.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Paths.h"
#include "rules/BatchDRC.h"
#include "rules/Rule.h"
#include "server/Document.h"
#include "server/Main.h"
#include "services/rules/DesignRuleCheckCommandServices.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

// The ASCII records of a board, sorted, without what a save works out anew: the save date and
// time, the save indexes (a dimension's too) and the owners named by index (they follow the records' order), the
// pads' and vias' rule-value cache (which tells only whether a value was worked out yet) and
// the texts' extents.
std::vector<std::string> Records(TBoard& Board) {
    static const std::regex Volatile(
        "\\|(DATE|TIME|V?INDEXFORSAVE|ID|NET|COMPONENT|POLYGON|C(CS|PL|CW|EN|AG|PE|SE|PC|PR)V?)=[^|\r]*");
    static const std::regex TextExtent("(RECORD=Text.*)\\|X1=[^|]*\\|Y1=[^|]*\\|X2=[^|]*\\|Y2=[^|]*");
    std::vector<std::string> Lines;
    std::istringstream In(std::regex_replace(BoardAsAsciiText(Board), Volatile, ""));
    for (std::string L; std::getline(In, L);) Lines.push_back(std::regex_replace(L, TextExtent, "$1"));
    std::sort(Lines.begin(), Lines.end());
    return Lines;
}

// The first record in which two boards differ, or empty when they write alike.
std::string FirstDifference(TBoard& A, TBoard& B) {
    const std::vector<std::string> X = Records(A), Y = Records(B);
    for (std::size_t I = 0; I < std::max(X.size(), Y.size()); ++I) {
        const std::string L = I < X.size() ? X[I] : "(none)", R = I < Y.size() ? Y[I] : "(none)";
        if (L != R) return "record " + std::to_string(I) + ":\n  " + L.substr(0, 2000) + "\n  " + R.substr(0, 2000);
    }
    return {};
}

class DemoBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-demo");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        InitModuleUnits();
        Board = std::make_unique<TBoard>();
        demo::BuildDemoBoard(*Board);
    }
    void TearDown() override {
        Board.reset();
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    std::map<TObjectId, int> Counts() const {
        std::map<TObjectId, int> N;
        Board->ForEachObject([&](TPrimitive* P) { ++N[P->ObjectId]; }, AllObjects, LayerSet::All(), 0);
        return N;
    }
    std::string Temp;
    std::unique_ptr<TBoard> Board;
};

TEST_F(DemoBoardTest, HoldsARealisticDesign) {
    auto N = Counts();
    EXPECT_GE(N[eComponentObject], 54);
    EXPECT_GE(N[eNetObject], 40);
    EXPECT_GT(N[eTrackObject], 150);
    EXPECT_GE(N[eArcObject], 4);
    EXPECT_GE(N[eViaObject], 30);
    EXPECT_GE(N[ePolyObject], 2);  // the pour and the split plane
    EXPECT_GE(N[eDimensionObject], 1);
    EXPECT_GE(N[eRuleObject], 5);
}

TEST_F(DemoBoardTest, TheCheckFindsThePlantedViolationAndTheUnroutedNets) {
    std::array<bool, RuleKindCount> Kinds{};
    for (int K : {0, 15, 16, 45}) Kinds[static_cast<std::size_t>(K)] = true;
    RunDesignRuleCheckWith(*Board, Kinds, false, true, false, "", false);
    std::multimap<Integer, std::string> Found;  // rule kind -> the objects
    Board->ForEachObject(
        [&](TPrimitive* P) {
            const auto* V = static_cast<TViolation*>(P);
            std::string Text, Second;
            if (V->Primitive1) V->Primitive1->GetIdentifier(Text);
            if (V->Primitive2) V->Primitive2->GetDescription(Second);
            if (!Second.empty()) Text += " | " + Second;
            Found.emplace(static_cast<const TRule*>(V->Rule)->GetRuleKind(), Text);
        },
        MakeObjectSet({eViolationObject}), LayerSet::All(), 0);
    // The planted via against the sixth IC's pin-2 track; the near miss beside the fifth IC's
    // pin-2 track keeps its clearance.
    const demo::TPlantedViolation Planted = demo::PlantedViolation();
    if (Found.count(0) != 1u) {
        int Shown = 0;
        for (auto [It, End] = Found.equal_range(0); It != End && Shown < 4; ++It, ++Shown) ADD_FAILURE() << It->second;
    }
    ASSERT_EQ(Found.count(0), 1u);
    const std::string& Clearance = Found.find(0)->second;
    EXPECT_NE(Clearance.find("Track (4500mil,1800mil)(4500mil,2200mil)  Bottom Layer"), std::string::npos) << Clearance;
    EXPECT_EQ(Planted.ViaX, 4531 * demo::Mil);
    // The four connections left unrouted on purpose, and nothing else.
    std::multiset<std::string> Unrouted;
    for (auto [It, End] = Found.equal_range(16); It != End; ++It) Unrouted.insert(It->second);
    EXPECT_EQ(Unrouted, (std::multiset<std::string>{"U1_12", "U2_12", "U4_12", "U5_12"}));
    EXPECT_EQ(Found.size(), 5u);
}

// The board through both file formats: what is read back writes the same ASCII text as the
// board that was saved, and a second version-5 save of the re-read board reads back alike.
void ExpectRoundTrip(TBoard& Board, const std::string& Temp) {
    const std::string Binary = platform::FromPosixPath(Temp + "/demo.pcb");
    const std::string Ascii = platform::FromPosixPath(Temp + "/demo-ascii.pcb");
    SaveBoardAsBinaryV5(Binary, Board);
    SaveBoardAsAscii(Ascii, Board);
    ASSERT_TRUE(IsBinaryV5BoardFile(Binary));
    ASSERT_TRUE(IsAsciiBoardFile(Ascii));
    EXPECT_FALSE(IsAsciiBoardFile(Binary));

    auto FromBinary = std::make_unique<TBoard>();
    ASSERT_TRUE(LoadBoardFromBinaryV5(Binary, *FromBinary));
    FromBinary->Loaded = true;  // as the document marks a board it has read
    EXPECT_EQ(FirstDifference(*FromBinary, Board), "");
    auto FromAscii = std::make_unique<TBoard>();
    ASSERT_TRUE(LoadBoardFromAscii(Ascii, *FromAscii));
    FromAscii->Loaded = true;
    EXPECT_EQ(FirstDifference(*FromAscii, Board), "");

    const std::string Again = platform::FromPosixPath(Temp + "/again.pcb");
    SaveBoardAsBinaryV5(Again, *FromBinary);
    auto Third = std::make_unique<TBoard>();
    ASSERT_TRUE(LoadBoardFromBinaryV5(Again, *Third));
    Third->Loaded = true;
    EXPECT_EQ(FirstDifference(*Third, Board), "");
}

TEST_F(DemoBoardTest, RoundTripsThroughVersion5AndAscii) { ExpectRoundTrip(*Board, Temp); }

// The demo board with one object of every kind it lacks: a fill, a coordinate marker, an
// embedded record, a from-to, a dimension of each kind and a rule of each of the fifty kinds
// (on top of its components, nets, classes, split planes, poured polygons and options).
TEST_F(DemoBoardTest, EveryKindRoundTrips) {
    auto* Fill = new TFill;
    Fill->Layer = eTopLayer;
    Fill->X1 = 4000 * 10000, Fill->Y1 = 3000 * 10000, Fill->X2 = 4100 * 10000, Fill->Y2 = 3060 * 10000;
    Fill->Rotation = 30;
    Board->AddPrimitive(Fill);
    auto* Marker = new TCoordinate;
    Marker->Layer = eMechanical1;
    Marker->X = 4500 * 10000, Marker->Y = 3100 * 10000;
    Board->AddPrimitive(Marker);
    Marker->Validate();
    auto* Embedded = new TEmbedded;
    Embedded->Name.Set("Note");
    Embedded->SetRecordText("|KIND=Note|TEXT=kept as it is");
    Board->AddPrimitive(Embedded);
    auto* FromTo = new TFromTo;
    FromTo->SetNetName("U1_1");
    FromTo->SetFromPadName("U1-1");
    FromTo->SetToPadName("R1-1");
    Board->AddPrimitive(FromTo);
    Board->RebuildFromTos();  // as a read board's from-tos are

    Integer Step = 0;
    for (Byte Kind = 1; Kind <= 10; ++Kind) {
        if (Kind == dkOriginal) continue;
        std::unique_ptr<TDimension> D = CreateDimensionOfKind(Kind);
        ASSERT_NE(D, nullptr) << int(Kind);
        D->Layer = eMechanical1;
        const Coord X = (500 + 400 * Step++) * 10000, Y = -400 * 10000;
        while (D->References_Count < 2) D->AddReference(TDimensionReference{});
        D->References[0] = {nullptr, X, Y, 0, 0};
        D->References[1] = {nullptr, X + 300 * 10000, Y - 100 * 10000, 0, 0};
        TDimension* P = D.release();
        Board->AddPrimitive(P);
        P->InvalidateLayout();
        P->Validate();
    }

    std::set<Integer> Present;
    Board->ForEachObject(
        [&](TPrimitive* P) {
            if (const TRule* R = AsRule(P)) Present.insert(R->GetRuleKind());
        },
        AllObjects, LayerSet::All(), 0);
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind) {
        if (Kind == LayerStackRuleKind || Present.count(Kind)) continue;
        std::unique_ptr<TRule> R = CreateRuleByKind(Kind);
        ASSERT_NE(R, nullptr) << Kind;
        R->SetComment("every kind");
        Board->AddPrimitive(R.release());
    }

    auto N = Counts();
    for (TObjectId Id :
         {eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject, eNetObject, eComponentObject,
          ePolyObject, eDimensionObject, eCoordinateObject, eClassObject, eRuleObject, eFromToObject, eEmbeddedObject})
        EXPECT_GE(N[Id], 1) << ObjectIdName(Id);
    EXPECT_EQ(N[eRuleObject] >= RuleKindCount - 1, true);
    ExpectRoundTrip(*Board, Temp);
}

// The DesignRuleCheck process's parametric run: the kinds up to the first missing number, the
// report file of the request, the markers when asked.
TEST_F(DemoBoardTest, TheParametricCheckWritesItsReport) {
    const std::string Report = Temp + "/demo.DRC";
    TServiceCommand Command;
    Command.Process = "DesignRuleCheck";
    Command.Board = Board.get();
    Command.Parameters =
        "Parametric=True|RuleKind1=Clearance|RuleKind3=UnRoutedNet|CreateViolations=True|DRCFileName=" + Report;
    std::string Reply;
    ASSERT_TRUE(DesignRuleCheckCommandServices().Run(Command, Reply));
    std::string Text;
    ASSERT_TRUE(platform::ReadWholeFile(Report, Text));
    EXPECT_NE(Text.find("Via (4531mil,2000mil) Top Layer to Bottom Layer"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("broken into"), std::string::npos) << "RuleKind3 follows a gap and is not read";
    EXPECT_NE(Text.find("Violations Detected : 1"), std::string::npos) << Text;

    // Without "Parametric" the setup dialog opens (closed at once here); no check runs.
    Command.Parameters = "Parametric=False";
    EXPECT_TRUE(DesignRuleCheckCommandServices().Run(Command, Reply));
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

// A board built and freed outside any document (as a generator or a client of the exported
// interface does) leaves nothing behind in the robots: a board opened afterwards through a
// document loads cleanly.
TEST_F(DemoBoardTest, ABoardFreedOutsideADocumentLeavesTheRobotsClean) {
    const std::string File = Temp + "\\Demo.pcb";
    SaveBoardAsBinaryV5(File, *Board);
    Board.reset();
    const ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
    EXPECT_TRUE(D->LoadFromFile());
}

}  // namespace
}  // namespace trazelle::test
