// Numbers at the 32-bit limit in every board format: each out-of-range value class is refused
// by the reader with the record and the field named, the board read into stays empty, and
// nothing computes with the value first (the sanitizer build runs these).
#include "demo/DemoBoard.h"
#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile34.h"
#include "formats/BoardFile5.h"
#include "formats/BoardFileUnit.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "formats/OldLibraries.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "rules/RuleFiles.h"
#include "rules/RuleKinds.h"
#include "services/rules/OnlineCheckServices.h"
#include "setup/preferences/Options.h"
#include "tests/formats/ModuleFixture.h"
#include "tests/formats/OldLibraryImages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace trazelle {
namespace {

using ReadRanges = TModuleFixture;

std::string Lower(std::string S) {
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return S;
}

// Whatever the load said: the reader's message and the boxes it showed.
std::string LoadMessage(bool& Loaded, TBoardFileFormat Format, const std::string& File, TBoard& Board) {
    platform::ClearMessageTranscript();
    TBoardFiles Files;
    Loaded = Files.LoadBoard(Format, File, Board);
    std::string Said = Files.Message;
    for (const auto& E : platform::MessageTranscript()) Said += "\n" + E.Text;
    return Said;
}

struct TBadValue {
    const char* Name;
    std::function<void(TBoard&)> Plant;  // adds one object with the value
    const char* Field;  // the field as the binary records name it
    const char* Key;  // the key of the record text
};

// An object set up by Set before it joins the board (a track of no length would not join).
template <class T, class F>
T& AddTo(TBoard& B, F&& Set) {
    auto O = std::make_unique<T>();
    Set(*O);
    return *B.AddNewPrimitive(std::move(O));
}
template <class T>
T& AddTo(TBoard& B) {
    return AddTo<T>(B, [](T&) {});
}
// A track of some length along x.
TTrack& AddTrack(TBoard& B, std::function<void(TTrack&)> Set = {}) {
    return AddTo<TTrack>(B, [&](TTrack& T) {
        T.X1 = 10000;
        T.X2 = 20000;
        T.Width = 10000;
        if (Set) Set(T);
    });
}

const TBadValue BadValues[] = {
    {"track end at the 32-bit limit", [](TBoard& B) { AddTrack(B, [](TTrack& T) { T.X2 = MaxRoundedInt; }); }, "X2",
     "X2"},
    {"negative track width at the limit", [](TBoard& B) { AddTrack(B, [](TTrack& T) { T.Width = -MaxRoundedInt; }); },
     "Width", "Width"},
    {"coordinate just beyond the board", [](TBoard& B) { AddTrack(B, [](TTrack& T) { T.Y1 = MaxCoord + 1; }); }, "Y1",
     "Y1"},
    {"text height at the limit",
     [](TBoard& B) {
         auto& T = AddTo<TText>(B);
         T.SetText("H");
         T.Height = MaxRoundedInt;
     },
     "Height", "Height"},
    {"pad size at the limit",
     [](TBoard& B) {
         auto& P = AddTo<TPad>(B);
         P.SetName("1");
         P.SetStackXSize(eTopLayer, MaxRoundedInt);
         P.SetStackXSize(eMidLayer1, MaxRoundedInt);
         P.SetStackXSize(eBottomLayer, MaxRoundedInt);
     },
     "XSize", "XSize"},
    {"pad cache expansion of 0x7fffffff units",
     [](TBoard& B) {
         auto& V = AddTo<TVia>(B);
         V.RuleCache.SolderMaskExpansion = 0x7fffffff;
         V.RuleCache.SolderState = RuleValueSpecified;
     },
     "SolderMaskExpansion", "cSE"},
    {"arc angle beyond any turn count",
     [](TBoard& B) {
         auto& A = AddTo<TArc>(B);
         A.Radius = 100000;
         A.EndAngle = 1e30;
     },
     "EndAngle", "EndAngle"},
};

TEST_F(ReadRanges, EveryBoardFormatRefusesOutOfRangeValuesNamingTheField) {
    const struct {
        TBoardFileFormat Format;
        const char* Name;
        bool Binary;  // named by field rather than by key
    } Formats[] = {{TBoardFileFormat::BinaryV5, "v5", true},
                   {TBoardFileFormat::BinaryV4, "v4", true},
                   {TBoardFileFormat::BinaryV3, "v3", true},
                   {TBoardFileFormat::Ascii, "ascii", false}};
    for (const auto& F : Formats)
        for (const TBadValue& C : BadValues) {
            SCOPED_TRACE(std::string(F.Name) + ": " + C.Name);
            const std::string File = Temp + "\\bad-" + F.Name + ".pcb";
            {
                TBoard B;
                C.Plant(B);
                TBoardFiles Files;
                ASSERT_TRUE(Files.SaveBoard(F.Format, File, B)) << Files.Message;
            }
            // Version 3 keeps no rule-value cache for vias.
            if (F.Format == TBoardFileFormat::BinaryV3 && std::string(C.Field) == "SolderMaskExpansion") continue;
            TBoard Back;
            bool Loaded = true;
            const std::string Said = Lower(LoadMessage(Loaded, F.Format, File, Back));
            EXPECT_FALSE(Loaded);
            const std::string Field =
                Lower(F.Binary ? std::string("field ") + C.Field : std::string("key \"") + C.Key + "\"");
            EXPECT_NE(Said.find(Field), std::string::npos) << Said;
            EXPECT_NE(Said.find("outside") == std::string::npos ? Said.find("angle") : Said.find("outside"),
                      std::string::npos)
                << Said;
            EXPECT_EQ(Back.CountObjects(AllObjects, LayerSet::Range(1, LastObjectLayer), 0), 0);
        }
}

// The number texts of the record forms beyond what the reader's clamp holds.
TEST_F(ReadRanges, RecordTextsBeyondTheClampAreRefused) {
    const std::string File = Temp + "\\text.pcb";
    {
        TBoard B;
        AddTrack(B);
        ASSERT_TRUE(TBoardFiles().SaveBoard(TBoardFileFormat::Ascii, File, B));
    }
    std::string Text;
    ASSERT_TRUE(platform::ReadWholeFile(File, Text));
    const std::size_t At = Lower(Text).find("|x1=1mil");
    ASSERT_NE(At, std::string::npos) << Text;
    for (const char* Value : {"2147483648mil", "-99999999999mil", "1e300", "214748.3647mil"}) {
        SCOPED_TRACE(Value);
        std::string Bad = Text;
        Bad.replace(At, 8, std::string("|X1=") + Value);
        platform::WriteFileAtomic(File, Bad);
        TBoard Back;
        bool Loaded = true;
        const std::string Said = Lower(LoadMessage(Loaded, TBoardFileFormat::Ascii, File, Back));
        EXPECT_FALSE(Loaded);
        EXPECT_NE(Said.find("track record, key \"x1\""), std::string::npos) << Said;
    }
}

// Rule records: a limit beyond the largest distance across a board is refused with the rule
// kind and key named, and no rule joins the board.
TEST_F(ReadRanges, RuleValuesBeyondTheBoardAreRefused) {
    std::string Text;
    {
        TBoard B;
        auto& R = AddTo<TMaxMinWidthConstraint>(B);
        R.SetName("Wide");
        R.MaxLimit = 123450000;
        Text = RuleFileText(B, AllRuleKinds());
    }
    const std::size_t At = Text.find("12345mil");
    ASSERT_NE(At, std::string::npos) << Text;
    for (const char* Value : {"2147483648mil", "200000mil", "-2147483648mil"}) {
        SCOPED_TRACE(Value);
        std::string Bad = Text;
        Bad.replace(At, 8, Value);
        TBoard B;
        try {
            ImportRuleRecords(B, ParseRuleFile(Bad), AllRuleKinds(), false);
            ADD_FAILURE() << "imported";
        } catch (const ERuleFileError& E) {
            EXPECT_NE(Lower(E.Message()).find("rule record, key \"maxlimit\""), std::string::npos) << E.Message();
        }
        EXPECT_EQ(B.FindRuleByName("Wide"), nullptr);
    }
}

// The version-5 library: a pad size at the limit refuses the load naming the footprint and the
// field, and the library keeps what it held.
TEST_F(ReadRanges, TheVersion5LibraryRefusesAPadSizeAtTheLimit) {
    const std::string File = Temp + "\\parts.PcbLib";
    {
        TBoard B;
        TPCBComponentLibrary Library(&B, File);
        demo::BuildDemoLibrary(Library);
        TPad* Pad = nullptr;
        Library.At(0)->ForEachChild([&](TPrimitive* P) {
            if (!Pad && P->ObjectId == ePadObject) Pad = static_cast<TPad*>(P);
        });
        ASSERT_NE(Pad, nullptr);
        for (Integer L : {eTopLayer, eMidLayer1, eBottomLayer}) Pad->SetStackYSize(L, MaxRoundedInt);
        SaveLibraryAsBinaryV5(Library);
    }
    TBoard B;
    TPCBComponentLibrary Back(&B, File);
    const Integer Before = Back.Count();
    try {
        LoadLibraryFromBinaryV5(Back);
        ADD_FAILURE() << "loaded";
    } catch (const EBoardFileError& E) {
        const std::string Said = E.Message();
        EXPECT_NE(Said.find("footprint \"" + std::string(demo::FootprintNames[0]) + "\""), std::string::npos) << Said;
        EXPECT_NE(Said.find("field YSize: the value 2147483647 is outside"), std::string::npos) << Said;
    }
    EXPECT_EQ(Back.Count(), Before);
}

// A room of the version-4 rules, whose corners are plain integers: the same range.
TEST_F(ReadRanges, AVersion4RoomBeyondTheBoardIsRefused) {
    const std::string File = Temp + "\\room.pcb";
    {
        TBoard B;
        auto& R = AddTo<TConfinementConstraint>(B);
        R.SetName("Room");
        R.SetRectangle(0, 0, MaxRoundedInt, 100000);
        ASSERT_TRUE(TBoardFiles().SaveBoard(TBoardFileFormat::BinaryV4, File, B));
    }
    TBoard Back;
    bool Loaded = true;
    const std::string Said = LoadMessage(Loaded, TBoardFileFormat::BinaryV4, File, Back);
    EXPECT_FALSE(Loaded);
    EXPECT_NE(Said.find("RoomDefinition rule record, key \"Region_X2\""), std::string::npos) << Said;
    EXPECT_EQ(Back.FindRuleByName("Room"), nullptr);
}

// Option records never stop a load: a value out of range keeps the field as it was.
TEST_F(ReadRanges, OptionValuesOutOfRangeKeepTheirField) {
    Coord C = 12345;
    double R = 1.5;
    const TRecordReader Reader(true, "|Grid=2147483648mil|Real=1e400|Fine=10mil");
    EXPECT_TRUE(Reader.Coord("Grid", C));
    EXPECT_EQ(C, 12345);
    Reader.Real("Real", R);
    EXPECT_EQ(R, 1.5);
    EXPECT_TRUE(Reader.Coord("Fine", C));
    EXPECT_EQ(C, 100000);
}

// The older library generations refuse a coordinate at the limit naming footprint, primitive
// and field, and list nothing.
TEST_F(ReadRanges, OldLibrariesRefuseCoordinatesAtTheLimit) {
    test::TOldLibraryImage I(32, "MARVEK PCBLIB 21");
    I.Bytes(1, 0, "DIP14");
    I.I16(1, 12, 2);
    I.I32(1, 14, 501);
    I.Byte(501, 0, 5), I.Byte(501, 2, 1), I.I32(501, 12, 500000), I.I32(501, 20, 120000);
    I.Byte(502, 0, 5), I.Byte(502, 2, 1), I.I32(502, 4, MaxRoundedInt), I.I32(502, 20, 120000);
    TBoard B;
    TPCBComponentLibrary Library(&B, "old.lib");
    const Integer Before = Library.Count();
    try {
        ReadOldLibraryImage(I.Data(), false, Library);
        ADD_FAILURE() << "read";
    } catch (const EOldLibraryError& E) {
        EXPECT_NE(
            std::string(E.Message()).find("footprint DIP14, primitive 2, field X1: the value 2147483647 is outside"),
            std::string::npos)
            << E.Message();
    }
    EXPECT_EQ(Library.Count(), Before);
}

// Objects near the coordinate limit (made by a client, not read) give extents and pad sizes
// without wrapping: the sums saturate.
TEST_F(ReadRanges, PadSizesAndExtentsNearTheLimitSaturate) {
    TBoard B;
    auto& P = AddTo<TPad>(B);
    P.Layer = eTopLayer;
    P.SetStackXSize(eTopLayer, MaxRoundedInt - 10);
    P.RuleCache.PasteMaskExpansion = 0x7fffffff;
    P.RuleCache.PasteState = RuleValueSpecified;
    P.RuleCache.SolderMaskExpansion = 0x7fffffff;
    P.RuleCache.SolderState = RuleValueSpecified;
    P.RefreshCache();
    EXPECT_EQ(P.GetXSizeOnLayer(eTopPaste), MaxRoundedInt);
    EXPECT_EQ(P.GetMaxXSize(), MaxRoundedInt);
    auto& V = AddTo<TVia>(B);
    V.Diameter = MaxRoundedInt;
    V.RuleCache.SolderMaskExpansion = 0x7fffffff;
    V.RuleCache.SolderState = RuleValueSpecified;
    EXPECT_EQ(V.GetSizeOnLayer(eTopSolder), MaxRoundedInt);
    AddTrack(B, [](TTrack& T) {
        T.X1 = -MaxRoundedInt;
        T.X2 = MaxRoundedInt;
    });
    B.UpdateExtents();
    EXPECT_LT(B.ExtentX1, 0);
    EXPECT_GT(B.ExtentX2, 0);
}

}  // namespace
}  // namespace trazelle
