#include "formats/AsciiBoardFile.h"

#include "bench/GeneratedPlaneBoard.h"
#include "formats/BoardFile5.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimLinear.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "rules/RuleUnit.h"
#include "services/server/ProgressServices.h"
#include "tests/formats/FileTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string_view>
#include <vector>

namespace trazelle {
namespace {

class AsciiBoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = Scratch.Path;
        File = Folder + "/board.pcb";
        InstallRuleUnit();
    }
    void TearDown() override { ResetRuleUnit(); }
    static Integer CountOf(const TBoard& B, TObjectId Id) {
        return B.CountObjects(ObjectBit(Id), LayerSet::Range(1, LastObjectLayer), 0);
    }
    TScratchFolder Scratch;
    TTestRecordKeys Keys;
    std::string Folder;
    std::string File;
};

// The track of a board whose X2 is that value; nil when none.
const TTrack* TrackWithX2(TBoard& B, Coord X2) {
    const TTrack* Found = nullptr;
    B.ForEachObject(
        [&](TPrimitive* P) {
            if (static_cast<TTrack*>(P)->X2 == X2) Found = static_cast<TTrack*>(P);
        },
        ObjectBit(eTrackObject), LayerSet::Range(1, LastObjectLayer), 0);
    return Found;
}

TEST_F(AsciiBoardFixture, ABoardComesBackWithItsOwnersAndComponentTexts) {
    {
        TBoard B;
        B.Loaded = true;
        auto* Net = B.AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("VCC");
        auto T = std::make_unique<TTrack>();
        T->X2 = 100000;
        Net->AddPrimitive(B.AddNewPrimitive(std::move(T)));
        auto C = std::make_unique<TComp>();
        C->Designator->SetText("R7");
        auto* Comp = B.AddNewPrimitive(std::move(C));
        auto Txt = std::make_unique<TText>();
        Txt->SetText("value");
        Comp->AddPrimitive(B.AddNewPrimitive(std::move(Txt)));
        SaveBoardAsAscii(File, B);
    }
    std::ifstream In(File);
    std::string First;
    std::getline(In, First);
    EXPECT_EQ(First.rfind("|RECORD=Board", 0), 0u) << First;
    EXPECT_EQ(First.back(), '\r');

    TBoard Back;
    ASSERT_TRUE(LoadBoardFromAscii(File, Back));
    EXPECT_EQ(Back.FileHeader, "PCB ASCII Format");
    auto* Net = static_cast<TNet*>(Back.FindNetByName("VCC"));
    ASSERT_NE(Net, nullptr);
    EXPECT_EQ(Net->ChildCount(), 1);
    auto* Comp = static_cast<TComp*>(Back.Components);
    ASSERT_NE(Comp, nullptr);
    EXPECT_EQ(Comp->Designator->GetText(), "R7");
    EXPECT_EQ(Back.FindTextByString("R7"), Comp->Designator.get());  // the component's own text object
    EXPECT_EQ(Comp->ChildCount(), 1);
    EXPECT_EQ(CountOf(Back, eTrackObject), 1);
}

// A board whose text runs to several megabytes is written to its file in chunks: the file holds
// the very text the board makes, and reads back whole.
TEST_F(AsciiBoardFixture, ALargeBoardIsSavedInChunksAsItsWholeText) {
    InstallVersion5Records();
    auto Remove = platform::ScopeExit([] { RemoveVersion5Records(); });
    TBoard B;
    B.Loaded = true;
    constexpr int Tracks = 12000;
    for (int I = 0; I < Tracks; ++I) {
        auto T = std::make_unique<TTrack>();
        T->X1 = I * 1000;
        T->X2 = I * 1000 + 500000;
        T->Layer = eTopLayer;
        B.AddNewPrimitive(std::move(T));
    }
    SaveBoardAsAscii(File, B);
    std::ifstream In(File, std::ios::binary);
    const std::string Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_GT(Saved.size(), std::size_t(2) << 20);
    EXPECT_TRUE(Saved == BoardAsAsciiText(B));
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromAscii(File, Back));
    EXPECT_EQ(CountOf(Back, eTrackObject), Tracks);
}

// The embedded dimension records find the objects they measure by their save indexes: a
// linear dimension between two pads comes back measuring the two read pads, with no warning
// of a reference that names nothing.
TEST_F(AsciiBoardFixture, DimensionsFindTheObjectsTheyMeasure) {
    InstallVersion5Records();
    auto Remove = platform::ScopeExit([] { RemoveVersion5Records(); });
    TBoard B;
    B.Loaded = true;
    TPad* Pads[2] = {};
    for (int I = 0; I < 2; ++I) {
        auto P = std::make_unique<TPad>();
        P->X = I * 4000000;
        P->Layer = eTopLayer;
        Pads[I] = B.AddNewPrimitive(std::move(P));
    }
    auto D = std::make_unique<TLinearDimension>();
    D->SetBoard(&B);
    D->Layer = eMechanical1;
    while (D->References_Count < 2) D->AddReference(TDimensionReference{});
    // Points away from the pads: only the save indexes name them.
    for (int I = 0; I < 2; ++I) D->References[I] = TDimensionReference{Pads[1 - I], Pads[1 - I]->X, 9000000, 0, 0};
    D->TextY = 3000000;
    D->InvalidateLayout();
    B.AddPrimitive(D.release());
    const std::string Text = BoardAsAsciiText(B);

    TBoard Back;
    platform::ClearMessageTranscript();
    ASSERT_TRUE(ReadBoardFromAsciiText(Text, Back));
    EXPECT_TRUE(platform::MessageTranscript().empty());  // no reference went unresolved
    const TLinearDimension* Read = nullptr;
    Back.ForEachObject([&](TPrimitive* P) { Read = dynamic_cast<TLinearDimension*>(P); }, ObjectBit(eDimensionObject),
                       LayerSet::All(), 0);
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->References_Count, 2);
    for (int I = 0; I < 2; ++I) {
        ASSERT_NE(Read->References[I].Prim, nullptr) << I;
        EXPECT_EQ(Read->References[I].Prim->ObjectId, ePadObject) << I;
        EXPECT_EQ(static_cast<const TPad*>(Read->References[I].Prim)->X, Pads[1 - I]->X) << I;
    }
}

TEST_F(AsciiBoardFixture, RulesComeFromTheLinesOfTheFileVersion) {
    const std::string Rules = "|RECORD=KVXRule|RULEKIND=Clearance\r\n|RECORD=Rule|RULEKIND=Clearance\r\n";
    TBoard Five;
    ASSERT_TRUE(ReadBoardFromAsciiText("|RECORD=Board|VERSION=5.00\r\n" + Rules, Five));
    EXPECT_EQ(CountOf(Five, eRuleObject), 1);
    TBoard Four;
    ASSERT_TRUE(ReadBoardFromAsciiText("|RECORD=Board|VERSION=4.00\r\n" + Rules + Rules, Four));
    EXPECT_EQ(CountOf(Four, eRuleObject), 2);
}

TEST_F(AsciiBoardFixture, GroupsWithoutAnIdAndUnknownLinesStayOut) {
    TBoard B;
    ASSERT_TRUE(
        ReadBoardFromAsciiText("|RECORD=Net|NAME=A\r\n|RECORD=Net|ID=0|NAME=B\r\n|RECORD=Text|NET=0\r\n"
                               "|RECORD=Wobble|ID=1\r\n|NAME=no record here\r\n|record=text|Net=16001\r\n",
                               B));
    EXPECT_EQ(B.FindNetByName("A"), nullptr);
    auto* Net = static_cast<TNet*>(B.FindNetByName("B"));
    ASSERT_NE(Net, nullptr);
    EXPECT_EQ(CountOf(B, eTextObject), 2);
}

// A track on no layer is refused by the board; the read still frees it (with its net naming it
// or not), and the rest of the file joins the board.
TEST_F(AsciiBoardFixture, RefusedObjectsAreFreedWithTheBoard) {
    InstallVersion5Records();
    auto Remove = platform::ScopeExit([] { RemoveVersion5Records(); });
    for (const char* Net : {"", "|NET=0"}) {
        TBoard B;
        ASSERT_TRUE(ReadBoardFromAsciiText(std::string("|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Track") + Net +
                                               "|LAYER=UNKNOWN|X1=0mil|Y1=0mil|X2=10mil|Y2=0mil|WIDTH=10mil\r\n"
                                               "|RECORD=Track" +
                                               Net + "|LAYER=TOP|X1=0mil|Y1=0mil|X2=20mil|Y2=0mil|WIDTH=10mil\r\n",
                                           B))
            << Net;
        EXPECT_EQ(CountOf(B, eTrackObject), 1) << Net;
        EXPECT_NE(TrackWithX2(B, 200000), nullptr) << Net;
        EXPECT_EQ(TrackWithX2(B, 100000), nullptr) << Net;
    }
}

// The reader's own keys are read as the codec finds them in the whole line: the first pair of
// the name after a bar, else the line's leading pair; a longer name ending in a key is another.
TEST_F(AsciiBoardFixture, OwnerKeysAreTheFirstPairOfTheirName) {
    TBoard B;
    ASSERT_TRUE(
        ReadBoardFromAsciiText("RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\r\n"
                               "|RECORD=Track|X2=1|NET=1|NET=0\r\n"
                               "NET=0|RECORD=Track|X2=2|NET=1\r\n"
                               "NET=1|RECORD=Track|X2=3\r\n"
                               "|RECORD=Track|X2=4|SUBNET=1|NET =0\r\n",
                               B));
    const std::pair<Coord, const char*> Expected[] = {{1, "B"}, {2, "B"}, {3, "B"}, {4, nullptr}};
    for (const auto& [X2, NetName] : Expected) {
        const TTrack* Found = TrackWithX2(B, X2);
        ASSERT_NE(Found, nullptr) << X2;
        if (NetName)
            EXPECT_EQ(Found->Net, B.FindNetByName(NetName)) << X2;
        else
            EXPECT_EQ(Found->Net, nullptr) << X2;
    }
}

// The reader's keys are found in any case of their names, and a line ends at its first NUL:
// a pair after it is not there, a value running into it ends there.
TEST_F(AsciiBoardFixture, OwnerKeysIgnoreCaseAndEndAtANul) {
    using namespace std::string_literals;
    TBoard B;
    ASSERT_TRUE(
        ReadBoardFromAsciiText("|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\r\n"
                               "|record=Track|x2=5|Net=0\0|NET=1\r\n"
                               "|RECORD=Track|X2=6\0|NET=1\r\n"
                               "|RECORD=Track|X2=7|NET=1\0x|y=2\r\n"s,
                               B));
    const std::pair<Coord, const char*> Expected[] = {{5, "A"}, {6, nullptr}, {7, "B"}};
    for (const auto& [X2, NetName] : Expected) {
        const TTrack* Found = TrackWithX2(B, X2);
        ASSERT_NE(Found, nullptr) << X2;
        EXPECT_EQ(Found->Net, NetName ? B.FindNetByName(NetName) : nullptr) << X2;
    }
}

// Runs of lines of one shape: a line with the names of the one before, in any case, reads as
// that line did (the first NET wins, the names upper-cased for the records' own reads); a line
// with a piece more or less, a trailing bar or a name that only starts the same is read afresh.
// A line of a table of cases and the name of the net its track joins (nil for none).
struct TLineCase {
    std::string Line;
    const char* NetName;
};

// Expects the board's track whose X2 is that value to join the net named (none for nil).
void ExpectTrackNet(TBoard& B, Coord X2, const char* NetName, const std::string& Line) {
    const TTrack* Found = TrackWithX2(B, X2);
    ASSERT_NE(Found, nullptr) << Line.substr(0, 40);
    EXPECT_EQ(Found->Net, NetName ? B.FindNetByName(NetName) : nullptr) << Line.substr(0, 40);
}

TEST_F(AsciiBoardFixture, LinesOfTheLastShapeReadAsAnyOther) {
    TBoard B;
    ASSERT_TRUE(
        ReadBoardFromAsciiText("|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\r\n"
                               "|RECORD=Track|X2=1|NET=1|NET=0\r\n"
                               "|RECORD=Track|X2=2|NET=0|NET=1\r\n"
                               "|record=track|x2=3|net=1|Net=0\r\n"
                               "|RECORD=Track|X2=4|NET=0|\r\n"
                               "|RECORD=Track|X2=5|NET=1\r\n"
                               "|RECORD=Track|X2=6|NET=0|NET=1|NET=1\r\n"
                               "|RECORD=Track|X2=7|NETS=1|NET=0\r\n"
                               "|RECORD=Track|X2=8|NET=1|NET=0\r\n"
                               "|RECORD=Track|X2=9|NET =1|NET=0\r\n"
                               "|RECORD=Track|X2=10|NET=1|NET=0\r\n",
                               B));
    const char* Expected[] = {"B", "A", "B", "A", "B", "A", "A", "B", "A", "B"};
    for (Coord X2 = 1; X2 <= 10; ++X2) {
        const TTrack* Found = TrackWithX2(B, X2);
        ASSERT_NE(Found, nullptr) << X2;
        EXPECT_EQ(Found->Net, B.FindNetByName(Expected[X2 - 1])) << X2;
    }
}

// A line of the last line's shape is read where it lies in the text, any other from a copy:
// each reads as the line says whatever its end (LF, CR LF, a CR inside), a line of that shape
// with a NUL ends there, as any line does, and a very long one is read whole. A last line
// without its LF is refused as cut short, however it is read.
TEST_F(AsciiBoardFixture, LinesReadWhereTheyLieEndAsCopiedLinesDo) {
    using namespace std::string_literals;
    // Each line after "|RECORD=Track|X2=1|PAD=p|NET=0\r\n", with the net of its track (X2 2).
    const TLineCase Cases[] = {
        {"|RECORD=Track|X2=2|PAD=q|NET=1\n", "B"},
        {"|RECORD=Track|X2=2|PAD=q|NET=1", "B"},
        {"|RECORD=Track|X2=2|PAD=q|NET=1\r", "B"},
        {"|RECORD=Track|X2=2|PAD=q\r|NET=1\r\r\n", "B"},
        {"|RECORD=Track|X2=2|PAD=q|NET=\r\n", "A"},  // an empty integer reads as 0
        {"|RECORD=Track|X2=2|PAD=q\0|NET=1\r\n"s, nullptr},
        {"|RECORD=Track|X2=2|PAD=q|NET=1\0\r\n"s, "B"},
        {"|RECORD=Track|X2=2|PAD=" + std::string(40000, 'q') + "|NET=1\r\n", "B"},
        {"|RECORD=Track|X2=2|PAD=q|NET=1|\r\n", "B"},
        {"|RECORD=Track|X2=2|PAD=q\n|NET=1\r\n", nullptr},
    };
    for (const TLineCase& C : Cases) {
        TBoard B;
        const std::string Text =
            "|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\r\n|RECORD=Track|X2=1|PAD=p|NET=0\r\n" + C.Line;
        if (C.Line.back() != '\n') {
            EXPECT_THROW(ReadBoardFromAsciiText(Text, B), EBoardFileError) << C.Line;
            EXPECT_EQ(CountOf(B, eTrackObject), 0);
            continue;
        }
        ASSERT_TRUE(ReadBoardFromAsciiText(Text, B));
        ExpectTrackNet(B, 2, C.NetName, C.Line);
    }
}

// A line read where it lies finds each value's end where the same value of the line before
// ended when the value has that length: a value of the same length, a shorter or longer one,
// one with a NUL, LF or CR where the "|" was, and one of sixteen or more characters (a NUL past
// the sixteenth among them) each read as the line says, as does the line after it.
TEST_F(AsciiBoardFixture, LinesReadWhereTheyLieFindValuesOfAnyLength) {
    using namespace std::string_literals;
    // Each line after two of its shape whose PAD values have three letters, with the net of its
    // track (X2 3).
    const TLineCase Cases[] = {
        {"|RECORD=Track|X2=3|PAD=abe|NET=0\r\n", "A"},
        {"|RECORD=Track|X2=3|PAD=ab|NET=0\r\n", "A"},
        {"|RECORD=Track|X2=3|PAD=|NET=0\r\n", "A"},
        {"|RECORD=Track|X2=3|PAD=abcdef|NET=0\r\n", "A"},
        {"|RECORD=Track|X2=3|PAD=" + std::string(40, 'p') + "|NET=0\r\n", "A"},
        {"|RECORD=Track|X2=3|PAD=" + std::string(16, 'p') + "|NET=0\r\n", "A"},  // its end just past sixteen
        {"|RECORD=Track|X2=3|PAD=" + std::string(18, 'p') + "\0pp|NET=0\r\n"s, nullptr},
        {"|RECORD=Track|X2=3|PAD=a\0c|NET=0\r\n"s, nullptr},
        {"|RECORD=Track|X2=3|PAD=abc\0|NET=0\r\n"s, nullptr},
        {"|RECORD=Track|X2=3|PAD=abc\n|NET=0\r\n", nullptr},
        {"|RECORD=Track|X2=3|PAD=a\nc=|NET=0\r\n", nullptr},
        {"|RECORD=Track|X2=3|PAD=abc\r|NET=0\r\n", "A"},
        {"|RECORD=Track|X2=3|PAD=abc|NET=\r\n", "A"},
        {"|RECORD=Track|X2=3|PAD=abc|NET=0", "A"},
    };
    for (const TLineCase& C : Cases) {
        TBoard B;
        ASSERT_TRUE(
            ReadBoardFromAsciiText("|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\r\n"
                                   "|RECORD=Track|X2=1|PAD=abc|NET=1\r\n"
                                   "|RECORD=Track|X2=2|PAD=abd|NET=1\r\n" +
                                       C.Line + "\r\n|RECORD=Track|X2=4|PAD=xyz|NET=1\r\n",
                                   B));
        ExpectTrackNet(B, 3, C.NetName, C.Line);
        ExpectTrackNet(B, 4, "B", C.Line);
    }
}

// Long lines, whose records are read in the codec's fast mode from the pieces the reader split:
// a run of one shape (in any case of its names), repeated names (the first wins), a shape
// that changes in the middle of a run, a padded name and blanks around a value, and a value
// longer than 255 characters (read cut to 255, then trimmed) each read as the line says.
TEST_F(AsciiBoardFixture, LongLinesReadTheirRecordsFromTheSplitPieces) {
    const std::string Pad = "|PAD=" + std::string(90, 'p');
    struct TCase {
        std::string Line;
        Coord X2, X1, Width;
    };
    const TCase Cases[] = {
        {"|RECORD=Track|X1=1mil|X2=10mil|WIDTH=5mil" + Pad, 10, 1, 5},
        {"|RECORD=Track|X1=2mil|X2=20mil|WIDTH=6mil" + Pad, 20, 2, 6},
        {"|record=track|x1=3mil|x2=30mil|Width=7mil" + Pad, 30, 3, 7},
        {"|RECORD=Track|X1=4mil|X2=40mil|X2=99mil|WIDTH=8mil" + Pad, 40, 4, 8},
        {"|RECORD=Track|X1=5mil|X2=50mil|X2=98mil|WIDTH= 9mil " + Pad, 50, 5, 9},
        {"|RECORD=Track|X1=6mil|WIDTH=10mil|X2=60mil" + Pad, 60, 6, 10},
        {"|RECORD=Track|X1=7mil|WIDTH=11mil|X2=70mil" + Pad + std::string(300, 'q'), 70, 7, 11},
        {"|RECORD=Track|X1=8mil|WIDTH=12mil|X2=80mil" + std::string(260, ' ') + "9" + Pad, 80, 8, 12},
        {"|RECORD=Track|X1=9mil| X2 =90mil|WIDTH=13mil" + Pad, 90, 9, 13},
        {"|RECORD=Track|X1=10mil|X2=100mil|WIDTH=14mil" + Pad, 100, 10, 14},
    };
    std::string Text;
    for (const TCase& C : Cases) Text += C.Line + "\r\n";
    InstallVersion5Records();  // the module's own track record in place of the fixture's
    struct TRemove {
        ~TRemove() { RemoveVersion5Records(); }
    } Remove;
    TBoard B;
    ASSERT_TRUE(ReadBoardFromAsciiText(Text, B));
    for (const TCase& C : Cases) {
        const TTrack* Found = TrackWithX2(B, MilsToCoord(C.X2));
        ASSERT_NE(Found, nullptr) << C.Line;
        EXPECT_EQ(Found->X1, MilsToCoord(C.X1)) << C.Line;
        EXPECT_EQ(Found->Width, MilsToCoord(C.Width)) << C.Line;
    }
}

// The load's progress runs over the text's bytes, each line's once as it is read: CR LF and LF
// ends, a very long line and an empty line.
TEST_F(AsciiBoardFixture, TheLoadsProgressRunsOverTheTextsBytes) {
    TProgressSpy Spy;
    InstallProgressServices(&Spy);
    auto Reset = platform::ScopeExit([] { ResetProgressServices(); });
    const std::string Text =
        "|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Track|X2=1|NET=0\n|RECORD=Track|X2=2|PAD=" + std::string(40000, 'p') +
        "\r\n\r\n|RECORD=Track|X2=3|NET=0\n";
    TBoard B;
    ASSERT_TRUE(ReadBoardFromAsciiText(Text, B));
    EXPECT_EQ(CountOf(B, eTrackObject), 3);
    ASSERT_EQ(Spy.Totals.size(), 1u);
    EXPECT_EQ(Spy.Totals.front(), static_cast<Integer>(Text.size()));
    EXPECT_EQ(Spy.ByBytes, static_cast<std::int64_t>(Text.size()));
    EXPECT_EQ(Spy.Steps, 0);
}

// What a read of a board text did: its error or the board's text past its header line (which
// holds the time of the save), the messages it showed, and its progress.
struct TReadOutcome {
    std::string Error, Board;
    std::vector<std::string> Shown;
    std::vector<Integer> Totals;
    std::int64_t ByBytes = 0;
};
template <class TRead>
TReadOutcome ReadOutcome(TRead Read) {
    TReadOutcome Out;
    TProgressSpy Spy;
    InstallProgressServices(&Spy);
    auto Reset = platform::ScopeExit([] { ResetProgressServices(); });
    const std::size_t First = platform::MessageTranscriptCount();
    TBoard B;
    try {
        if (!Read(B)) Out.Error = "aborted";
    } catch (const platform::Exception& E) {
        Out.Error = E.Message();
    }
    const std::string Text = BoardAsAsciiText(B);
    Out.Board = Text.substr(Text.find('\n') + 1);
    std::size_t Total = 0;
    for (const platform::TTranscriptEntry& E : platform::MessageTranscriptFrom(First, Total))
        Out.Shown.push_back(E.Text);
    Out.Totals = Spy.Totals;
    Out.ByBytes = Spy.ByBytes;
    return Out;
}

// A file read in pieces, each line whole in the window it is read from however the pieces cut
// it, reads as its whole text does: the same board (the same saved text), the same errors and
// warnings, with the board left as it was, and the same progress over the file's bytes. The
// pieces are tiny, so that every line crosses a refill (and many end just at a piece's end) and
// a long line grows the buffer: a saved plane board with CR LF and with LF ends, lines of every
// kind of end, NULs and the board record not first (its version read further on), a file cut
// short in its last line, one without its end record (announced or not) and an empty one. A
// run of tracks of one length whose X1 values alternate, read in pieces of whole lines, holds
// the line read last before a refill where another line of the same bytes lies after it.
TEST_F(AsciiBoardFixture, AFileReadInPiecesReadsAsItsWholeText) {
    using namespace std::string_literals;
    InstallVersion5Records();
    auto Remove = platform::ScopeExit([] { RemoveVersion5Records(); });
    std::string Plane;
    {
        TBoard B;
        bench::BuildPlaneBoard(B, bench::PlaneBoardOfPads(38));
        bench::PourPlaneBoard(B);
        Plane = BoardAsAsciiText(B);
    }
    auto LfEnds = [](std::string T) {
        std::string Out;
        for (const char C : T)
            if (C != '\r') Out += C;
        return Out;
    };
    const std::string End = "|RECORD=EndOfFile\r\n";
    ASSERT_EQ(Plane.compare(Plane.size() - End.size(), End.size(), End), 0);
    const std::string Lines =
        "|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\n|RECORD=Track|X2=1|NET=1|NET=0\r\n"
        "|RECORD=Track|X2=2|NET=0|NET=1\r\n|record=track|x2=3|net=1|Net=0\n\n\r\n"
        "|RECORD=Track|X2=4|PAD=q\r|NET=1\r\r\n|RECORD=Track|X2=5|PAD=q\0|NET=1\r\n"s
        "|RECORD=Track|X2=6|PAD=" +
        std::string(3000, 'q') + "|NET=1\r\n|RECORD=Track|X2=7|NET=0|\r\n";
    const std::string Texts[] = {
        Plane,
        LfEnds(Plane),
        Plane.substr(0, Plane.size() - End.size()),  // its board record announces the end record
        Plane.substr(0, Plane.size() - 5),
        Lines,
        Lines + "|RECORD=Track|X2=8|NET=0",
        // the last record, read where it lies, pieces before the text's end
        Lines + "|RECORD=Track|X2=8|NET=0\r\n|RECORD=Track|X2=9|NET=1\r\n" + std::string(100, '\n'),
        Lines + "|RECORD=Board|VERSION=4.00\r\n|RECORD=Rule|RULEKIND=Clearance\r\n" + End,
        Lines + End + "|RECORD=Track|X2=9\r\n",
        Lines + "|RECORD=Track|X2=8|NO NAME\r\n",
        "",
        "\n",
    };
    auto ExpectReadsAsWhole = [&](const std::string& Text, const std::vector<std::size_t>& Pieces) {
        {
            std::ofstream Out(File, std::ios::binary);
            Out << Text;
        }
        const TReadOutcome Whole = ReadOutcome([&](TBoard& B) { return ReadBoardFromAsciiText(Text, B, File); });
        for (const std::size_t Piece : Pieces) {
            const TReadOutcome Read = ReadOutcome([&](TBoard& B) { return ReadBoardFromAsciiFile(File, B, Piece); });
            const std::string Case = Text.substr(0, 30) + "... of " + std::to_string(Text.size()) +
                                     " bytes in pieces of " + std::to_string(Piece);
            EXPECT_EQ(Read.Error, Whole.Error) << Case;
            EXPECT_TRUE(Read.Board == Whole.Board) << Case;
            EXPECT_EQ(Read.Shown, Whole.Shown) << Case;
            EXPECT_EQ(Read.Totals, Whole.Totals) << Case;
            EXPECT_EQ(Read.ByBytes, Whole.ByBytes) << Case;
        }
        return Whole;
    };
    for (const std::string& Text : Texts) {
        std::vector<std::size_t> Pieces = {AsciiFilePieceBytes, 4096, 1000};
        for (std::size_t Piece = 16; Piece <= 64; Piece += Text.size() > 10000 ? 47 : 1) Pieces.push_back(Piece);
        const TReadOutcome Whole = ExpectReadsAsWhole(Text, Pieces);
        if (&Text == &Texts[0]) {
            ASSERT_EQ(Whole.Error, "");
            ASSERT_NE(Whole.Board.find("|RECORD=Pad|"), std::string::npos);
        }
    }
    std::string Run;
    std::vector<std::size_t> WholeLines;
    for (int I = 0; I < 200; ++I)
        Run += "|RECORD=Track|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|USERROUTED=TRUE|X1=" +
               std::string(I % 2 ? "1000" : "2000") + "mil|Y1=2000mil|X2=3000mil|Y2=4000mil|WIDTH=10mil\r\n";
    const std::size_t Length = Run.size() / 200;
    for (std::size_t Lines = 4; Lines <= 24; ++Lines) WholeLines.push_back(Lines * Length);
    ExpectReadsAsWhole(Run, WholeLines);
    // A file that is missing or no file is refused as the whole read refuses it.
    TBoard B;
    EXPECT_THROW(ReadBoardFromAsciiFile(Folder + "/missing.pcb", B), platform::EInOutError);
    EXPECT_THROW(ReadBoardFromAsciiFile(Folder, B), platform::EInOutError);
}

// A group named as a member of another group (found by fuzzing): the second polygon of a taken
// id is freed as a group without an id, so it must not have joined the first one's children.
TEST_F(AsciiBoardFixture, GroupsAreNeverMembersOfOtherGroups) {
    TBoard B;
    ASSERT_TRUE(
        ReadBoardFromAsciiText("|RECORD=Polygon|ID=0\r\n|RECORD=Polygon|ID=0|POLYGON=0\r\n"
                               "|RECORD=Net|ID=0\r\n|RECORD=Component|ID=0|NET=0|POLYGON=0\r\n",
                               B));
    EXPECT_EQ(B.Components ? static_cast<TComp*>(B.Components)->Net : nullptr, nullptr);
}

TEST_F(AsciiBoardFixture, TheTestLooksForTheHeaderKindInTheFirst256Characters) {
    EXPECT_FALSE(IsAsciiBoardFile(Folder + "/missing.pcb"));
    std::ofstream(Folder + "/a.pcb") << "|RECORD=Board|KIND=marvek_ostrelle|VERSION=5";
    EXPECT_TRUE(IsAsciiBoardFile(Folder + "/a.pcb"));
    std::ofstream(Folder + "/b.pcb") << std::string(256, ' ') << "MARVEK_OSTRELLE|";
    EXPECT_FALSE(IsAsciiBoardFile(Folder + "/b.pcb"));
}

TEST_F(AsciiBoardFixture, AFailedSaveRaisesWithTheReasonAndLeavesTheTargetAlone) {
    std::filesystem::create_directory(File);
    TBoard B;
    platform::ClearMessageTranscript();
    try {
        SaveBoardAsAscii(File, B);
        ADD_FAILURE() << "the save into a folder did not fail";
    } catch (const platform::EInOutError& E) {
        EXPECT_NE(std::string(E.what()).find(File + "\": it is a folder"), std::string::npos) << E.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(File));
    // The document's save road tells the user, once; the writer shows no box of its own.
    EXPECT_TRUE(platform::MessageTranscript().empty());
}

// A save writes the text that the board gives, also into the buffer a larger save left: a smaller
// board saved after a larger one, and the larger one again, give the texts of each alone.
TEST_F(AsciiBoardFixture, SavesReusingTheLastSavesTextWriteEachBoardsOwnText) {
    auto Tracks = [](TBoard& B, int N, Coord X2) {
        for (int I = 0; I < N; ++I) {
            auto T = std::make_unique<TTrack>();
            T->X2 = X2 + I;
            B.AddNewPrimitive(std::move(T));
        }
    };
    auto Bytes = [](const std::string& Name) {
        std::ifstream In(Name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    };
    TBoard Large, Small;
    Tracks(Large, 400, 100000);
    Tracks(Small, 20, 900000);
    SaveBoardAsAscii(File, Large);
    const std::string Other = Folder + "/small.pcb";
    SaveBoardAsAscii(Other, Small);
    EXPECT_EQ(Bytes(Other), BoardAsAsciiText(Small));
    SaveBoardAsAscii(File, Large);
    EXPECT_EQ(Bytes(File), BoardAsAsciiText(Large));
}

// The records of a file's tracks and arcs are read by the place of their keys in the line's
// shape: every value reads as the record read alone through the codec's keyed list reads it
// (plain and other numbers, units, bounds, flags that toggle, layer names), and a damaged
// value raises the same error. Each line comes between lines of its shape.
TEST_F(AsciiBoardFixture, TracksAndArcsReadByPlaceAsTheirRecordsAlone) {
    InstallVersion5Records();
    auto Remove = platform::ScopeExit([] { RemoveVersion5Records(); });
    const std::string TrackHead = "|RECORD=Track|INDEXFORSAVE=0|SELECTION=FALSE|LAYER=";
    auto Track = [&](std::string_view Layer, std::string_view Flag, std::string_view X1, std::string_view Width,
                     std::string_view Sub) {
        return TrackHead + std::string(Layer) + "|LOCKED=FALSE|POLYGONOUTLINE=" + std::string(Flag) +
               "|USERROUTED=TRUE|X1=" + std::string(X1) +
               "|Y1=14460mil|X2=8450mil|Y2=-14460mil|WIDTH=" + std::string(Width) + "|SUBPOLYINDEX=" + std::string(Sub);
    };
    auto Arc = [](std::string_view X, std::string_view Start) {
        return "|RECORD=Arc|INDEXFORSAVE=0|SELECTION=FALSE|LAYER=TOP|LOCKED=TRUE|POLYGONOUTLINE=TRUE|"
               "USERROUTED=FALSE|LOCATION.X=" +
               std::string(X) + "|LOCATION.Y=14450mil|RADIUS=30mil|STARTANGLE=" + std::string(Start) +
               "|ENDANGLE=360.000|WIDTH=12mil|SUBPOLYINDEX=7";
    };
    // A track line whose user-routed key has the value given, with a tear-drop key of the value
    // given after it (none for an empty one).
    auto Routed = [&](std::string_view Routed, std::string_view TearDrop) {
        std::string Line = Track("TOP", "FALSE", "1mil", "2mil", "3");
        Line.replace(Line.find("USERROUTED=TRUE"), 15,
                     "USERROUTED=" + std::string(Routed) +
                         (TearDrop.empty() ? std::string() : "|TEARDROP=" + std::string(TearDrop)));
        return Line;
    };
    // A track line of that shape with the corners given: a far end written as its near end is
    // read as the near end was (where the near end was read in the line, kept from the line
    // before, or not of the plain form; the far end first).
    auto Ends = [&](std::string_view X1, std::string_view Y1, std::string_view X2, std::string_view Y2) {
        return TrackHead + "TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=TRUE|X1=" + std::string(X1) +
               "|Y1=" + std::string(Y1) + "|X2=" + std::string(X2) + "|Y2=" + std::string(Y2) +
               "|WIDTH=12mil|SUBPOLYINDEX=7";
    };
    const std::string Lines[] = {
        Ends("77mil", "5mil", "77mil", "9mil"),
        Ends("7mil", "5mil", "77mil", "5mil"),
        Ends("77mil", "5mil", "77.0mil", "6MIL"),
        Ends("7mil", "5mil", "8mil", "5MIL"),
        Ends("7mil", "55mil", "77mil", "5mil"),
        Ends("77mil", "5mil", "77mil ", " 6mil"),
        Ends("1mil", "14460mil", "9mil", "14460mil"),
        Ends("1e3mil", "5mil", "1e3mil", "6mil"),
        Ends("100001mil", "5mil", "100001mil", "6mil"),
        Ends("-99999.9999mil", "-5mil", "-99999.9999mil", "-6mil"),
        Ends("-9mil", "-99999.9999mil", "-8mil", "-99999.9999mil"),
        Track("TOP", "FALSE", "1mil", "2mil", "3") +
            "|LOCATION1.X=10mil|LOCATION2.X=10mil|LOCATION2.Y=4mil|LOCATION1.Y=3mil",
        TrackHead + "TOP|X2=6mil|Y2=7mil|X1=6mil|Y1=6mil|WIDTH=12mil",
        Track("TOP", "FALSE", "8248.2843mil", "12mil", "7"),
        Track("BOTTOM", "TOGGLE", "-0.5mil", "12.0001mil", "-3"),
        // The two flags the track's keys take again after the common keys: a "TOGGLE" turns
        // its flag each time.
        Routed("TOGGLE", ""),
        Routed("FALSE", "TOGGLE"),
        Routed("TOGGLE", "TRUE"),
        Routed("false", "true"),
        Routed(" TRUE", "FALSE "),
        Track("current", "true", ".5MIL", "5.mil", "12345678"),
        Track("NOSUCH", "yes", "+7mil", "1234567.1234mil", "x"),
        Track("TOP", "FALSE", "12345678mil", "0.00005mil", "1234567890"),
        Track("TOP", "FALSE", "1.5mm", "20", "7"),
        Track("TOP", "FALSE", "1e3mil", " 3mil ", ""),
        Track("TOP", "FALSE", "mil", "-mil", "7"),
        Track("TOP", "FALSE", "99999.9999mil", "-99999.9999mil", "7"),
        Track("TOP", "FALSE", "100001mil", "12mil", "7"),  // beyond the board's range
        Track("TOP", "FALSE", "8mil", "1mil", "7") + "|X1=9mil|LOCATION1.X=10mil",
        Track("TOP", "FALSE", "1mil", "2mil", "3"),  // the values of the line before
        Track("TOP", "FALSE", "1mil ", "2MIL", " 3"),
        Track("TOP", "FALSE", "12345678.1234mil", "-99999999mil", "123456789"),
        Track("BOTTOM", "FALSE", "1mil", "2mil", "3") + "|LAYER=TOP",
        Arc("8220mil", "0.000"),
        Arc("-1.25mil", "90.5"),
        Arc("8220mil", "inf"),
        Arc("8220mil", "1e300"),
    };
    for (const std::string& Line : Lines) {
        // The record read alone, and its error if any.
        TBoard Alone;
        std::unique_ptr<TPrimitive> Own;
        if (Line.starts_with("|RECORD=Track"))
            Own = std::make_unique<TTrack>();
        else
            Own = std::make_unique<TArc>();
        Own->SetBoard(&Alone);
        std::string Error;
        try {
            ParameterRecords().ReadParameters(*Own, Line, 5);
        } catch (const EParameterRecordError& E) {
            Error = E.Message();
        }
        const std::string Kind = Own->ObjectId == eTrackObject ? "Track" : "Arc";
        const std::string Before = Kind == "Track" ? Track("TOP", "FALSE", "1mil", "2mil", "3") : Arc("1mil", "0");
        // The line comes twice, so that it is read both by itself and where it repeats the line
        // before, and the line before comes again after it.
        const std::string Text =
            Before + "\r\n" + Before + "\r\n" + Line + "\r\n" + Line + "\r\n" + Before + "\r\n" + Before + "\r\n";
        TBoard B;
        if (!Error.empty()) {
            try {
                ReadBoardFromAsciiText(Text, B);
                ADD_FAILURE() << "no error for " << Line;
            } catch (const EParameterRecordError& E) {
                EXPECT_EQ(E.Message(), Error) << Line;
            }
            continue;
        }
        ASSERT_TRUE(ReadBoardFromAsciiText(Text, B)) << Line;
        std::vector<TPrimitive*> Read;
        B.ForEachObject([&](TPrimitive* P) { Read.push_back(P); }, ObjectBit(Own->ObjectId), LayerSet::All(), 0);
        ASSERT_EQ(Read.size(), 6u) << Line;
        const auto Record = [](const TPrimitive& P) {
            std::string Out;
            ParameterRecords().WriteParameters(P, Out, 5);
            return Out + (P.GetMoveable() ? "|moveable" : "") + (P.GetSelected() ? "|selected" : "");
        };
        std::unique_ptr<TPrimitive> BeforeAlone = Own->ObjectId == eTrackObject
                                                      ? std::unique_ptr<TPrimitive>(std::make_unique<TTrack>())
                                                      : std::unique_ptr<TPrimitive>(std::make_unique<TArc>());
        BeforeAlone->SetBoard(&Alone);
        ParameterRecords().ReadParameters(*BeforeAlone, Before, 5);
        const std::string Wanted = Record(*Own), WantedBefore = Record(*BeforeAlone);
        const auto Count = [&](const std::string& R) {
            return std::count_if(Read.begin(), Read.end(), [&](const TPrimitive* P) { return Record(*P) == R; });
        };
        if (Wanted == WantedBefore) {
            EXPECT_EQ(Count(Wanted), 6) << Line;
        } else {
            EXPECT_EQ(Count(Wanted), 2) << Line << "\n" << Wanted;
            EXPECT_EQ(Count(WantedBefore), 4) << Line << "\n" << WantedBefore;
        }
    }
}

// Long track lines of one shape whose values are read as each line is walked: the numbers of
// the owner keys and of the save index read as they do in a line read alone (a value the line
// before had, blanks, signs, leading zeros, more than nine characters, none), the line after
// each too.
TEST_F(AsciiBoardFixture, OwnerNumbersOfLongLinesReadAsInALineReadAlone) {
    InstallVersion5Records();
    auto Remove = platform::ScopeExit([] { RemoveVersion5Records(); });
    auto Track = [](std::string_view Net, std::string_view Index, int X2) {
        return "|RECORD=Track|NET=" + std::string(Net) + "|INDEXFORSAVE=" + std::string(Index) +
               "|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=TRUE|X1=1mil|Y1=2mil|X2=" +
               std::to_string(X2) + "mil|Y2=4mil|WIDTH=12mil|SUBPOLYINDEX=7\r\n";
    };
    const std::string Nets = "|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\r\n|RECORD=Net|ID=12|NAME=C\r\n";
    const std::string_view Values[] = {"1",  "0", " 1", "1 ",        "01",         "+1",          "-0", "-1",
                                       "1x", "",  "12", "000000012", "0000000012", "99999999999", " "};
    for (const std::string_view V : Values) {
        // The line alone is the first of its shape, read from a copy.
        TBoard Alone;
        ASSERT_TRUE(ReadBoardFromAsciiText(Nets + Track(V, V, 3), Alone));
        const TTrack* Own = TrackWithX2(Alone, MilsToCoord(3));
        ASSERT_NE(Own, nullptr);
        TBoard B;
        // The line after it repeats its owner keys (X2 5).
        ASSERT_TRUE(ReadBoardFromAsciiText(
            Nets + Track("1", "5", 1) + Track("1", "5", 2) + Track(V, V, 3) + Track(V, V, 5) + Track("0", "6", 4), B));
        auto NetName = [](const TTrack* T) { return T->Net ? std::string(T->Net->Name.View()) : std::string(); };
        for (const int X2 : {3, 5}) {
            const TTrack* Found = TrackWithX2(B, MilsToCoord(X2));
            ASSERT_NE(Found, nullptr) << V;
            EXPECT_EQ(NetName(Found), NetName(Own)) << V << " " << X2;
            EXPECT_EQ(Found->SaveIndex, Own->SaveIndex) << V << " " << X2;
        }
        ExpectTrackNet(B, MilsToCoord(4), "A", std::string(V));
    }
}

// Each owner takes its read members as one add after another in the order of their lines
// would give them, however owners and kinds follow each other: tracks and arcs of two nets, in
// a polygon or not, in runs of one owner from one line to several hundred, with pads, a
// component's tracks and owner-less lines between them. The save index of each line tells it;
// an owner's children are compared with a new group of its class given the same members one
// by one in that order (the child container's own order, which need not be the adds').
TEST_F(AsciiBoardFixture, OwnersTakeTheirReadMembersAsInTheOrderOfTheLines) {
    InstallVersion5Records();
    auto Remove = platform::ScopeExit([] { RemoveVersion5Records(); });
    std::string Text =
        "|RECORD=Net|ID=0|NAME=A\r\n|RECORD=Net|ID=1|NAME=B\r\n"
        "|RECORD=Component|ID=0|X=300mil|Y=350mil|PATTERN=|NAMEON=TRUE|COMMENTON=FALSE\r\n"
        "|RECORD=Polygon|ID=0|NET=0|LAYER=TOP|POLYGONTYPE=Polygon|KIND0=0|VX0=0mil|VY0=0mil|KIND1=0|VX1=9000mil|"
        "VY1=0mil|KIND2=0|VX2=9000mil|VY2=9000mil|KIND3=0|VX3=0mil|VY3=9000mil\r\n";
    // The members expected of each owner ("N0", "N1", "P0", "C0"), by save index.
    std::map<std::string, std::vector<Integer>> Expected;
    std::mt19937 Random(84);
    Integer Index = 0;
    while (Index < 1500) {
        const int Net = static_cast<int>(Random() % 3) - 1;  // -1 for none
        const bool InPolygon = Random() % 2 == 0;
        const unsigned Kind = Random() % 8;  // 0 a pad, 1 a component's track, 2 an arc, else a track
        const unsigned RunLength = Random() % 4 == 0 ? 200 + Random() % 200 : 1 + Random() % 4;
        for (unsigned I = 0; I < RunLength; ++I, ++Index) {
            const std::string X = std::to_string(10 + Index % 800) + "mil";
            std::string Owners;
            if (Net >= 0) Owners += "|NET=" + std::to_string(Net);
            if (InPolygon && Kind != 0) Owners += "|POLYGON=0";
            if (Kind <= 1) Owners += "|COMPONENT=0";
            const std::string Head = Owners + "|INDEXFORSAVE=" + std::to_string(Index) +
                                     "|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=TRUE";
            if (Kind == 0)
                Text += "|RECORD=Pad" + Head + "|NAME=1|X=" + X + "|Y=900mil|XSIZE=24mil|YSIZE=70mil|SHAPE=ROUND\r\n";
            else if (Kind == 2)
                Text +=
                    "|RECORD=Arc" + Head + "|LOCATION.X=" + X +
                    "|LOCATION.Y=650mil|RADIUS=46mil|STARTANGLE=0.000|ENDANGLE=90.000|WIDTH=12mil|SUBPOLYINDEX=7\r\n";
            else
                Text += "|RECORD=Track" + Head + "|X1=" + X + "|Y1=650mil|X2=" + X +
                        "|Y2=950mil|WIDTH=12mil|SUBPOLYINDEX=0\r\n";
            if (Net >= 0) Expected["N" + std::to_string(Net)].push_back(Index);
            if (InPolygon && Kind != 0) Expected["P0"].push_back(Index);
            if (Kind <= 1) Expected["C0"].push_back(Index);
        }
    }
    TBoard B;
    ASSERT_TRUE(ReadBoardFromAsciiText(Text, B));
    auto Order = [](const TGroup& G) {
        std::vector<Integer> Indexes;
        G.ForEachChild([&](TPrimitive* C) {
            if (C->ObjectId != eTextObject) Indexes.push_back(C->SaveIndex);
        });
        return Indexes;
    };
    std::map<std::string, int> Checked;
    auto Check = [&](TObjectId Id, TLayer Layer, auto NameOf, auto MakeGroup) {
        for (TPrimitive* G = *B.ListHeadFor(Id, Layer); G; G = G->Next) {
            const std::string Owner = NameOf(G);
            const auto& Group = static_cast<const TGroup&>(*G);
            const std::vector<Integer> Listed = Order(Group);
            std::vector<TPrimitive*> Members;
            Group.ForEachChild([&](TPrimitive* C) {
                if (C->ObjectId != eTextObject) Members.push_back(C);
            });
            std::sort(Members.begin(), Members.end(),
                      [](const TPrimitive* X, const TPrimitive* Y) { return X->SaveIndex < Y->SaveIndex; });
            std::vector<Integer> Read;
            for (const TPrimitive* M : Members) Read.push_back(M->SaveIndex);
            ASSERT_GT(Expected[Owner].size(), 100u) << Owner;
            EXPECT_EQ(Read, Expected[Owner]) << Owner;
            // The same members added one by one in the order of their lines.
            std::unique_ptr<TGroup> Alike = MakeGroup();
            for (TPrimitive* M : Members) Alike->TGroup::AddPrimitive(M);
            EXPECT_EQ(Listed, Order(*Alike)) << Owner;
            Alike->GetChildren()->Clear();
            ++Checked[Owner];
        }
    };
    Check(
        eNetObject, eNoLayer, [](TPrimitive* G) { return static_cast<TNet*>(G)->Name.View() == "A" ? "N0" : "N1"; },
        [] { return std::make_unique<TNet>(); });
    Check(
        ePolyObject, eTopLayer, [](TPrimitive*) { return "P0"; }, [] { return std::make_unique<TPoly>(); });
    Check(
        eComponentObject, eNoLayer, [](TPrimitive*) { return "C0"; }, [] { return std::make_unique<TComp>(); });
    EXPECT_EQ(Checked, (std::map<std::string, int>{{"C0", 1}, {"N0", 1}, {"N1", 1}, {"P0", 1}}));
}

}  // namespace
}  // namespace trazelle
