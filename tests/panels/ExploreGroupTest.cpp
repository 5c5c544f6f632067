/*
 * Checks the replace patterns used for naming several objects at once, then edits components and
 * nets through their adapters. Component edits are followed down to the pads and texts that belong
 * to the component, since moving, turning or flipping it has to carry them along or deliberately
 * leave them alone. Net edits cover refused names, colours with their swatch image, and the modal
 * dialog, which is answered from a script.
 */
#include "panels/ExploreGroup.h"

#include "model/board/Selection.h"
#include "platform/gui/Modal.h"
#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

TEST(ReplacePatternTest, GroupsReplaceEveryOccurrence) {
    // A group {old=new} replaces text, and groups run from left to right on the result so far: U12
    // becomes IC12 and then IC72. A leading ! ignores case, and blanks around the parts are
    // dropped. A group with nothing before the = changes nothing. A pattern without a complete
    // group, such as IC5 or {U=X, becomes the new text itself, yet }U=X{ keeps the old one.
    const struct {
        const char* Old;
        const char* Pattern;
        const char* New;
    } Cases[] = {
        {"U1", "{U=IC}", "IC1"},
        {"R1R", "{!r=X}", "X1X"},
        {"R1R", "{r=X}", "R1R"},
        {"AA", "{A=AA}", "AAAA"},  // the search goes on after each insertion
        {"U12", "{U=IC}{1=7}", "IC72"},
        {"U1", " { U = IC } ", "IC1"},
        {"U1", "{}", "U1"},
        {"U1", "{U=}", "1"},
        {"U1", "{=X}", "U1"},
        {"U1", "}U=X{", "U1"},
        {"U1", "IC5", "IC5"},
        {"U1", "{U=X", "{U=X"},
    };
    for (const auto& C : Cases) {
        std::string New;
        ApplyReplacePattern(C.Old, C.Pattern, New);
        EXPECT_EQ(New, C.New) << C.Old << " with " << C.Pattern;
    }
}

class ExploreGroupTest : public ExploreBoardTest {
protected:
    // The cast is unchecked, so entry 9 must hold a TExploreComp and the table must be filled
    // before this is called; an unfilled entry is null.
    static TExploreComp& Comps() { return static_cast<TExploreComp&>(*ExploreAdapterTable(9)); }
    static TExploreNet& Nets() { return static_cast<TExploreNet&>(*ExploreAdapterTable(8)); }
    // Runs a full editor round: the setup fills in the present text, which is then overwritten.
    // Multiple goes to both calls because it changes how the text is understood.
    static void Type(TExplorePrimitive& A, TPrimitive& P, Integer Attribute, const std::string& Text,
                     bool Multiple = false) {
        TExploreTextEditor E;
        A.SetupEditor(P, Attribute, Multiple, E);
        E.Text = Text;
        A.ApplyEditor(P, Attribute, Multiple, E);
    }
};

TEST_F(ExploreGroupTest, ComponentSideLocationAndRotation) {
    TComp* U1 = Component("U1", 2);
    TPad* Pin = U1->FindPadByName("2");
    TExplorePickEditor Side;
    Comps().SetupEditor(*U1, ea::Layer, false, Side);
    ASSERT_EQ(Side.Count(), 2);
    EXPECT_EQ(Side.Items[0].Text, "Top Layer");
    EXPECT_EQ(Side.Items[1].Text, "Bottom Layer");
    EXPECT_EQ(Side.ItemIndex, 0);
    Side.Select(1);
    Comps().ApplyEditor(*U1, ea::Layer, false, Side);
    EXPECT_EQ(U1->Layer, eBottomLayer);
    EXPECT_EQ(Pin->Layer, eBottomLayer);
    // Side still has Bottom Layer chosen, so this asks for the side the component is already on; a
    // blind flip would send it back to the top.
    Comps().ApplyEditor(*U1, ea::Layer, false, Side);  // the present side: nothing
    EXPECT_EQ(U1->Layer, eBottomLayer);
    Comps().SetIntValue(*U1, ea::Layer, eMidLayer1);  // any other layer flips
    EXPECT_EQ(U1->Layer, eTopLayer);
    EXPECT_EQ(Pin->Layer, eTopLayer);

    Origin(100, 0);
    const Coord PinX = Pin->X - U1->X;
    // A typed 0 means the origin, which lies at 100 mil on the board. The pin offset taken before
    // the move shows that the pad moved by the same distance.
    Type(Comps(), *U1, ea::X1, "0");
    EXPECT_EQ(U1->X, 100 * Mil);
    EXPECT_EQ(Pin->X - U1->X, PinX);  // the children come along
    Type(Comps(), *U1, ea::X1, "abc");
    EXPECT_EQ(U1->X, 100 * Mil);
    EXPECT_EQ(TextOf(*U1, ea::X1), "0mil");

    U1->Designator->Rotation = 0;
    const double DesignatorRotation = U1->Designator->Rotation;
    const Coord PinY = Pin->Y;
    Type(Comps(), *U1, ea::Rotation, "90");
    EXPECT_EQ(U1->Rotation, 90);
    EXPECT_NE(Pin->Y, PinY);
    EXPECT_EQ(U1->Designator->Rotation, DesignatorRotation);  // auto-positioned: kept
    EXPECT_EQ(U1->NameAutoPosition, tapLeftAbove);
    const Coord Turned = Pin->Y;
    // The angle is absolute: typing 90 again at 90 degrees turns nothing, so the pin stays where
    // the first turn put it.
    Type(Comps(), *U1, ea::Rotation, "90");
    EXPECT_EQ(Pin->Y, Turned);
    EXPECT_EQ(TextOf(*U1, ea::Rotation), "90.000");
}

TEST_F(ExploreGroupTest, ComponentTextsTypeFootprintAndOffset) {
    TComp* R1 = Component("R1", 1);
    TComp* R2 = Component("R2", 1);
    // With Multiple set, the name is a pattern applied to each component's own text: R1 gives RN1
    // and R2 gives RN2.
    for (TComp* C : {R1, R2}) Type(Comps(), *C, ea::Name, "{R=RN}", true);
    EXPECT_EQ(TextOf(*R1, ea::Name), "RN1");
    EXPECT_EQ(TextOf(*R2, ea::Name), "RN2");
    Type(Comps(), *R1, ea::Name, "{R=RN}");  // one component: taken literally
    EXPECT_EQ(TextOf(*R1, ea::Name), "{R=RN}");
    TExploreTextEditor Several;
    Comps().SetupEditor(*R2, ea::Comment, true, Several);
    // For several objects the editor starts with {}, the pattern that keeps the old text in the
    // table above, and not with the comment of one of them.
    EXPECT_EQ(Several.Text, "{}");

    Type(Comps(), *R1, ea::ChannelOffset, "12");
    EXPECT_EQ(R1->ChannelOffset, 12);
    Type(Comps(), *R1, ea::ChannelOffset, "abc");
    EXPECT_EQ(R1->ChannelOffset, 12);
    Type(Comps(), *R1, ea::Footprint, "SO8");
    EXPECT_EQ(TextOf(*R1, ea::Footprint), "SO8");
    EXPECT_EQ(TextOf(*R1, ea::Net), "-");

    TExplorePickEditor Kinds;
    Comps().SetupEditor(*R1, ea::ComponentType, false, Kinds);
    ASSERT_EQ(Kinds.Count(), 3);
    EXPECT_EQ(Kinds.Items[2].Text, "Graphical");
    Kinds.Select(1);
    Comps().ApplyEditor(*R1, ea::ComponentType, false, Kinds);
    EXPECT_EQ(TextOf(*R1, ea::ComponentType), "Mechanical");

    Comps().SetIntValue(*R1, ea::ShowComment, 1);
    EXPECT_EQ(TextOf(*R1, ea::ShowComment), "True");
    EXPECT_TRUE(Comps().HasObjectValue(*R1, ea::Name));
    // The object behind the name is the designator text, so that text is selected and not the
    // component.
    Comps().SelectObjectValue(*R1, ea::Name);
    ASSERT_EQ(Board->Selection->Count(), 1);
    EXPECT_EQ(Board->Selection->Items(0), R1->Designator.get());
    // Typed text values go straight to the texts.
    AdapterOf(*R2).CopyAttribute(*R2, *R1, ea::Name);
    // The source comes first and the target second: R1 takes over RN2 from R2, and the duplicate
    // designator is accepted.
    EXPECT_EQ(TextOf(*R1, ea::Name), "RN2");
}

TEST_F(ExploreGroupTest, NetNamesColoursAndConnections) {
    TNet* Gnd = Net("GND");
    Net("VCC");
    TExploreTextEditor E;
    // Net names are compared without regard to case, so vcc collides with the existing VCC and GND
    // keeps its name.
    for (const char* Refused : {"vcc", "", "VCC"}) {
        E.Text = Refused;
        Nets().ApplyEditor(*Gnd, ea::Name, false, E);
        EXPECT_EQ(Gnd->GetName(), "GND") << Refused;
    }
    Nets().SetTextValue(*Gnd, ea::Name, "AGND");
    EXPECT_EQ(Gnd->GetName(), "AGND");
    // Name and Nodes are closed when several nets are edited together, while Hide stays open.
    EXPECT_FALSE(Nets().CanEditAttribute(*Gnd, ea::Name, true));
    EXPECT_FALSE(Nets().CanEditAttribute(*Gnd, ea::Nodes, true));
    EXPECT_TRUE(Nets().CanEditAttribute(*Gnd, ea::Name, false));
    EXPECT_TRUE(Nets().CanEditAttribute(*Gnd, ea::Hide, true));

    // The low byte is red, so 0x0000FF has the name Red; a colour without a name is shown as $ and
    // eight hex digits.
    Gnd->Color = 0x0000FF;
    EXPECT_EQ(TextOf(*Gnd, ea::Color), "Red");
    Gnd->Color = 0x00123456;
    EXPECT_EQ(TextOf(*Gnd, ea::Color), "$00123456");
    EXPECT_EQ(TextOf(*Gnd, ea::Hide), "False");
    // Hide is stored inverted: setting 1 clears ConnectionsVisible.
    Nets().SetIntValue(*Gnd, ea::Hide, 1);
    EXPECT_EQ(Gnd->ConnectionsVisible, 0);
    EXPECT_EQ(TextOf(*Gnd, ea::Nodes), "Nodes");
    EXPECT_EQ(TextOf(*Gnd, ea::Layer), "-");

    TExploreImage Swatch;
    Swatch.Size = 18;
    Gnd->Color = 0x00F0F0F0;  // light: a black outline
    ASSERT_TRUE(Nets().GetAttributeImage(*Gnd, ea::Color, Swatch));
    EXPECT_EQ(Swatch.Width, 16);
    EXPECT_EQ(Swatch.Height, 11);
    // Pixels holds palette indexes row by row, 16 to a row. Pixel 17 (row 1, column 1) lies on the
    // outline, and pixel 85 (row 5, column 5) in the fill.
    EXPECT_EQ(Swatch.Palette[Swatch.Pixels[std::size_t(1 * 16 + 1)]], 0x000000u);
    EXPECT_EQ(Swatch.Palette[Swatch.Pixels[std::size_t(5 * 16 + 5)]], 0xF0F0F0u);

    // The Nodes cell edits the net in the net dialog: OK writes the name back, Cancel nothing.
    platform::TModalScript::Instance().Answer(
        {.Form = "EditNet", .Values = {{"Edit_NetName", "GND2"}}, .Button = "Button_OK"});
    // The scripted answer must be in place before this call, which opens the dialog and returns
    // true for OK and false for Cancel.
    EXPECT_TRUE(Nets().EditAttributeWithDialog(*Gnd, ea::Nodes));
    EXPECT_EQ(Gnd->GetName(), "GND2");
    platform::TModalScript::Instance().Answer(
        {.Form = "EditNet", .Values = {{"Edit_NetName", "GND3"}}, .Button = "Button_Cancel"});
    EXPECT_FALSE(Nets().EditAttributeWithDialog(*Gnd, ea::Nodes));
    EXPECT_EQ(Gnd->GetName(), "GND2");

    TNet Loose;  // no board: no dialog, no rename
    EXPECT_FALSE(Nets().EditAttributeWithDialog(Loose, ea::Nodes));
    Nets().SetTextValue(Loose, ea::Name, "X");
    EXPECT_EQ(Loose.GetName(), "");
}

}  // namespace
}  // namespace trazelle::test
