/*
 * Drives the flat edits, combos, lists, buttons, panels and dialog field helpers directly, without
 * a user, and checks text, events, pixels and recorded drawing calls. Most control tests build a
 * TFormFixture, make controls on it by name, then call key and mouse methods in the order a user
 * would cause them. Painting is checked either by reading a pixel from a bitmap or by comparing
 * the call texts of a recording device context. Timers are fired by hand, and typing speed follows
 * a fake clock, so no test waits. State shared by the whole process, such as the event router and
 * the default list comparer, is put back by the test that sets it.
 */
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/robots/Events.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "server/AlphaSorter.h"
#include "server/MarvekStdCtrls.h"
#include "server/XPButton.h"
#include "server/XPCombo.h"
#include "server/XPEdits.h"
#include "server/XPEdits2.h"
#include "server/XPLists.h"
#include "server/XPUtils.h"
#include "tests/platform_gui/FormFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;
namespace pf = platform;

namespace {

// Runs during static initialisation, before a test can create a form, because Qt reads the
// variable when its application object is made. The last argument 0 keeps a platform already
// chosen in the environment.
const bool OffscreenScreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

using testforms::TFormFixture;

// The colour of one pixel of what a control paints.
pf::COLORREF PixelOf(pf::TCustomControl& C, int X, int Y) {
    // The bitmap belongs to this helper from here on. The pixel is read while the bitmap is
    // selected, then the old one is selected back, since a bitmap must not be deleted while a
    // device context still holds it.
    pf::HBITMAP B = C.PaintToBitmap();
    pf::HDC Dc = pf::CreateCompatibleDC(pf::HDC{});
    pf::HBITMAP Old = pf::SelectObject(Dc, B);
    const pf::COLORREF P = pf::GetPixel(Dc, X, Y);
    pf::SelectObject(Dc, Old);
    pf::DeleteDC(Dc);
    pf::DeleteObject(B);
    return P;
}

// Sends character events only, with no key down around them, so keys such as Home or Delete have
// to go through Key instead. Ch is a modifiable copy, which leaves S untouched.
void Type(pf::TWinControl& C, const std::string& S) {
    for (char Ch : S) C.KeyPress(Ch);
}
// Sends the key down alone: no character and no key up follow it.
void Key(pf::TWinControl& C, std::uint16_t K, pf::TShiftState Shift = 0) { C.KeyDown(K, Shift); }

// ---- natural order ------------------------------------------------------------------------

TEST(AlphaNumericCompare, OrdersNamesWithNumbersByValue) {
    struct Case {
        const char *A, *B;
        int Expected;
    };
    // A run of digits compares as a chunk eight characters wide. "a007" and "a7" both give
    // 00000007 and are equal, and the nine digits of 123456789 and 023456789 both shrink to
    // 23456789. Blanks are ignored in "R1" against "R 1", where digits occur, but count in "a b"
    // against "ab".
    const Case Cases[] = {
        {"Pad2", "Pad10", -1}, {"U9", "U10", -1},    {"R1", "R1A", -1},   {"a007", "a7", 0},
        {"R1", "R 1", 0},      {"abc1", "ABC2", -1}, {"abc", "abd1", -1}, {"x123456789", "x023456789", 0},
        {"1a", "a1", -1},      {"", "", 0},          {"same", "same", 0}, {"Pad10", "Pad2", 1},
        {"a b", "ab", -1},  // no digits: blanks count
    };
    for (const Case& C : Cases) EXPECT_EQ(AlphaNumericCompare(C.A, C.B), C.Expected) << C.A << " vs " << C.B;
    std::string S = "ab12cd", Chunk;
    // Each call cuts the leading run of letters or digits off S and puts it in Chunk, so "ab12cd"
    // leaves "12cd" and then "cd".
    NextCompareChunk(S, Chunk);
    EXPECT_EQ(Chunk, "ab");
    NextCompareChunk(S, Chunk);
    EXPECT_EQ(Chunk, "00000012");
    EXPECT_EQ(S, "cd");
    std::string Empty;
    // An empty source must also clear Chunk, which still holds "00000012" from the call before.
    NextCompareChunk(Empty, Chunk);
    EXPECT_EQ(Chunk, "");
    std::string Blanks = " a\tb ";
    // Only spaces go, at the ends and in between; the tab stays.
    RemoveBlanks(Blanks);
    EXPECT_EQ(Blanks, "a\tb");
}

TEST(AlphaSorter, TreeListSortsTwoColumnsInNaturalOrderAscendingThenDescending) {
    // Sets the comparer that tree lists use by default, so it has to be in place before the header
    // clicks sort anything.
    InstallAlphaSorter();
    TFormFixture F;
    auto* T = F.Make<pf::TTreeList>("Grid");
    T->AddColumn("Name");
    T->AddColumn("Pin");
    const char* Rows[][2] = {{"U10", "2"}, {"U2", "1"}, {"U2", "10"}, {"U2", "9"}, {"U1", "1"}};
    for (auto& R : Rows) {
        auto* N = T->Add();
        N->SetValues(0, R[0]);
        N->SetValues(1, R[1]);
    }
    // A plain click starts a new sort, a Shift click adds a further column, and a second Shift
    // click on that column turns it round. The three U2 rows therefore come out as 10, 9, 1, while
    // the names stay ascending with U10 last.
    T->UserClickHeader(0);  // ascending by name
    T->UserClickHeader(1, pf::ssShift);  // then by pin
    T->UserClickHeader(1, pf::ssShift);  // pin descending
    std::vector<std::string> Got;
    for (Integer I = 0; I < T->Count(); ++I) Got.push_back(T->Items(I)->Values(0) + "/" + T->Items(I)->Values(1));
    EXPECT_EQ(Got, (std::vector<std::string>{"U1/1", "U2/10", "U2/9", "U2/1", "U10/2"}));
    // Its own order when the list asks for it: plain text comparison.
    T->AnsiSort = true;
    // Drops both earlier sort columns, so the next click sorts by pin alone. As text the pins run
    // 1, 1, 10, 2, 9, which puts "10" at index 2; by value "2" would stand there.
    T->ClearSorting();
    T->UserClickHeader(1);
    EXPECT_EQ(T->Items(0)->Values(1), "1");
    EXPECT_EQ(T->Items(2)->Values(1), "10");
    // The default comparer outlives this test's form, so it is taken out again for the tests that
    // follow.
    ResetAlphaSorter();
    EXPECT_EQ(pf::DefaultTreeListCompare(), nullptr);
}

TEST(XPUtils, GradientAndEnabledChainAndTextDrawing) {
    // A one pixel wide horizontal gradient is the begin colour; both ends are exact.
    pf::HDC Dc = pf::CreateCompatibleDC(pf::HDC{});
    pf::HBITMAP B = pf::CreateFilledBitmap(20, 4, pf::RGB(0, 0, 0));
    pf::HBITMAP Old = pf::SelectObject(Dc, B);
    // With one column there is no distance between begin and end to divide by, so this width is a
    // case of its own.
    GradientFillRect(Dc, pf::TRect{0, 0, 1, 4}, pf::RGB(10, 20, 30), pf::RGB(200, 100, 0), true);
    EXPECT_EQ(pf::GetPixel(Dc, 0, 3), pf::RGB(10, 20, 30));
    // The right edge is exclusive: columns 1 to 19 make 19 pixels and 18 steps. Column 10 gets 180
    // * 9 / 18 = 90 for red, and 45 and 18 for the others.
    GradientFillRect(Dc, pf::TRect{1, 0, 20, 4}, pf::RGB(0, 0, 0), pf::RGB(180, 90, 36), true);
    EXPECT_EQ(pf::GetPixel(Dc, 1, 2), pf::RGB(0, 0, 0));
    EXPECT_EQ(pf::GetPixel(Dc, 19, 3), pf::RGB(180, 90, 36));
    EXPECT_EQ(pf::GetPixel(Dc, 10, 1), pf::RGB(90, 45, 18));  // step 9 of 18, halfway
    // The last argument false runs the gradient downwards, so the bottom row, 3, has the exact end
    // colour at whatever column is read.
    GradientFillRect(Dc, pf::TRect{0, 0, 20, 4}, pf::RGB(0, 0, 0), pf::RGB(0, 0, 255), false);
    EXPECT_EQ(pf::GetPixel(Dc, 7, 3), pf::RGB(0, 0, 255));
    pf::SelectObject(Dc, Old);
    pf::DeleteObject(B);
    pf::DeleteDC(Dc);

    TFormFixture F;
    auto* Panel = F.Make<pf::TPanel>("Panel");
    auto* Edit = new TXPEdit(F.Form.get());
    Edit->SetParent(Panel);
    EXPECT_TRUE(ControlAndParentsEnabled(Edit));
    // Only the panel is disabled. The edit's own flag is left alone, so the false result has to
    // come from walking up the parents; a null control also counts as not enabled.
    Panel->SetEnabled(false);
    EXPECT_FALSE(ControlAndParentsEnabled(Edit));
    EXPECT_FALSE(ControlAndParentsEnabled(nullptr));

    auto Rec = pf::TDeviceContext::CreateRecording();
    pf::TFont Font;
    DrawTextInRect(Rec->Handle(), pf::TRect{0, 0, 50, 10}, "&Ok", Font, pf::RGB(1, 2, 3), pf::TAlignment::taCenter);
    const auto Calls = Rec->CallTexts();
    // Stops the test on a short list, because front() and back() need at least one entry. The save
    // and restore pair around the drawing gives the caller its font and colours back.
    ASSERT_GE(Calls.size(), 6u);
    EXPECT_EQ(Calls.front(), "SaveDC()");
    EXPECT_EQ(Calls.back(), "RestoreDC(1)");
    bool SawText = false;
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
    // ampersand must reach DrawText unchanged, as that call turns it into the underline.
    for (const auto& C : Calls) SawText |= C.rfind("DrawText(", 0) == 0 && C.find("\"&Ok\"") != std::string::npos;
    EXPECT_TRUE(SawText) << ::testing::PrintToString(Calls);
}

// ---- field helpers ------------------------------------------------------------------------

TEST(DialogFields, NumberReadersKeepTheValueWhenTheTextDoesNotRead) {
    TFormFixture F;
    auto* E = F.Make<pf::TEdit>("Edit");
    struct IntCase {
        const char* Text;
        Integer Expected;
    };
    for (const IntCase& C : std::initializer_list<IntCase>{{"2147483647", 2147483647},
                                                           {"-2147483648", -2147483647 - 1},
                                                           {" 42 ", 42},
                                                           {"+7", 7},
                                                           {"abc", -5},
                                                           {"", -5},
                                                           {"12x", -5},
                                                           {"99999999999", -5}}) {
        // Set anew for each text, so an expected -5 means the reader left the variable alone. That
        // covers letters, empty text, trailing characters and a number too large for 32 bits,
        // whereas outer blanks and a plus sign are accepted.
        Integer V = -5;
        E->SetText(C.Text);
        ReadIntEdit(*E, V);
        EXPECT_EQ(V, C.Expected) << C.Text;
    }
    double R = 1.5;
    E->SetText("2.25");
    ReadRealEdit(*E, R);
    EXPECT_EQ(R, 2.25);
    E->SetText("2.25x");
    ReadRealEdit(*E, R);
    EXPECT_EQ(R, 2.25);
    // The text is padded to six characters with three decimals, hence the leading blank before
    // 5.000 and none before 45.000.
    WriteRealEdit(*E, 5);
    EXPECT_EQ(E->Text(), " 5.000");
    WriteRealEdit(*E, 45);
    EXPECT_EQ(E->Text(), "45.000");

    Coord V = 77;
    E->SetText("12 mil");
    // One mil is 10000 coordinate units, so 12 mil reads as 120000. The blank before the unit is
    // allowed.
    ReadCoordEdit(*E, V, false);
    EXPECT_EQ(V, 120000);
    E->SetText("abc");
    ReadCoordEdit(*E, V, true);
    EXPECT_EQ(V, 120000);
    // 150000 mil would be 1500000000 units; the reader limits it to 999990000, which is 99999 mil.
    // Unreadable text, in contrast, leaves the old value.
    E->SetText("150000mil");
    ReadCoordEdit(*E, V, true);
    EXPECT_EQ(V, 999990000);
    E->SetText("10mil");
    // The offset is added on reading and taken off on writing: 10 mil is 100000, plus 5000 gives
    // 105000, and writing 105000 with the same offset shows 10mil again.
    ReadCoordEditOffset(*E, V, 5000, true);
    EXPECT_EQ(V, 105000);
    WriteCoordEditOffset(*E, 105000, 5000, true);
    EXPECT_EQ(E->Text(), "10mil");
}

TEST(DialogFields, OptionCombosFillAndReadTheirFixedTexts) {
    TFormFixture F;
    auto* C = F.Make<pf::TComboBox>("Combo");
    Byte V = 0;
    // 7 has no entry of its own and ends on "Small 45", which reads back as 2. Filling and reading
    // are therefore not exact inverses for values outside the list.
    FillCursorShapeCombo(*C, 7);
    EXPECT_EQ(C->Text(), "Small 45");
    ReadCursorShapeCombo(*C, V);
    EXPECT_EQ(V, 2);
    // The value 1 likewise comes back as 2.
    FillComponentDragCombo(*C, 1);
    ReadComponentDragCombo(*C, V);
    EXPECT_EQ(V, 2);
    // With nothing selected the readers differ: the component drag reader keeps the caller's 9,
    // while the auto pan reader below stores 255.
    C->SetItemIndex(-1);
    V = 9;
    ReadComponentDragCombo(*C, V);
    EXPECT_EQ(V, 9);
    FillAutoPanCombo(*C, 6);
    EXPECT_EQ(C->Text(), "Adaptive");
    C->SetItemIndex(-1);
    ReadAutoPanCombo(*C, V);
    EXPECT_EQ(V, 255);
    FillGridStyleCombo(*C, 3);
    EXPECT_EQ(C->Text(), "Dots");

    double G = 5;
    // 50000 units are 5 mil, and that entry is selected among the 13.
    FillGridCombo(*C, true, 50000);
    EXPECT_EQ(C->Items().Count(), 13);
    EXPECT_EQ(C->Text(), "5mil");
    // The result is held between 10 and 100000000 units: 0mil is raised to 10, and 20000mil, which
    // is 200000000, is cut to the top. Text after a readable number and unit is ignored.
    for (auto [Text, Expected] : std::initializer_list<std::pair<const char*, double>>{
             {"0mil", 10}, {"20000mil", 100000000}, {"0.1mm", 39370.0787}, {"25mil extra", 250000}}) {
        C->SetText(Text);
        ReadGridCombo(*C, G, true);
        EXPECT_NEAR(G, Expected, 0.01) << Text;
    }
    // Unreadable text keeps G, which still holds 250000 from the last round of the loop.
    C->SetText("junk");
    ReadGridCombo(*C, G, true);
    EXPECT_NEAR(G, 250000, 0.01);
    C->SetText("0mil");
    // The visible grid reader accepts zero, where the one above raises the same text to 10.
    ReadVisibleGridCombo(*C, G, true);
    EXPECT_EQ(G, 0);

    auto* X = F.Make<TXPComboBox>("Electrical");
    FillElectricalTypeCombo(*X, 5);
    EXPECT_EQ(X->Text(), "Load");
    X->SetItemIndex(2);
    ReadElectricalTypeCombo(*X, V);
    EXPECT_EQ(V, 2);
    X->SetItemIndex(1);
    // The pad shape value is not the item index: index 1 gives 2. The entries of this combo carry
    // no object, so asking for one gives null.
    EXPECT_EQ(PadShapeComboValue(*X), 2);
    EXPECT_EQ(GetComboObject(*X), nullptr);
}

TEST(DialogFields, MinMaxEditsStayInOrder) {
    TFormFixture F;
    auto* Min = F.Make<pf::TEdit>("Min");
    auto* Pref = F.Make<pf::TEdit>("Pref");
    auto* Max = F.Make<pf::TEdit>("Max");
    Min->SetText("20mil");
    Max->SetText("10mil");
    // The second argument names the edit that was just changed, and that is the one that gives
    // way. Here Max was lowered to 10 below a Min of 20 and is lifted to 20; further down the same
    // texts with Min as the changed edit pull Min to 10.
    KeepMinMaxEdits(true, Max, *Min, *Max);
    EXPECT_EQ(Max->Text(), "20mil");
    Max->SetText("10mil");
    KeepMinMaxEdits(true, Min, *Min, *Max);
    EXPECT_EQ(Min->Text(), "10mil");
    // A text that does not read changes nothing.
    Min->SetText("oops");
    KeepMinMaxEdits(true, Min, *Min, *Max);
    EXPECT_EQ(Min->Text(), "oops");
    EXPECT_EQ(Max->Text(), "10mil");
    Min->SetText("5mil");
    Pref->SetText("30mil");
    Max->SetText("20mil");
    // Pref has to lie between the other two, so 30 is cut to the Max of 20.
    KeepMinPrefMaxEdits(true, Pref, *Min, *Pref, *Max);
    EXPECT_EQ(Pref->Text(), "20mil");
    Min->SetText("25mil");
    // Min stands at 25 with Pref and Max at 20, so the changed Min is the one that moves, down to
    // 20.
    KeepMinPrefMaxEdits(true, Min, *Min, *Pref, *Max);
    EXPECT_EQ(Min->Text(), "20mil");
}

TEST(DialogFields, LayerNetAndClassFillersReadTheBoard) {
    // The router has to exist before the first board and outlive the last one. The inner block
    // sees to the second part by destroying both boards and the form before the router is freed.
    CreateEventRouter();
    {
        auto Board = std::make_unique<TBoard>();
        // A mechanical layer appears in the layer combo once it is enabled, which is why
        // Mechanical1 is in the expected text and no other mechanical layer is.
        Board->LayerStack->GetLayerObject(eMechanical1)->MechanicalEnabled = true;
        auto* Vcc = new TNet;
        Vcc->SetName("VCC");
        auto* Net10 = new TNet;
        Net10->SetName("Net10");
        auto* Net2 = new TNet;
        Net2->SetName("Net2");
        for (TNet* N : {Vcc, Net10, Net2}) Board->AddPrimitive(N);
        auto* Power = new TObjectClass(ckNetClass);
        Power->SetName("Power");
        auto* Parts = new TObjectClass(ckComponentClass);
        Parts->SetName("Parts");
        Board->AddPrimitive(Power);
        Board->AddPrimitive(Parts);

        TFormFixture F;
        auto* Layers = F.Make<TXPComboBox>("Layers");
        FillLayerCombo(*Layers, eBottomLayer, *Board);
        EXPECT_EQ(Layers->Items().CommaText(),
                  "TopLayer,BottomLayer,Mechanical1,TopOverlay,BottomOverlay,TopPaste,BottomPaste,TopSolder,"
                  "BottomSolder,DrillGuide,KeepOutLayer,DrillDrawing,MultiLayer");
        EXPECT_EQ(Layers->Text(), "BottomLayer");
        EXPECT_EQ(GetComboLayer(*Layers), eBottomLayer);
        auto* Other = F.Make<TXPComboBox>("Other");
        FillLayerCombo(*Other, eMidLayer1, *Board);  // not in the stack: the first entry
        EXPECT_EQ(GetComboLayer(*Other), eTopLayer);
        // No selection reads as 0 and not as the first layer, unlike a layer that is missing from
        // the stack.
        Other->SetItemIndex(-1);
        EXPECT_EQ(GetComboLayer(*Other), 0);

        auto* Nets = F.Make<TXPComboBox>("Nets");
        // Net10 was added to the board before Net2 but is listed after it, since the names are
        // sorted by value. "No Net" stays first and stands for a null net.
        FillNetCombo(*Nets, *Board, Net10);
        EXPECT_EQ(Nets->Items().CommaText(), "\"No Net\",Net2,Net10,VCC");
        EXPECT_EQ(GetComboObject(*Nets), Net10);
        FillNetCombo(*Nets, *Board, nullptr);
        EXPECT_EQ(Nets->Text(), "No Net");
        EXPECT_EQ(GetComboObject(*Nets), nullptr);
        auto Foreign = std::make_unique<TBoard>();
        auto* Gnd = new TNet;
        Gnd->SetName("GND");
        Foreign->AddPrimitive(Gnd);
        // Gnd belongs to the other board. A selected net that is not on Board leaves just "No
        // Net", even though the combo was full a moment ago.
        FillNetCombo(*Nets, *Board, Gnd);
        EXPECT_EQ(Nets->Items().CommaText(), "\"No Net\"");
        EXPECT_EQ(Nets->Text(), "No Net");

        pf::TStringList Names;
        std::vector<TObjectClass*> Classes;
        // Fills names and pointers in the same order, so an index into one is valid for the other.
        // Only classes of the requested kind are taken, which leaves Parts out.
        FillClassNames(*Board, ckNetClass, Names, &Classes);
        EXPECT_NE(Names.IndexOf("Power"), -1);
        EXPECT_EQ(Names.IndexOf("Parts"), -1);
        ASSERT_EQ(Classes.size(), std::size_t(Names.Count()));
        // Power is looked up by name, so the check holds wherever the filler puts it.
        EXPECT_EQ(Classes[std::size_t(Names.IndexOf("Power"))], Power);

        auto* Swatch = F.Make<pf::TPanel>("Swatch");
        Swatch->SetColor(pf::RGB(10, 200, 30));
        auto Rec = pf::TDeviceContext::CreateRecording();
        PaintColorSwatch(Rec->Handle(), *Swatch);
        EXPECT_EQ(Rec->CallTexts().back().substr(0, 9), "FillRect(");
        // The fill call records its colour as a plain number, so the swatch colour is searched for
        // in that form.
        EXPECT_NE(Rec->CallTexts().back().find(std::to_string(pf::RGB(10, 200, 30))), std::string::npos);
    }
    InstallOwnerServices(nullptr);
    FreeEventRouter();
}

// ---- edits --------------------------------------------------------------------------------

TEST(XPEdit, TypingMaxLengthSelectionAndChangeEvents) {
    TFormFixture F;
    auto* E = F.Make<TXPEdit>("Edit");
    int Changes = 0;
    E->OnChange = [&](pf::TObject*) { ++Changes; };
    E->SetText("abcd");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(E->CaretPosition(), 4);
    // Four characters leave room for one more: the typed "e" fits, and from the pasted "xyz" only
    // the "x" is taken.
    E->MaxLength = 5;
    Type(*E, "e");
    EXPECT_EQ(E->Text(), "abcde");
    E->SetText("abcd");
    pf::Clipboard().SetAsText("xyz");
    E->PasteFromClipboard();
    EXPECT_EQ(E->Text(), "abcdx");
    E->MaxLength = 0;

    E->SetText("abcd");
    // The end is exclusive, so 1 to 3 covers "bc". Typing replaces the selection and puts the
    // caret behind the new character, at 2.
    E->SetSelection(1, 3);
    Type(*E, "Z");
    EXPECT_EQ(E->Text(), "aZd");
    EXPECT_EQ(E->CaretPosition(), 2);

    Changes = 0;
    // Backspace at the start removes nothing and raises no event. Delete at the end also removes
    // nothing but still raises OnChange, hence the count of 1 with an unchanged text.
    Key(*E, pf::VK_HOME);
    char Bs = 8;
    E->KeyPress(Bs);
    EXPECT_EQ(Changes, 0);
    Key(*E, pf::VK_END);
    Key(*E, pf::VK_DELETE);
    EXPECT_EQ(E->Text(), "aZd");
    EXPECT_EQ(Changes, 1);

    E->SetText("alpha beta");
    // Ctrl with an arrow moves between word starts, which are 0 and 6 here. From 8, inside "beta",
    // Left goes to 6; from 3 it goes to 0, and Right then returns to 6. Shift with Right extends
    // from there to "be".
    E->SetSelection(8, 8);
    Key(*E, pf::VK_LEFT, pf::ssCtrl);
    EXPECT_EQ(E->CaretPosition(), 6);
    E->SetSelection(3, 3);
    Key(*E, pf::VK_LEFT, pf::ssCtrl);
    EXPECT_EQ(E->CaretPosition(), 0);
    Key(*E, pf::VK_RIGHT, pf::ssCtrl);
    EXPECT_EQ(E->CaretPosition(), 6);
    Key(*E, pf::VK_RIGHT, pf::ssShift);
    Key(*E, pf::VK_RIGHT, pf::ssShift);
    EXPECT_EQ(E->SelText(), "be");

    // The case applies to text that is already in the edit, not just to later typing. The password
    // character is checked through DisplayText, one star for each of the ten characters.
    E->SetCharCase(pf::TEditCharCase::ecUpperCase);
    EXPECT_EQ(E->Text(), "ALPHA BETA");
    E->SetPasswordChar('*');
    EXPECT_EQ(E->DisplayText(), "**********");
    // Entering the edit selects all of it.
    auto* Other = F.Make<TXPEdit>("Other");
    // The focus has to go elsewhere first, so that coming back counts as entering the edit.
    F.Form->SetActiveControl(Other);
    F.Form->SetActiveControl(E);
    EXPECT_EQ(E->SelLength(), 10);
}

TEST(XPEdit, ReadOnlyEditCopiesButNeverChanges) {
    TFormFixture F;
    auto* E = F.Make<TXPEdit>("Edit");
    E->SetText("hello world");
    E->ReadOnly = true;
    int Changes = 0;
    E->OnChange = [&](pf::TObject*) { ++Changes; };
    E->SetSelection(0, 5);
    pf::Clipboard().Clear();
    // A cut on a read-only edit still fills the clipboard but leaves the text in place.
    Key(*E, pf::VK_DELETE, pf::ssShift);  // cut
    EXPECT_EQ(pf::Clipboard().AsText(), "hello");
    EXPECT_EQ(E->Text(), "hello world");
    Type(*E, "x");
    // Backspace and Ctrl+V arrive as characters 8 and 22, so they go through KeyPress and not
    // through KeyDown.
    char Bs = 8, Paste = 22;
    E->KeyPress(Bs);
    E->KeyPress(Paste);
    Key(*E, pf::VK_DELETE);
    EXPECT_EQ(Changes, 0);
    // ReadOnly stops the user, not the program: setting the text from code works and raises
    // OnChange once.
    E->SetText("set");
    EXPECT_EQ(Changes, 1);
}

TEST(XPEdit, MouseDoubleClickAndDisabledLook) {
    TFormFixture F;
    auto* E = F.Make<TXPEdit>("Edit");
    E->SetTransparent(false);
    E->SetText("one two");
    E->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft, 200, 8);  // right of the text: the end
    EXPECT_EQ(E->CaretPosition(), 7);
    E->MouseUp(pf::TMouseButton::mbLeft, 0, 200, 8);
    // DblClick takes no position and works from the caret that the press before it set, here 7 at
    // the end of "two".
    E->DblClick();
    EXPECT_EQ(E->SelText(), "two");
    E->SetSelection(3, 3);  // on the blank: the word before it
    E->DblClick();
    EXPECT_EQ(E->SelText(), "one");

    auto* Panel = F.Make<pf::TPanel>("Panel");
    auto* D = new TXPEdit(F.Form.get());
    D->SetParent(Panel);
    D->SetTransparent(false);
    // Pixel (0, 0) lies on the border and (1, 1) on the ground inside it. The edit is opaque, so
    // the ground is its own colour and not the panel's.
    EXPECT_EQ(PixelOf(*D, 1, 1), pf::RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(*D, 0, 0), pf::RGB(127, 157, 185));
    // Disabling only the parent is enough to turn both colours grey.
    Panel->SetEnabled(false);
    EXPECT_EQ(PixelOf(*D, 1, 1), pf::RGB(236, 233, 216));
    EXPECT_EQ(PixelOf(*D, 0, 0), pf::RGB(172, 168, 153));
}

TEST(XPSpinEdit, TypingClampsAndStepsAndTheUpDownRepeats) {
    TFormFixture F;
    auto* S = F.Make<TXPSpinEdit>("Spin");
    S->MaxValue = 20;
    // Without the selection the 5 would be added to the number already shown. Then 5 is accepted,
    // and 50 is above the maximum and becomes 20 while typing.
    S->SelectAll();
    Type(*S, "5");
    Type(*S, "0");
    EXPECT_EQ(S->Text(), "20");
    EXPECT_EQ(S->Value(), 20);
    Type(*S, "a");  // refused
    EXPECT_EQ(S->Text(), "20");
    S->SetText("abc");
    EXPECT_EQ(S->Value(), 0);
    // Equal limits of 0 mean no range at all, so 123456 is kept.
    S->MinValue = S->MaxValue = 0;
    S->SetText("123456");
    EXPECT_EQ(S->Value(), 123456);
    S->MinValue = 0;
    S->MaxValue = 100;
    S->SetValue(10);
    Key(*S, pf::VK_UP);
    EXPECT_EQ(S->Value(), 11);
    // A negative wheel distance of 120, one notch, steps down by one.
    S->MouseWheel(0, -120, pf::TPoint{});
    EXPECT_EQ(S->Value(), 10);
    // With the editor off only the steps and the Delete key change the number.
    S->EditorEnabled = false;
    // Puts the caret behind the last digit, where a Backspace would have something to remove if it
    // were let through.
    Key(*S, pf::VK_END);
    Type(*S, "5");
    char Bs = 8;
    S->KeyPress(Bs);
    EXPECT_EQ(S->Text(), "10");
    Key(*S, pf::VK_DOWN);
    EXPECT_EQ(S->Value(), 9);
    S->EditorEnabled = true;
    S->SetValue(10);

    TXPUpDown* U = S->Button();
    int Ups = 0;
    // The spin edit keeps following its up-down although this handler is set: each counted click
    // also raises the value, from 10 to 13 for three.
    U->OnUpClick = [&](pf::TObject*) { ++Ups; };
    const pf::TRect Up = U->GetUpRect();
    U->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft, Up.Left + 1, Up.Top + 1);
    EXPECT_EQ(Ups, 0);  // nothing on the press
    EXPECT_EQ(U->RepeatTimer().Interval(), 500u);
    EXPECT_TRUE(U->RepeatTimer().Enabled());
    // Fires the timer by hand. The first tick comes after 500 ms and shortens the interval to 100
    // for the rest, and each tick counts as one click.
    U->RepeatTimer().Timer();
    EXPECT_EQ(U->RepeatTimer().Interval(), 100u);
    U->RepeatTimer().Timer();
    EXPECT_EQ(Ups, 2);
    // Sliding onto the other half pauses the repeat without counting a click, and coming back
    // resumes it. The release over the pressed half then adds the third click to the two from the
    // timer.
    U->MouseMove(pf::ssLeft, Up.Left + 1, U->GetDownRect().Top + 1);  // off the pressed button
    EXPECT_FALSE(U->RepeatTimer().Enabled());
    U->MouseMove(pf::ssLeft, Up.Left + 1, Up.Top + 1);
    EXPECT_TRUE(U->RepeatTimer().Enabled());
    U->MouseUp(pf::TMouseButton::mbLeft, 0, Up.Left + 1, Up.Top + 1);
    EXPECT_EQ(Ups, 3);
    EXPECT_EQ(S->Value(), 13);
    // A read-only spin edit ignores its up-down.
    S->ReadOnly = true;
    U->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft, Up.Left + 1, Up.Top + 1);
    U->MouseUp(pf::TMouseButton::mbLeft, 0, Up.Left + 1, Up.Top + 1);
    EXPECT_EQ(Ups, 3);
    EXPECT_EQ(S->Value(), 13);
    // Vertical halves: an odd height leaves a one-pixel gap.
    U->SetBounds(0, 0, 16, 17);
    // The halves are 17 / 2 = 8 rows each: rows 0 to 7, the gap in row 8, and rows 9 to 16, with
    // exclusive bottom edges.
    EXPECT_EQ(U->GetUpRect(), (pf::TRect{0, 0, 16, 8}));
    EXPECT_EQ(U->GetGapRect(), (pf::TRect{0, 8, 16, 9}));
    EXPECT_EQ(U->GetDownRect(), (pf::TRect{0, 9, 16, 17}));
}

TEST(XPUpDown, PaintsArrowsAndStatesThroughTheRecordingContext) {
    TFormFixture F;
    auto* U = F.Make<TXPUpDown>("UpDown");
    auto Rec = pf::TDeviceContext::CreateRecording();
    U->Paint(Rec->Handle());
    const auto Calls = Rec->CallTexts();
    // Both faces in the button face colour, the arrows as 4 lines each.
    int Lines = 0;
    // Each comparison adds 1 or 0, so this counts the recorded line calls.
    for (const auto& C : Calls) Lines += C.rfind("LineTo(", 0) == 0;
    EXPECT_EQ(Lines, 8);
    EXPECT_EQ(Calls.front(), "FillRect(0,0,16,16," + std::to_string(pf::ColorToRGB(pf::clBtnFace)) + ")");
    // Empties the record, so that front() below is the first call of the second paint.
    Rec->ClearCalls();
    U->MouseMove(0, 2, 2);  // hot up button
    U->Paint(Rec->Handle());
    EXPECT_EQ(Rec->CallTexts().front(), "FillRect(0,0,16,16," + std::to_string(pf::RGB(182, 189, 210)) + ")");
}

// ---- lists --------------------------------------------------------------------------------

TEST(XPListBox, SortsNaturallyAndSelects) {
    TFormFixture F;
    auto* L = F.Make<TXPListBox>("List");
    L->SetSorted(true);
    for (const char* S : {"Net10", "Net2", "Net1"}) L->Items().Add(S);
    EXPECT_EQ(L->Items().CommaText(), "Net1,Net2,Net10");
    // Switching the order sorts the present items again, now as plain text, where "Net10" comes
    // before "Net2".
    L->SetAlphaNumericSorting(false);
    EXPECT_EQ(L->Items().CommaText(), "Net1,Net10,Net2");
    int Clicks = 0;
    L->OnClick = [&](pf::TObject*) { ++Clicks; };
    // An index past the end is cut to the last item, 2, and selecting from code raises OnClick as
    // well.
    L->SetItemIndex(99);
    EXPECT_EQ(L->ItemIndex(), 2);
    EXPECT_EQ(Clicks, 1);
    L->SetItemIndex(-1);
    EXPECT_EQ(L->ItemIndex(), -1);
    // The search ignores case and finds "Net2", which is at 2 in the plain text order.
    L->SetText("net2");
    EXPECT_EQ(L->ItemIndex(), 2);
    EXPECT_EQ(L->Text(), "Net2");

    L->SetMultiSelect(true);
    const Integer H = L->ItemHeight();
    // A press at height 0 hits row 0 and sets the start of the range; the Shift press at 2 * H + 1
    // falls in row 2 and selects everything between. Ctrl then flips row 1 alone.
    L->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft, 5, 0);
    L->MouseUp(pf::TMouseButton::mbLeft, 0, 5, 0);
    L->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft | pf::ssShift, 5, 2 * H + 1);
    L->MouseUp(pf::TMouseButton::mbLeft, 0, 5, 2 * H + 1);
    EXPECT_TRUE(L->Selected(0) && L->Selected(1) && L->Selected(2));
    L->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft | pf::ssCtrl, 5, H + 1);
    L->MouseUp(pf::TMouseButton::mbLeft, 0, 5, H + 1);
    EXPECT_FALSE(L->Selected(1));
    // Home without Shift drops the other rows and becomes the new start, so two Shift steps down
    // select all three again.
    Key(*L, pf::VK_HOME);
    EXPECT_TRUE(L->Selected(0));
    EXPECT_FALSE(L->Selected(2));
    Key(*L, pf::VK_DOWN, pf::ssShift);
    Key(*L, pf::VK_DOWN, pf::ssShift);
    EXPECT_TRUE(L->Selected(0) && L->Selected(1) && L->Selected(2));
    L->Items().Clear();
    EXPECT_EQ(L->ItemIndex(), -1);
    EXPECT_EQ(L->TopIndex(), 0);
}

TEST(XPComboBox, PickOnlyTextSearchAndDropDown) {
    // Replaces the clock that times the key search. It is declared before the form, so it is
    // destroyed after it.
    pf::ScopedFakeClock Clock(10000);
    TFormFixture F;
    auto* C = F.Make<TXPComboBox>("Combo");
    for (const char* S : {"Blue", "Brown", "Black"}) C->Items().Add(S);
    C->SetItemIndex(99);
    EXPECT_EQ(C->Text(), "Black");
    C->SetItemIndex(-1);
    EXPECT_EQ(C->Text(), "");
    // A combo in its first style takes only texts from its list, so "X" leaves it empty.
    C->SetText("X");
    EXPECT_EQ(C->Text(), "");
    C->SetText("Brown");
    EXPECT_EQ(C->GetItemIndex(), 1);

    // Two keys 100 ms apart form one search text, "br", and find "Brown". After a pause of 1000 ms
    // the search starts afresh.
    Type(*C, "b");
    Clock.Advance(100);
    Type(*C, "r");
    EXPECT_EQ(C->Text(), "Brown");
    Clock.Advance(1000);
    std::vector<std::string> Seen;
    // The same key repeated quickly steps through the entries that begin with it and wraps round
    // after "Black".
    for (int I = 0; I < 4; ++I) {
        Type(*C, "b");
        Seen.push_back(C->Text());
        Clock.Advance(100);
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"Blue", "Brown", "Black", "Blue"}));
    // With at least 600 ms between the keys each "b" is a new search, which finds the first match,
    // "Blue", every time.
    for (int I = 0; I < 2; ++I) {
        Clock.Advance(600);
        Type(*C, "b");
        EXPECT_EQ(C->Text(), "Blue");
    }

    int Drops = 0;
    C->OnDropDown = [&](pf::TObject*) { ++Drops; };
    C->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft, 5, 5);
    EXPECT_TRUE(C->DroppedDown());
    EXPECT_EQ(Drops, 1);
    EXPECT_EQ(C->DropDownRows(), 3);
    // A press on the combo box while the list is down closes it and does not reopen it.
    C->MouseDown(pf::TMouseButton::mbLeft, pf::ssLeft, 5, 5);
    EXPECT_FALSE(C->DroppedDown());
    // This first click after the closing press is swallowed, because on screen it belongs to that
    // same press. It takes the second click to open the list again.
    C->ClickButton();
    EXPECT_FALSE(C->DroppedDown());
    C->ClickButton();
    EXPECT_TRUE(C->DroppedDown());
    Key(*C, pf::VK_DOWN);
    EXPECT_EQ(C->Text(), "Brown");  // copied at once
    Key(*C, pf::VK_RETURN);
    EXPECT_FALSE(C->DroppedDown());
    EXPECT_EQ(C->Text(), "Brown");

    C->ClearItems();
    // An empty list still drops one row, and a long one stops at eight, so 20 items need the
    // scroll bar.
    EXPECT_EQ(C->DropDownRows(), 1);
    for (int I = 0; I < 20; ++I) C->Items().Add("Item" + std::to_string(I));
    EXPECT_EQ(C->DropDownRows(), 8);
    C->SetDroppedDown(true);
    EXPECT_TRUE(C->PopupList()->VerticalBarShown());
    C->SetDroppedDown(false);
    // A list that would reach below the work area ends at its bottom edge.
    const pf::TRect Work = pf::Screen().WorkAreaRect();
    // The combo's lower edge is at 10 + 21 = 31 of the form's 40 rows, which leaves at most 9
    // pixels for a list of eight rows. It has to move up to fit.
    F.Form->SetBounds(0, Work.Bottom - 40, 300, 40);
    C->SetBounds(10, 10, 145, 21);
    C->SetDroppedDown(true);
    EXPECT_EQ(C->PopupList()->Top() + C->PopupList()->Height(), Work.Bottom);
}

TEST(XPdxEdit, HotTrackColourAndUnderlineWhileHovered) {
    TFormFixture F;
    auto* E = F.Make<TXPdxEdit>("Edit");
    EXPECT_EQ(E->Font().Color(), pf::clHotLight);
    E->MouseEnter();
    // Hovering adds the underline and leaving removes it; the colour is there from the start.
    EXPECT_EQ(E->Font().Style(), pf::fsUnderline);
    E->MouseLeave();
    EXPECT_EQ(E->Font().Style(), 0u);
}

TEST(XPComboBox, EditableComboCompletesAfterItsTimer) {
    TFormFixture F;
    auto* C = F.Make<TXPComboBox>("Combo");
    C->SetStyle(pf::TComboBoxStyle::csDropDown);
    for (const char* S : {"Alpha", "Beta"}) C->Items().Add(S);
    // This style accepts text that is not in the list and reports index -1 for it.
    C->SetText("Gamma");
    EXPECT_EQ(C->Text(), "Gamma");
    EXPECT_EQ(C->GetItemIndex(), -1);
    C->SetText("");
    // Typing only starts the timer. When it fires, "b" becomes "Beta" with the added "eta"
    // selected, so that the next typed character replaces the suggestion.
    Type(*C, "b");
    EXPECT_TRUE(C->CompleteTimer().Enabled());
    C->CompleteTimer().Timer();
    EXPECT_EQ(C->Text(), "Beta");
    EXPECT_EQ(C->SelText(), "eta");
    EXPECT_EQ(C->GetItemIndex(), 1);
    // An arrow moves to the neighbouring entry, from 1 to 0, and selects the whole text.
    Key(*C, pf::VK_UP);
    EXPECT_EQ(C->Text(), "Alpha");
    EXPECT_EQ(C->SelText(), "Alpha");
}

// ---- buttons and panels -------------------------------------------------------------------

TEST(XPButton, LatchesHoversAndChoosesGlyphs) {
    TFormFixture F;
    auto* B = F.Make<TXPButton>("Button");
    int Clicks = 0;
    B->OnClick = [&](pf::TObject*) { ++Clicks; };
    B->CanBeDown = true;
    // Through the window messages, as the screen delivers them (the click comes from there).
    auto Click = [&](int X, int Y) {
        B->MouseEnter();
        B->WndProc(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(5, 5));
        // An X other than 5 stands for a release outside the button, so the mouse leaves before
        // the button comes up. The press itself is at (5, 5) every time.
        if (X != 5) B->MouseLeave();
        B->WndProc(pf::WM_LBUTTONUP, 0, pf::MAKELPARAM(X, Y));
    };
    Click(5, 5);
    EXPECT_TRUE(B->Down());
    // Ends the hover, so that the pixels show the latched colour and not the one for a button
    // under the mouse.
    B->MouseLeave();
    EXPECT_EQ(PixelOf(*B, 5, 5), pf::ColorToRGB(B->DownColor));
    EXPECT_EQ(PixelOf(*B, 0, 0), pf::ColorToRGB(B->HotFrameColor));
    Click(5, 5);
    EXPECT_FALSE(B->Down());
    EXPECT_EQ(Clicks, 2);
    // Released outside: toggles, back to normal, no click.
    Click(500, 500);
    EXPECT_TRUE(B->Down());
    EXPECT_EQ(B->State(), TXPButtonState::bsNormal);
    EXPECT_EQ(Clicks, 2);

    pf::HBITMAP Dark = pf::CreateFilledBitmap(4, 4, pf::RGB(1, 1, 1));
    pf::HBITMAP Light = pf::CreateFilledBitmap(4, 4, pf::RGB(2, 2, 2));
    B->DarkBitmap.Assign(Dark);
    B->LightBitmap.Assign(Light);
    pf::DeleteObject(Dark);
    pf::DeleteObject(Light);
    B->SetDown(false);
    // The glyph follows the brightness of the button colour: 20 picks DarkBitmap and 250 picks
    // LightBitmap. The addresses are compared, not the pictures.
    B->SetColor(pf::RGB(20, 20, 20));
    EXPECT_EQ(B->ChosenGlyph(), &B->DarkBitmap);
    B->SetColor(pf::RGB(250, 250, 250));
    EXPECT_EQ(B->ChosenGlyph(), &B->LightBitmap);
}

TEST(XPGradientPanel, BandsAndTopShadow) {
    TFormFixture F;
    auto* P = F.Make<TXPGradientPanel>("Panel");
    P->SetBounds(0, 0, 50, 100);
    P->SetBeginColor(pf::RGB(0, 0, 0));
    P->SetEndColor(pf::RGB(255, 0, 0));
    P->SetGradientStyle(TGradientPanelStyle::gsTopToBottom);
    // 256 bands over 100 rows: row 0 is covered by band 2 (the last of the first three).
    EXPECT_EQ(PixelOf(*P, 10, 0), pf::RGB(2, 0, 0));
    EXPECT_EQ(PixelOf(*P, 10, 99), pf::RGB(255, 0, 0));
    P->SetGradientStyle(TGradientPanelStyle::gsTopShadow);
    P->SetBeginColor(pf::RGB(0, 0, 0));
    P->SetEndColor(pf::RGB(200, 100, 0));
    EXPECT_EQ(PixelOf(*P, 3, 0), pf::RGB(0, 0, 0));
    // The shadow is one row deep in the begin colour, then 60 percent of the way to the end
    // colour: 200 * 0.6 = 120 and 100 * 0.6 = 60. Row 50 has the plain end colour.
    EXPECT_EQ(PixelOf(*P, 3, 1), pf::RGB(120, 60, 0));
    EXPECT_EQ(PixelOf(*P, 3, 50), pf::RGB(200, 100, 0));
}

// ---- own list box -------------------------------------------------------------------------

TEST(MarvekListBox, NaturalCharacterOrder) {
    // These rules differ from AlphaNumericCompare: leading zeros count, so "007" comes after "7",
    // where the other finds "a007" and "a7" equal. A bracket sorts before a blank and a blank
    // before an exclamation mark, and case is ignored.
    EXPECT_EQ(ListBoxNaturalCompare("U1A", "U12"), -1);
    EXPECT_EQ(ListBoxNaturalCompare("007", "7"), 1);
    EXPECT_EQ(ListBoxNaturalCompare("[x", " x"), -1);
    EXPECT_EQ(ListBoxNaturalCompare(" x", "!x"), -1);
    EXPECT_EQ(ListBoxNaturalCompare("abc", "ABC"), 0);
    EXPECT_EQ(ListBoxNaturalCompare("", "a"), -1);
    EXPECT_EQ(ListBoxNaturalCompare("R9", "R10"), -1);

    TFormFixture F;
    auto* L = F.Make<TMarvekListBox>("List");
    L->SetSorted(true);
    for (const char* S : {"R10", "R2", "R1"}) L->Items().Add(S);
    EXPECT_EQ(L->Items().CommaText(), "R1,R2,R10");
    L->Items().Add("C1");
    // The two names are equal to the comparer, and the later one is put in front of the earlier.
    L->Items().Add("c1");
    EXPECT_EQ(L->Items()[0], "c1");
    EXPECT_EQ(L->Items()[1], "C1");
    // Reading a text outside the list gives an empty string at both ends, whereas reading an
    // object there throws.
    EXPECT_EQ(L->Items()[-1], "");
    EXPECT_EQ(L->Items()[L->Items().Count()], "");
    EXPECT_THROW(L->Items().Objects(-1), pf::EStringListError);
    try {
        // The list holds five items, so 5 is the first index past the end, and the message has to
        // quote it.
        L->Items().Objects(5);
    } catch (const pf::EStringListError& E) {
        EXPECT_STREQ(E.what(), "List index out of bounds (5)");
    }

    auto* U = F.Make<TMarvekListBox>("Unsorted");
    for (const char* S : {"Pin10", "Pin2", "Pin1"}) U->Items().Add(S);
    // Sorting a list that is already filled makes its window again exactly once and keeps the
    // items, now in order.
    const Integer Before = U->RecreateCount();
    U->SetSorted(true);
    EXPECT_EQ(U->RecreateCount(), Before + 1);
    EXPECT_EQ(U->Items().CommaText(), "Pin1,Pin2,Pin10");
    EXPECT_EQ(U->ItemAtPos(pf::TPoint{5, 5}, true), 0);
    // Height 90 is below the three items. With true that is no item, -1; with false it gives the
    // count, 3, as the place to insert. A point left of the box gives -1 either way.
    EXPECT_EQ(U->ItemAtPos(pf::TPoint{5, 90}, true), -1);
    EXPECT_EQ(U->ItemAtPos(pf::TPoint{5, 90}, false), 3);
    EXPECT_EQ(U->ItemAtPos(pf::TPoint{-1, 5}, false), -1);
}

TEST(MarvekListBox, OwnerDrawGoesThroughTheRecordingContext) {
    TFormFixture F;
    auto* L = F.Make<TMarvekListBox>("List");
    L->Style = pf::TListBoxStyle::lbOwnerDrawFixed;
    L->Items().Add("A");
    L->Items().Add("B");
    L->SetItemIndex(1);
    std::vector<std::string> Drawn;
    L->OnDrawItem = [&](pf::TWinControl* Sender, Integer Index, pf::TRect R, pf::TOwnerDrawState State) {
        auto* Box = static_cast<TMarvekListBox*>(Sender);
        // Draws through the handle of the box, which during Paint leads to the context passed in.
        // That is why the text turns up in the recording, with row 1 at height 16.
        pf::TextOut(Box->CanvasHandle(), R.Left, R.Top, Box->Items()[Index]);
        Drawn.push_back(std::to_string(Index) + ((State & pf::odSelected) ? "s" : ""));
    };
    auto Rec = pf::TDeviceContext::CreateRecording();
    L->Paint(Rec->Handle());
    EXPECT_EQ(Drawn, (std::vector<std::string>{"0", "1s"}));
    const auto Calls = Rec->CallTexts();
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), "TextOut(0,16,\"B\")"), Calls.end());
}

}  // namespace
