// The primitive property dialogs on objects of the demo board, run through the module's road
// (its property-dialog wrappers and change brackets) and answered by the modal script: what was
// typed is written, one undo restores it, OK without edits leaves the saved board as it was, and
// the dialogs' rules hold on the objects they show.
#include <cstdlib>

#include "ModuleSession.h"
#include "dialogs/ProxiesBoard.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

using namespace dialogtest;
using namespace dorvatz;

namespace {

template <class P>
std::unique_ptr<P> Read(THandle H) {
    auto Proxy = std::make_unique<P>(H);
    Proxy->Transfer(DirectionRead);
    return Proxy;
}

// The text of a location field moved by Mils.
std::string Moved(const std::string& Shown, double Mils) {
    return std::to_string(std::strtod(Shown.c_str(), nullptr) + Mils) + "mil";
}

TEST_F(ModuleDialogs, ATrackTakesTheTypedWidthAndOneUndoRestoresIt) {
    const THandle T = First(IdTrack, 1);
    ASSERT_NE(T, 0u);
    auto Track = Read<TPcbTrack>(T);
    const std::int32_t Width = Track->Width;
    ASSERT_NE(Width, 120000);
    EXPECT_TRUE(Edit(*Track, "Track", {{"TrackWidth", "12mil"}}));
    EXPECT_EQ("Track", Shown().Caption);
    EXPECT_EQ(Read<TPcbTrack>(T)->Width, 120000);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Read<TPcbTrack>(T)->Width, Width);
    // Cancel writes nothing and answers "no change".
    EXPECT_FALSE(Edit(*Track, "Track", {{"TrackWidth", "20mil"}}, "Cancel"));
    EXPECT_EQ(Read<TPcbTrack>(T)->Width, Width);
}

TEST_F(ModuleDialogs, TypedLengthsReadInTheUnitOfTheDialogsBoard) {
    auto B = std::make_unique<TBoard>(Board);
    B->Transfer(DirectionRead);
    ASSERT_TRUE(B->Imperial());
    B->DisplayUnit = 0;  // metric
    B->Transfer(DirectionWrite);
    const THandle T = First(IdTrack, 1);
    auto Track = Read<TPcbTrack>(T);
    EXPECT_TRUE(Edit(*Track, "Track", {{"TrackWidth", "0.254"}}));
    EXPECT_EQ(Read<TPcbTrack>(T)->Width, 100000);
    EXPECT_NE(Shown().Value("TrackWidth").find("mm"), std::string::npos) << Shown().Value("TrackWidth");
}

TEST_F(ModuleDialogs, AViaMovesByTheTypedDistance) {
    const THandle V = First(IdVia);
    ASSERT_NE(V, 0u);
    auto Via = Read<TPcbVia>(V);
    const std::int32_t X = Via->X;
    EXPECT_TRUE(Edit(*Via, "Via", {}, "OK", [](platform::TCustomForm& F) {
        auto* E = platform::FindFormControl(F, "XLocation");
        E->SetScriptValue(Moved(E->GetScriptValue(), 100));
    }));
    EXPECT_EQ(Read<TPcbVia>(V)->X, X + 1000000);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Read<TPcbVia>(V)->X, X);
}

TEST_F(ModuleDialogs, AComponentMovesWithItsPrimitives) {
    const THandle C = First(IdComponent);
    ASSERT_NE(C, 0u);
    auto Comp = Read<TPcbComponent>(C);
    const std::string Designator = Read<TPcbText>(Comp->NameText)->GetText();
    // A pad of the component.
    const THandle It = ed::PcbApi_CreateIterator(C, std::uint8_t{IdPad}, std::uint8_t{0}, std::uint8_t{0});
    const THandle Pad = ed::PcbApi_GetFirstObject(It);
    ed::PcbApi_DestroyIterator(It);
    ASSERT_NE(Pad, 0u);
    const std::int32_t CX = Comp->X, PX = Read<TPcbPad>(Pad)->X, TX = Read<TPcbText>(Comp->NameText)->X;
    EXPECT_TRUE(Edit(*Comp, "ChangeComponent", {}, "OK", [](platform::TCustomForm& F) {
        auto* E = platform::FindFormControl(F, "XLocation");
        E->SetScriptValue(Moved(E->GetScriptValue(), 100));
    }));
    EXPECT_EQ("Component " + Designator, Shown().Caption);
    EXPECT_EQ(Read<TPcbComponent>(C)->X, CX + 1000000);
    EXPECT_EQ(Read<TPcbPad>(Pad)->X, PX + 1000000);
    EXPECT_EQ(Read<TPcbText>(Comp->NameText)->X, TX + 1000000);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Read<TPcbComponent>(C)->X, CX);
    EXPECT_EQ(Read<TPcbPad>(Pad)->X, PX);
}

TEST_F(ModuleDialogs, OkWithoutEditsLeavesTheSavedBoardAsItWas) {
    // Saved under one name each time (the file keeps its own name), without the time of the save.
    const std::string Before = SavedText("board.txt");
    ASSERT_EQ("", FirstDifference(Before, SavedText("board.txt"))) << "saving twice gives the same file";
    struct Case {
        std::uint8_t Id;
        const char* Form;
    };
    const Case Cases[] = {{IdTrack, "Track"},         {IdArc, "Arc"},     {IdVia, "Via"},
                          {IdComponent, "ChangeComponent"}, {IdPolygon, "Polygon Plane"}};
    std::string Text = Before;
    const auto Check = [&](const std::string& Form) {
        const std::string Now = SavedText("board.txt");
        EXPECT_EQ("", FirstDifference(Text, Now)) << Form << " changed the saved board";
        Text = Now;
    };
    for (const Case& C : Cases) {
        const THandle H = First(C.Id);
        ASSERT_NE(H, 0u) << C.Form;
        auto Proxy = Read<TPCBObject>(H);
        Edit(*Proxy, C.Form, {});
        Check(C.Form);
    }
    // The designator and the comment of a component.
    auto Comp = Read<TPcbComponent>(First(IdComponent));
    auto Name = Read<TPcbText>(Comp->NameText);
    Edit(*Name, "Designator", {});
    Check("Designator");
    auto Comment = Read<TPcbText>(Comp->CommentText);
    Edit(*Comment, "Comment", {});
    Check("Comment");
    EXPECT_TRUE(Before == SavedText("board.txt"));
}

}  // namespace
