// The dialog base and its value fields: fields read in the unit of the dialog's own board, a
// text that does not convert and a field left alone both keep the value, the layer and net
// lists, the fixed choice lists and the modal run.
#include "dialogs/DialogBase.h"

#include "dialogs/ValueFields.h"
#include "platform/gui/Modal.h"

#include <gtest/gtest.h>
#include <memory>

using namespace dorvatz;

namespace {

// A board of four stack layers (top, two planes, bottom), mechanical layer 1 enabled and
// mechanical layer 2 disabled, two nets.
class TFakeBoard : public TDialogBoard {
public:
    bool IsImperial = true;
    Coord X0 = 0, Y0 = 0;
    // VCC stands before GND on purpose, so that the net list test can tell sorted names from
    // stored order.
    std::vector<TNetEntry> NetList{{"VCC", 11}, {"GND", 12}};
    bool Imperial() const override { return IsImperial; }
    Coord OriginX() const override { return X0; }
    Coord OriginY() const override { return Y0; }
    std::string LayerName(Byte L) const override { return "L" + std::to_string(L); }
    Byte FirstStackLayer() const override { return 1; }
    // The chain runs 1, 39, 40, 32 and ends with 0, which is the value that stops a walk over the
    // stack.
    Byte NextStackLayer(Byte L) const override { return L == 1 ? 39 : (L == 39 ? 40 : (L == 40 ? 32 : 0)); }
    // Layer 57 is the enabled mechanical layer; 58 is refused and serves as the layer that lists
    // do not hold.
    bool MechanicalEnabled(Byte L) const override { return L == 57; }
    const std::vector<TNetEntry>& Nets() const override { return NetList; }
};

class Fields : public ::testing::Test {
protected:
    // The modal script is shared by the process, so every test of the fixture leaves it empty.
    void TearDown() override { platform::TModalScript::Instance().Reset(); }
    // The user types Text into a field that showed something else.
    static void Type(TTeThemeEdit& E, const std::string& Text) { E.SetScriptValue(Text); }
    platform::TForm Form{nullptr};
    // The controls get the form as their owner and are not deleted here. Form has to stay declared
    // above them, because members are initialised in order of declaration.
    TTeThemeEdit& Edit = *new TTeThemeEdit(&Form);
    TTeThemeComboBox& Combo = *new TTeThemeComboBox(&Form);
    TFakeBoard Board;
};

TEST_F(Fields, TypedLengthsReadInTheBoardUnit) {
    struct Case {
        bool Imperial;
        const char* Typed;
        Coord Value;
    };
    // One mil is 10000 units, so 12.5 on an imperial board is 125000. A unit typed with the number
    // beats the board's: 12.5mm is 12.5 / 0.0254 = 492.12598 mil, rounded to 4921260. Blanks
    // inside a number are dropped, a decimal comma is refused, and lengths out of range are
    // clamped to 99999 mil either way instead of being refused.
    const Case Cases[] = {
        {true, "12.5", 125000},
        {true, "12.5mm", 4921260},
        {true, "10 mm", 3937008},
        {true, "1 000 mil", 10000000},
        {false, "10", 3937008},
        {false, "25mil", 250000},
        {true, "99999999mil", 999990000},
        {true, "-99999999mil", -999990000},
        {false, "0.254", 100000},
        // Texts that do not convert leave the value as it was (the field showed 42).
        {true, "mil10", 42},
        {true, "", 42},
        {false, "abc", 42},
        {true, "1,5", 42},
    };
    for (const Case& C : Cases) {
        // 42 marks an untouched value: it is shown first, so a text that fails to convert must
        // bring it back.
        Coord V = 42;
        SetCoordEdit(Edit, V, C.Imperial);
        Type(Edit, C.Typed);
        GetCoordEdit(Edit, V, C.Imperial);
        EXPECT_EQ(C.Value, V) << C.Typed << (C.Imperial ? " imperial" : " metric");
    }
}

TEST_F(Fields, AFieldLeftAloneGivesBackWhatWasRead) {
    // 1 internal unit shows as 0mil; OK must not write 0.
    Coord V = 1;
    // One unit is 0.0001 mil, too small for the text, so reading the field back by its text would
    // turn 1 into 0. The field therefore has to notice that nobody typed in it.
    SetCoordEdit(Edit, V, true);
    EXPECT_EQ("0mil", Edit.Text());
    GetCoordEdit(Edit, V, true);
    EXPECT_EQ(1, V);
    // An angle shown with 3 decimals keeps its full value.
    double A = 45.00049;
    SetRealEdit(Edit, A);
    EXPECT_EQ("45.000", Edit.Text());
    GetRealEdit(Edit, A);
    EXPECT_DOUBLE_EQ(45.00049, A);
    // Typing the same length again reads it as typed.
    Coord W = 125001;
    SetCoordEdit(Edit, W, true);
    Type(Edit, "12.5");
    GetCoordEdit(Edit, W, true);
    // The odd unit of 125001 is given up here because the field was typed into, unlike the
    // untouched fields above.
    EXPECT_EQ(125000, W);
}

TEST_F(Fields, NumbersAndTexts) {
    EXPECT_EQ("45.000", RealEditText(45));
    // The text has three decimals and is padded on the left to six characters, which puts one
    // blank before 0.000. Longer numbers such as 1234.568 are not cut.
    EXPECT_EQ(" 0.000", RealEditText(0));
    EXPECT_EQ("270.000", RealEditText(270));
    EXPECT_EQ("1234.568", RealEditText(1234.5678));
    EXPECT_EQ("-1.500", RealEditText(-1.5));
    double A = 90;
    SetRealEdit(Edit, A);
    Type(Edit, "abc");
    GetRealEdit(Edit, A);
    EXPECT_EQ(90, A);
    // Leading blanks and an exponent are both accepted in real fields.
    Type(Edit, "  1e1");
    GetRealEdit(Edit, A);
    EXPECT_EQ(10, A);
    Integer I = 5;
    SetIntEdit(Edit, I);
    // Integers are stricter than lengths: fractions, the $ form of hexadecimal and numbers too
    // large for the type are all refused, and the overflow is not clamped. The old 5 survives each
    // of them.
    for (const char* Bad : {"x", "1.5", "$10", "99999999999", ""}) {
        Type(Edit, Bad);
        GetIntEdit(Edit, I);
        EXPECT_EQ(5, I) << Bad;
    }
    Type(Edit, "-12");
    GetIntEdit(Edit, I);
    EXPECT_EQ(-12, I);
    std::string T = "old";
    SetEditText(Edit, T);
    Type(Edit, std::string(300, 'x'));
    // The last argument caps the length, so 300 typed characters come back as the first 254.
    GetEditText(Edit, T, 254);
    EXPECT_EQ(254u, T.size());
}

TEST_F(Fields, LocationsAreRelativeToTheOrigin) {
    Board.X0 = 10000000;
    Coord X = 15000000;
    // The field shows the distance from the origin: 15000000 - 10000000 is 5000000 units, or
    // 500mil. Reading adds the origin again, so a typed 600 becomes 6000000 + 10000000.
    SetLocationEdit(Edit, X, Board.OriginX(), true);
    EXPECT_EQ("500mil", Edit.Text());
    Type(Edit, "600");
    GetLocationEdit(Edit, X, Board.OriginX(), true);
    EXPECT_EQ(16000000, X);
    Type(Edit, "500");
    GetLocationEdit(Edit, X, Board.OriginX(), true);
    EXPECT_EQ(15000000, X);
    // Lengths are held as double, and typed ones are not rounded to whole units: 1mm stays 10000 /
    // 0.0254, about 393700.79. The typed mm also wins over the imperial flag passed to the read.
    double L = 125000.4;
    SetLengthEdit(Edit, L, false);
    EXPECT_EQ("0.3175mm", Edit.Text());
    Type(Edit, "1mm");
    GetLengthEdit(Edit, L, true);
    EXPECT_DOUBLE_EQ(10000 / 0.0254, L);
}

TEST_F(Fields, LayerLists) {
    SetLayerCombo(Combo, 40, Board);
    // The stack, the enabled mechanical layer, then the other non-copper layers.
    ASSERT_EQ(4 + 1 + 10, Combo.Items().Count());
    EXPECT_EQ("L1", Combo.Items()[0]);
    EXPECT_EQ("L39", Combo.Items()[1]);
    EXPECT_EQ("L32", Combo.Items()[3]);
    EXPECT_EQ("L57", Combo.Items()[4]);
    EXPECT_EQ("L33", Combo.Items()[5]);
    EXPECT_EQ("L74", Combo.Items()[14]);
    EXPECT_EQ("L40", Combo.Text());
    Byte Layer = 40;
    Combo.SetScriptValue("L32");
    GetLayerCombo(Combo, Layer);
    EXPECT_EQ(32, Layer);

    // A layer the list does not hold (a disabled mechanical layer) shows the first item but
    // is kept unless the user picks another.
    Layer = 58;
    SetLayerCombo(Combo, Layer, Board);
    EXPECT_EQ("L1", Combo.Text());
    GetLayerCombo(Combo, Layer);
    EXPECT_EQ(58, Layer);

    // Stack lists select only for signal and plane layers.
    SetStackLayerCombo(Combo, 57, Board);
    EXPECT_EQ(4, Combo.Items().Count());
    // Layer 57 is neither signal nor plane, so nothing is selected, and the read that follows must
    // leave it alone.
    EXPECT_EQ(-1, Combo.ItemIndex());
    Layer = 57;
    GetLayerCombo(Combo, Layer);
    EXPECT_EQ(57, Layer);
    SetStackLayerCombo(Combo, 5, Board);
    // Layer 5 is a signal layer but not in this stack, so the first item is shown, where 57 gave
    // no selection at all.
    EXPECT_EQ(0, Combo.ItemIndex());

    // The polygon list has no planes.
    SetPrimitiveLayerCombo(Combo, 39, Board);
    EXPECT_EQ(-1, Combo.IndexOfValue(39));
    EXPECT_EQ(-1, Combo.ItemIndex());
    // The two planes 39 and 40 are gone from the fifteen items of the full layer list.
    EXPECT_EQ(13, Combo.Items().Count());

    // Layer 33 is not the bottom copper layer 32, but the two-sided list still shows it as the
    // bottom. Picking the top writes 1 over the 57 left in Layer.
    SetSideLayerCombo(Combo, 33);
    EXPECT_EQ("Bottom Layer", Combo.Text());
    Combo.SetScriptValue("Top Layer");
    GetSideLayerCombo(Combo, Layer);
    EXPECT_EQ(1, Layer);
}

TEST_F(Fields, NetLists) {
    THandle Net = 0;
    SetNetCombo(Combo, Net, Board);
    ASSERT_EQ(3, Combo.Items().Count());
    EXPECT_EQ("No Net", Combo.Items()[0]);
    // "No Net" stays first and the names after it are sorted, so GND comes before VCC although the
    // board lists it second.
    EXPECT_EQ("GND", Combo.Items()[1]);
    EXPECT_EQ("No Net", Combo.Text());
    Combo.SetScriptValue("VCC");
    GetNetCombo(Combo, Net, Board);
    EXPECT_EQ(11u, Net);
    // Shown as "No Net" (a primitive whose in-net bit is clear) and left alone: the net stays.
    Net = 12;
    // The list is told to show 0 while the variable holds 12. The read must go by whether the user
    // picked something, not by the text shown, or opening and confirming a dialog would clear the
    // net.
    SetNetCombo(Combo, 0, Board);
    GetNetCombo(Combo, Net, Board);
    EXPECT_EQ(12u, Net);
    SetNetCombo(Combo, Net, Board);
    EXPECT_EQ("GND", Combo.Text());
    Combo.SetScriptValue("No Net");
    GetNetCombo(Combo, Net, Board);
    // Here "No Net" was really picked, so the same text that left 12 alone above now does write 0.
    EXPECT_EQ(0u, Net);
    // A net of another board is not listed: nothing is selected, and it is kept.
    Net = 99;
    SetNetCombo(Combo, Net, Board);
    EXPECT_EQ(-1, Combo.ItemIndex());
    GetNetCombo(Combo, Net, Board);
    EXPECT_EQ(99u, Net);
}

TEST_F(Fields, ChoiceListsKeepCodesTheyCannotShow) {
    // Code 3 is shown as "Aligned" and must still be 3 after the read; only a pick replaces it.
    Byte Code = 3;
    SetTextModeCombo(Combo, Code);
    EXPECT_EQ("Aligned", Combo.Text());
    GetTextModeCombo(Combo, Code);
    EXPECT_EQ(3, Code);
    Combo.SetScriptValue("Manual");
    GetTextModeCombo(Combo, Code);
    EXPECT_EQ(9, Code);

    // One row tests a Set and Get pair twice: first the code is read back with nothing picked,
    // then after a pick.
    struct Case {
        void (*Set)(TTeThemeComboBox&, Byte);
        void (*Get)(const TTeThemeComboBox&, Byte&);
        Byte Code;
        const char* Shown;
        const char* Picked;
        Byte Read;
    };
    // Unit 9 is shown as "Inches" and stays 9 until "Centimeters" is picked, which reads as 3. The
    // rows share one combo box, so each Set has to replace the items and the remembered code of
    // the row before.
    const Case Cases[] = {
        {SetUnitCombo, GetUnitCombo, 9, "Inches", "Centimeters", 3},
        {SetUnitCombo, GetUnitCombo, 2, "Millimeters", "Automatic", 6},
        {SetAngleUnitCombo, GetAngleUnitCombo, 5, "Radians", "Degrees", 4},
        {SetCoordStyleCombo, GetCoordStyleCombo, 7, "None", "Brackets", 2},
        {SetShapeStyleCombo, GetShapeStyleCombo, 1, "Round", "Square", 2},
        {SetDimTextPositionCombo, GetDimTextPositionCombo, 12, "Automatic", "Aligned - Inside Left", 7},
        {SetInsideOutsideCombo, GetInsideOutsideCombo, 1, "Outside", "Inside", 0},
        {SetAutopositionCombo, GetAutopositionCombo, 5, "Center", "Right-Below", 9},
        {SetComponentKindCombo, GetComponentKindCombo, 2, "Graphical", "Standard", 0},
    };
    for (const Case& C : Cases) {
        Byte V = C.Code;
        C.Set(Combo, V);
        EXPECT_EQ(C.Shown, Combo.Text());
        C.Get(Combo, V);
        EXPECT_EQ(C.Code, V) << C.Shown;
        Combo.SetScriptValue(C.Picked);
        C.Get(Combo, V);
        EXPECT_EQ(C.Read, V) << C.Picked;
    }
    Integer Font = 2;
    SetFontCombo(Combo, Font);
    EXPECT_EQ("Sans Serif", Combo.Text());
    Combo.SetScriptValue("Serif");
    GetFontCombo(Combo, Font);
    EXPECT_EQ(3, Font);
}

TEST_F(Fields, FormatLists) {
    std::string Key = "10mil";
    // The items are examples made from the real value, 250000 units or 25 mil with two decimals,
    // while the key writes the same style with the number 10. So "10mil" selects "25.00mil", and
    // "None" stands for the empty key.
    SetValueFormatCombo(Combo, Key, 0, 2, true, 250000);
    ASSERT_EQ(4, Combo.Items().Count());
    EXPECT_EQ("None", Combo.Items()[0]);
    EXPECT_EQ("25.00", Combo.Items()[1]);
    EXPECT_EQ("25.00mil", Combo.Items()[2]);
    EXPECT_EQ("25.00 (mil)", Combo.Items()[3]);
    EXPECT_EQ(2, Combo.ItemIndex());
    Combo.SetScriptValue("None");
    GetValueFormatCombo(Combo, Key);
    EXPECT_EQ("", Key);

    Key = "10*10*";
    SetAngleFormatCombo(Combo, Key, 4, 2, 45.5);
    ASSERT_EQ(5, Combo.Items().Count());
    EXPECT_EQ(3, Combo.ItemIndex());
    // The unit turns to radians: the list shrinks to "None" and one example, and the second
    // item reads as "10".
    const auto Shown = Combo.Shown();
    // What was shown is taken before this call because the call refills the list. Index 3 no
    // longer exists among two items, so the selection ends on the single example and the key must
    // follow it to "10".
    SetAngleFormatCombo(Combo, "10*10*", 5, 2, 45.5);
    Combo.RestoreShown(Shown);
    ASSERT_EQ(2, Combo.Items().Count());
    EXPECT_EQ(1, Combo.ItemIndex());
    GetAngleFormatCombo(Combo, Key);
    EXPECT_EQ("10", Key);

    std::string Text = "free text";
    auto& Special = *new TTeThemeComboBox(&Form);
    SetSpecialStringCombo(Special, Text);
    EXPECT_EQ(21, Special.Items().Count());
    EXPECT_EQ("free text", Special.Text());
    GetComboText(Special, Text);
    EXPECT_EQ("free text", Text);
    Special.SetScriptValue(".Legend");
    GetComboText(Special, Text);
    EXPECT_EQ(".Legend", Text);
}

TEST(LayerNames, DefaultNamesAndBack) {
    const std::pair<Byte, const char*> Cases[] = {{0, "No Layer"},          {1, "Top Layer"},
                                                  {2, "Mid Layer 1"},       {31, "Mid Layer 30"},
                                                  {32, "Bottom Layer"},     {37, "Top Solder Mask"},
                                                  {39, "Internal Plane 1"}, {54, "Internal Plane 16"},
                                                  {56, "Keep Out Layer"},   {72, "Mechanical Layer 16"},
                                                  {74, "Multi Layer"},      {76, "BackGround"},
                                                  {82, "Via Hole Layer"}};
    for (const auto& [L, Name] : Cases) {
        EXPECT_EQ(Name, DefaultLayerName(L));
        // Zero is left out of the way back, since 0 is also the answer for a name that is not
        // known.
        if (L) {
            EXPECT_EQ(L, LayerFromDefaultName(Name));
        }
    }
    // Names are matched with their case, so the lower case spelling is unknown and gives 0.
    EXPECT_EQ(0, LayerFromDefaultName("top layer"));
    EXPECT_EQ("No Connxn", PlaneConnectName(0));
    EXPECT_EQ("Relief", PlaneConnectName(10));
    EXPECT_EQ("Direct", PlaneConnectName(5));
    EXPECT_EQ("Tagged", PlaneConnectName(12));
    // A code without a name gives an empty text.
    EXPECT_EQ("", PlaneConnectName(13));
}

TEST(DrawingOrder, BackgroundPositionsStay) {
    // Each position starts with its own number, so any entry that moves is easy to spot
    // afterwards.
    TDrawingOrder Order{};
    for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<Byte>(I);
    platform::TForm Form{nullptr};
    auto& List = *new platform::TListBox(&Form);
    SetDrawingLayerList(List, Order);
    ASSERT_EQ(82, List.Items().Count());
    EXPECT_EQ("Current Layer", List.Items()[0]);
    EXPECT_EQ("Visible Grids", List.Items()[78]);
    // Swapping two rows stands in for the user moving a layer in the list.
    List.Items().Exchange(0, 1);
    GetDrawingLayerList(List, Order);
    EXPECT_EQ(1, Order[0]);
    EXPECT_EQ(0, Order[1]);
    // Entry 76 is the background layer. Writing the list back may change only the two swapped
    // entries, so positions 76 and 79 must hold what they held before.
    EXPECT_EQ(76, Order[76]);
    EXPECT_EQ(79, Order[79]);
}

// A dialog that counts its steps.
class TCountingDialog : public TLibraryDialog {
public:
    // The form has a name and a caption that differ, and the test below presses buttons through
    // each of them in turn. The help button is named HelpBtn so that HelpButton can be checked;
    // FinishForm comes last, when all the buttons exist.
    TCountingDialog() : TLibraryDialog("CountingDialog", "Counting") {
        auto* Help = new TTeThemeButton(this);
        Help->SetName("HelpBtn");
        Help->SetParent(this);
        Help->SetCaption("&Help");
        AddOkCancel(*this);
        FinishForm();
    }
    int Sets = 0, Gets = 0;

protected:
    void SetState_AllControls() override { ++Sets; }
    void GetState_AllControls() override { ++Gets; }
};

TEST(DialogBase, OnlyOkReadsTheControlsBack) {
    auto& Script = platform::TModalScript::Instance();
    // Answers are queued before RunDialog, which would otherwise have no scripted button to press.
    Script.PressButton("CountingDialog", "Cancel");
    auto D = MakeDialog<TCountingDialog>();
    EXPECT_NE(nullptr, D->HelpButton());
    EXPECT_FALSE(D->RunDialog());
    EXPECT_EQ(1, D->Sets);
    // Cancel has filled the controls once but must not read them back.
    EXPECT_EQ(0, D->Gets);
    Script.PressButton("Counting", "OK");
    EXPECT_TRUE(D->RunDialog());
    // The counter runs over both modal runs, so 1 means that only the OK run read the controls.
    EXPECT_EQ(1, D->Gets);
    Script.Reset();
}

TEST(DialogBase, HelpRequestsCannotAddParameters) {
    EXPECT_EQ("FileName = a.hlp | Topic = T1 | Popup = TRUE", HelpRequestParameters("a.hlp", "T1", true));
    // The separator and the equals sign are stripped from the file name, so "a.hlp|x=" becomes
    // "a.hlpx" and cannot open a further name and value pair.
    EXPECT_EQ("FileName = a.hlpx | Topic = T | Popup = FALSE", HelpRequestParameters("a.hlp|x=", "T", false));
    // The whole request is cut to 255 characters, the most a short string can hold.
    EXPECT_EQ(255u, HelpRequestParameters(std::string(400, 'f'), "T", false).size());
}

TEST(ShortStrings, CrossWhole) {
    TShortString S{};
    ToShortString(&S, std::string(300, 'a'));
    // The length is capped at 255, so 300 characters lose their last 45.
    EXPECT_EQ(255, S.Length);
    EXPECT_EQ(std::string(255, 'a'), FromShortString(&S));
    // A smaller limit can be passed and cuts in the same way: "abcdef" with 4 keeps "abcd".
    ToShortString(&S, "abcdef", 4);
    EXPECT_EQ("abcd", FromShortString(&S));
    // A null pointer reads as an empty text.
    EXPECT_EQ("", FromShortString(nullptr));
}

}  // namespace
