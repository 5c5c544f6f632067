// The primitive property dialogs on objects of the demo board, run through the module's road
// (its property-dialog wrappers and change brackets) and answered by the modal script: what was
// typed is written, one undo restores it, OK without edits leaves the saved board as it was, and
// the dialogs' rules hold on the objects they show.
#include "ModuleSession.h"
#include "dialogs/ProxiesBoard.h"

#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

using namespace dialogtest;
using namespace dorvatz;

namespace {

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
    const Case Cases[] = {{IdTrack, "Track"},
                          {IdArc, "Arc"},
                          {IdVia, "Via"},
                          {IdComponent, "ChangeComponent"},
                          {IdPolygon, "Polygon Plane"}};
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

namespace {

// The via's rules: a test point locks it; layers off the outer copper take the test point and
// tenting boxes away; the solder-mask mode read is kept while the rules radio stays chosen.
TEST_F(ModuleDialogs, TheViaDialogsRulesFollowItsLayersAndTestPoints) {
    const THandle V = First(IdVia);
    auto Via = Read<TPcbVia>(V);
    ASSERT_EQ(Via->StartLayer, 1);
    ASSERT_EQ(Via->EndLayer, 32);
    Via->SetTestPointTop(true);
    Via->Transfer(DirectionWrite);
    bool LockedAtOpen = false, LockedEnabledAtOpen = true, LockedAfter = false, LockedEnabledAfter = false;
    bool TopAfterInner = true, TentingTopAfterInner = true, MaskEnabled = true;
    EXPECT_FALSE(Edit(*Via, "Via", {}, "Cancel", [&](platform::TCustomForm& F) {
        auto* Locked = dynamic_cast<platform::TCheckBox*>(platform::FindFormControl(F, "Locked"));
        auto* Top = dynamic_cast<platform::TCheckBox*>(platform::FindFormControl(F, "TopTestpointCheckBox"));
        LockedAtOpen = Locked->Checked();
        LockedEnabledAtOpen = Locked->Enabled();
        MaskEnabled = platform::FindFormControl(F, "SolderMaskEdit")->Enabled();
        Top->SetScriptValue("0");
        LockedAfter = Locked->Checked();
        LockedEnabledAfter = Locked->Enabled();
        platform::FindFormControl(F, "StartLayer")->SetScriptValue("#1");
        TopAfterInner = platform::FindFormControl(F, "TopTestpointCheckBox")->Enabled();
        TentingTopAfterInner = platform::FindFormControl(F, "TentingTop")->Enabled();
    }));
    EXPECT_TRUE(LockedAtOpen);
    EXPECT_FALSE(LockedEnabledAtOpen);
    EXPECT_TRUE(LockedAfter);
    EXPECT_TRUE(LockedEnabledAfter);
    EXPECT_FALSE(TopAfterInner);
    EXPECT_FALSE(TentingTopAfterInner);
    EXPECT_FALSE(MaskEnabled) << "the mode read is not 2: the value comes from the rules";
}

// An arc whose in-net bit is clear shows "No Net" and keeps its net on OK; a track on a layer the
// list does not offer keeps its layer.
TEST_F(ModuleDialogs, ValuesTheListsCannotShowAreKept) {
    const THandle A = First(IdArc);
    auto Arc = Read<TPcbArc>(A);
    const THandle Net = First(IdNet);
    Arc->Net = Net;
    Arc->Ownership = static_cast<std::uint8_t>(Arc->Ownership & ~OwnInNet);
    Arc->Transfer(DirectionWrite);
    auto Shown = Read<TPcbArc>(A);
    if (!Shown->GetInNet()) {
        EXPECT_TRUE(Edit(*Shown, "Arc", {{"ArcWidth", "11mil"}}));
        EXPECT_EQ("No Net", this->Shown().Value("Net"));
        EXPECT_EQ(Read<TPcbArc>(A)->Net, Net);
    }
    const THandle T = First(IdTrack, 1);
    auto Track = Read<TPcbTrack>(T);
    Track->Layer = 58;  // a mechanical layer that is not enabled
    Track->Transfer(DirectionWrite);
    auto OnMech = Read<TPcbTrack>(T);
    ASSERT_EQ(OnMech->Layer, 58);
    EXPECT_TRUE(Edit(*OnMech, "Track", {{"TrackWidth", "13mil"}}));
    EXPECT_EQ(Read<TPcbTrack>(T)->Layer, 58);
    EXPECT_EQ(Read<TPcbTrack>(T)->Width, 130000);
}

}  // namespace

#include "dialogs/Pictures.h"
#include "platform/gui/Gdi.h"

namespace {

// Every picture is an 8-bit palette image on the magenta background (with the greys and white
// the recolouring replaces) and shows its object; recoloured, the background is the button face.
TEST(DialogPictureImages, StandOnTheColoursTheRecolouringReplaces) {
    for (int K = 0; K <= static_cast<int>(TPicture::RadialDiameterDimension); ++K) {
        TPaletteImage Image = DrawPicture(static_cast<TPicture>(K));
        ASSERT_EQ(Image.Palette.front(), platform::RGB(255, 0, 255)) << K;
        EXPECT_LE(Image.Palette.size(), 256u);
        const auto Used = std::count_if(Image.Pixels.begin(), Image.Pixels.end(), [](std::uint8_t P) { return P; });
        EXPECT_GT(Used, 200) << "picture " << K << " draws its object";
        EXPECT_LT(Used, static_cast<long>(Image.Pixels.size()) / 2) << K;
        RecolorButtonGlyph(Image);
        EXPECT_EQ(Image.Palette.front(), platform::GetSysColor(platform::COLOR_BTNFACE)) << K;
    }
}

}  // namespace
