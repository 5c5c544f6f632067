// The binding of the editor's exported functions: the names bound from the real module, the
// defaults of empty slots, and the wrappers that do more than pass their arguments on.
#include "dialogs/EditorBinding.h"

#include "FakeEditorFixture.h"
#include "dialogs/DorvatzMain.h"
#include "platform/gui/Gdi.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace dorvatz;

namespace {

// The binding is shared by the whole process. Each test binds what it needs, and unbinding here
// keeps its function pointers from reaching the next test.
class EditorBindingTest : public ::testing::Test {
protected:
    void TearDown() override { UnbindEditorApi(); }
};

}  // namespace

// Mapping must come before binding, because BindEditorApi looks only for a module that is already
// mapped. RTLD_LOCAL keeps the module's symbols out of the global lookup, so they have to be found
// through the module itself.
TEST_F(EditorBindingTest, TheModuleExportsAllButFourOfTheBoundNames) {
    // The real module, mapped as the host maps it; the binding finds it without loading it.
    void* Module = dlopen(TRAZELLE_MODULE_FOLDER "/libtrazelle.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Module, nullptr) << dlerror();
    BindEditorApi(TRAZELLE_MODULE_FOLDER);
    EXPECT_TRUE(EditorModuleBound());
    // Together with the four empty names below this accounts for 238 slots. Adding an entry to the
    // binding changes this number or that set, depending on whether the module exports it.
    EXPECT_EQ(BoundEditorEntryCount(), 234u);
    std::set<std::string> Empty;
    for (std::size_t I = 0; I < EditorEntryCount; ++I)
        if (!EditorEntry(static_cast<TEditorEntry>(I))) Empty.insert(EditorEntryName(I));
    EXPECT_EQ(Empty, (std::set<std::string>{"PcbApi_ExecuteMacroExt", "PcbApi_ExecuteMacro", "PcbApi_ChangePanelHandle",
                                            "PcbApi_ResetPanel"}));
    // The upper-case prefixes are looked up as written.
    EXPECT_NE(EditorEntry(TEditorEntry::PCBAPI_GetUnaryRuleForPrimitive), nullptr);
    EXPECT_NE(EditorEntry(TEditorEntry::PCBAPI_CheckPrimitivesOverlapWithClearance), nullptr);
}

TEST_F(EditorBindingTest, WithoutTheModuleEveryWrapperAnswersItsDefault) {
    BindEditorApi("/nonexistent-folder");
    BindColorDialog("/nonexistent-folder");
    EXPECT_FALSE(EditorModuleBound());
    EXPECT_EQ(BoundEditorEntryCount(), 0u);
    namespace ed = editor;
    // Count, W and the later outputs start with values other than 0, so that a wrapper which
    // cleared its arguments instead of leaving them alone would be noticed.
    std::int32_t Count = 5;
    PcbApiShortString S{};
    std::uint16_t W = 7;
    // The five that answer 1.
    EXPECT_EQ(ed::PcbApi_QueryBoardLayerPairsCount(PcbApiHandle{3}, &Count), 1);
    EXPECT_EQ(ed::PcbApi_QueryManualFromTo(std::uint8_t{1}, PcbApiHandle{3}, &W, &S, &S, &S, nullptr), 1);
    EXPECT_EQ(ed::PcbApi_GetMemberFromClassAt(PcbApiHandle{3}, 0, &S), 1);
    EXPECT_EQ(ed::PcbApi_RemoveAllMembersFromClass(PcbApiHandle{3}), 1);
    EXPECT_EQ(ed::PcbApi_AddMemberToClass(PcbApiHandle{3}, &S), 1);
    // Others answer 0 or nil and leave their arguments alone.
    EXPECT_EQ(ed::PcbApi_GetCurrentBoardHandle(), 0u);
    EXPECT_EQ(ed::PcbApi_GetObjectIdFromObjectHandle(PcbApiHandle{3}), 0);
    EXPECT_EQ(ed::PcbApi_References_Count(PcbApiHandle{3}, &Count), 0);
    EXPECT_EQ(Count, 5);
    std::uint8_t Ownership = 9;
    ed::PcbApi_GetObjectBitField2(std::uint8_t{1}, PcbApiHandle{3}, &Ownership);
    EXPECT_EQ(Ownership, 9);
    // There is no result to compare; the call only has to return, which it could not do by calling
    // through an empty slot.
    ed::PcbApi_SetState_AddComponentTypeMapping(&S, std::uint8_t{1});
    std::uint32_t Color = 0x123456;
    ed::PcbApi_RunColorDialog(Color);
    EXPECT_EQ(Color, 0x123456u);
    editor::TPadCacheFields Cache;
    std::array<std::uint8_t, 16> Planes{};
    std::uint8_t Mode = 4;
    // The answer is 0 with the fake module bound too, so only the untouched Mode shows that
    // nothing was asked.
    EXPECT_EQ(ed::PcbApi_QueryPadCache(1, 3, Cache, Planes, Mode), 0);
    EXPECT_EQ(Mode, 4);
}

using FakeEditorBinding = FakeEditorFixture;

TEST_F(FakeEditorBinding, PadCacheWrapperAsksEveryPlaneInRisingOrder) {
    // The local reference has the same name as the fixture's pointer and hides it, hence the
    // access through this.
    fakeeditor::TState& State = *this->State;
    EXPECT_TRUE(EditorModuleBound());
    // A name the fake does not export leaves its slot empty while the rest of the binding works.
    EXPECT_EQ(EditorEntry(TEditorEntry::PcbApi_ExecuteMacro), nullptr);
    State.ConnectMode = 2;
    editor::TPadCacheFields Cache;
    std::array<std::uint8_t, 16> Planes{};
    std::uint8_t Mode = 0;
    EXPECT_EQ(editor::PcbApi_QueryPadCache(1, 3, Cache, Planes, Mode), 0);
    std::vector<std::string> Expected{"PadCache(1)"};
    // Layers 39 to 54 are sixteen, one for each element of Planes: layer 39 fills Planes[0] and
    // layer 54 fills Planes[15]. With the cache query first, exactly 17 calls are expected, in
    // this order.
    for (int L = 39; L <= 54; ++L) Expected.push_back("ConnectToLayer(1," + std::to_string(L) + ")");
    EXPECT_EQ(State.Calls, Expected);
    EXPECT_EQ(Planes[0], 1);
    EXPECT_EQ(Planes[1], 0);
    EXPECT_EQ(Mode, 2);
}

TEST_F(FakeEditorBinding, KindQueriesOtherThanLinearAlwaysAnswerZero) {
    fakeeditor::TState& State = *this->State;
    // The fake gives 1 to both queries. The angular wrapper drops that answer and returns 0, while
    // the linear one passes it on; the recorded calls show that both functions were really
    // reached.
    State.KindAnswer = 1;
    EXPECT_EQ(editor::PcbApi_QueryAngularDimension(std::uint8_t{1}, PcbApiHandle{3}), 0);
    double Angle = 0;
    EXPECT_EQ(editor::PcbApi_QueryLinearDimension(std::uint8_t{1}, PcbApiHandle{3}, &Angle), 1);
    EXPECT_EQ(State.Calls, (std::vector<std::string>{"Angular(1)", "Linear(1)"}));
}

TEST_F(FakeEditorBinding, ColorDialogWritesTheChosenColour) {
    fakeeditor::TState& State = *this->State;
    State.ChosenColor = 0xFF00FF;
    // The colour goes in and comes out through the same variable; it starts unequal to the chosen
    // one so that the write can be seen.
    std::uint32_t Color = 1;
    editor::PcbApi_RunColorDialog(Color);
    EXPECT_EQ(Color, 0xFF00FFu);
}

TEST(GlyphRecolouring, ReplacesTheFirstMatchingEntryOfEachStockColour) {
    using platform::RGB;
    TPaletteImage Image;
    // Magenta stands twice to show that only its first entry is replaced. The greys 191 and 192
    // count as separate stock colours, so both become the button face, while 128 becomes the
    // button shadow.
    Image.Palette = {RGB(255, 0, 255),   RGB(255, 0, 255),   RGB(191, 191, 191), RGB(192, 192, 192),
                     RGB(128, 128, 128), RGB(255, 255, 255), RGB(1, 2, 3)};
    // The image carries its colours in two tables, and both must be recoloured alike; the loop
    // below applies the same checks to each.
    Image.ColorTable = Image.Palette;
    RecolorButtonGlyph(Image);
    const platform::COLORREF Face = platform::GetSysColor(platform::COLOR_BTNFACE);
    for (const auto* Table : {&Image.Palette, &Image.ColorTable}) {
        EXPECT_EQ((*Table)[0], Face);
        EXPECT_EQ((*Table)[1], RGB(255, 0, 255)) << "only the first magenta changes";
        EXPECT_EQ((*Table)[2], Face);
        EXPECT_EQ((*Table)[3], Face);
        EXPECT_EQ((*Table)[4], platform::GetSysColor(platform::COLOR_BTNSHADOW));
        EXPECT_EQ((*Table)[6], RGB(1, 2, 3));
    }
    TPaletteImage Plain;  // no palette, no table: nothing to change
    RecolorButtonGlyph(Plain);
    EXPECT_TRUE(Plain.Palette.empty());
}

TEST(GlyphRecolouring, APictureDrawnOnMagentaShowsTheButtonFace) {
    TPaletteImage Image = MakePaletteImage(8, 8, StockPalette());
    // The line covers the bottom row only, so pixel (3, 7) lies on it and pixel (0, 0) still shows
    // the background.
    DrawLine(Image, 0, 7, 7, 7, InkBlack);
    RecolorButtonGlyph(Image);
    const platform::HBITMAP Bitmap = PaletteImageBitmap(Image);
    const platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
    const platform::HBITMAP Old = platform::SelectObject(Dc, Bitmap);
    EXPECT_EQ(platform::GetPixel(Dc, 0, 0), platform::GetSysColor(platform::COLOR_BTNFACE));
    EXPECT_EQ(platform::GetPixel(Dc, 3, 7), platform::RGB(0, 0, 0));
    // GDI wants the former bitmap selected back before the context is deleted, and a bitmap may be
    // deleted only when no context holds it.
    platform::SelectObject(Dc, Old);
    platform::DeleteDC(Dc);
    platform::DeleteObject(Bitmap);
}
