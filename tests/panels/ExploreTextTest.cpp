/*
 * Checks the list adapter for text objects, where a free text and a component's designator share
 * one adapter but allow different edits. The fixture keeps one component and its designator on a
 * loaded board. Edits arrive through editors or as raw values; those on the designator are then
 * checked on the owning component, which holds visibility and auto-position. The replace pattern
 * for several strings is followed step by step on three free texts.
 */
#include "panels/ExploreText.h"

#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "platform/core/Text.h"
#include "tests/panels/ExploreTestBoard.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class ExploreTextTest : public ExploreBoardTest {
protected:
    ExploreTextTest() {
        U1 = Component("U1", 2);
        Board->Loaded = true;  // designator and comment texts are known as such on a loaded board
        // Borrowed from the component, which owns it and which the board owns in turn.
        Designator = U1->Designator.get();
    }
    // The cast is not checked at run time: slot 5 of the table must hold the text adapter.
    static TExploreText& Texts() { return static_cast<TExploreText&>(*ExploreAdapterTable(5)); }
    // Goes through the editor as a user would. The text is set after SetupEditor because that call
    // fills the editor with the current value and would overwrite it.
    static void Type(TPrimitive& P, Integer Attribute, const std::string& Text, bool Multiple = false) {
        TExplorePickEditor E;
        Texts().SetupEditor(P, Attribute, Multiple, E);
        E.Text = Text;
        Texts().ApplyEditor(P, Attribute, Multiple, E);
    }
    TComp* U1 = nullptr;
    TText* Designator = nullptr;
};

TEST_F(ExploreTextTest, FreeTextsAndComponentTexts) {
    TText* Free = Text("R1");
    EXPECT_EQ(TextOf(*Free, ea::StringType), "Free");
    EXPECT_EQ(TextOf(*Designator, ea::StringType), "Designator");
    EXPECT_FALSE(Texts().CanEditAttribute(*Free, ea::Hide, false));
    EXPECT_FALSE(Texts().CanEditAttribute(*Free, ea::AutoPosition, false));
    EXPECT_FALSE(Texts().CanEditAttribute(*Free, ea::Net, false));
    EXPECT_TRUE(Texts().CanEditAttribute(*Designator, ea::Hide, false));
    EXPECT_EQ(TextOf(*Free, ea::AutoPosition), "");
    EXPECT_EQ(TextOf(*Designator, ea::AutoPosition), "Left-Above");
    TExploreImage Image;
    // The call succeeds even though a free text cannot be hidden; the greyed picture marks the
    // cell as not applicable.
    ASSERT_TRUE(Texts().GetAttributeImage(*Free, ea::Hide, Image));
    EXPECT_EQ(Image.ResourceName, "GREYEDBITMAP");

    TExplorePickEditor Strings;
    Texts().SetupEditor(*Free, ea::StringText, false, Strings);
    ASSERT_EQ(Strings.Count(), 21);
    EXPECT_TRUE(std::is_sorted(Strings.Items.begin(), Strings.Items.end(),
                               [](const auto& A, const auto& B) { return platform::CompareText(A.Text, B.Text) < 0; }));
    EXPECT_EQ(Strings.Text, "R1");
    // The same editor is used again, so a count of 0 also shows that the setup drops the 21
    // earlier entries.
    Texts().SetupEditor(*Designator, ea::StringText, false, Strings);
    EXPECT_EQ(Strings.Count(), 0);
    Type(*Free, ea::StringText, "Typed");
    EXPECT_EQ(Free->GetText(), "Typed");

    Free->Font = 0;  // as read from a file
    EXPECT_EQ(TextOf(*Free, ea::Font), "Default");
    TExplorePickEditor Fonts;
    Texts().SetupEditor(*Free, ea::Font, false, Fonts);
    // Font 0 shows as "Default" but matches no entry in the list, hence no selection.
    EXPECT_EQ(Fonts.ItemIndex, -1);
    // List positions start at 0 and font numbers at 1, so entry 2 stores font 3.
    Fonts.Select(2);
    Texts().ApplyEditor(*Free, ea::Font, false, Fonts);
    EXPECT_EQ(Free->Font, 3);
    EXPECT_EQ(TextOf(*Free, ea::Font), "Serif");
}

TEST_F(ExploreTextTest, SeveralStringsFollowTheReplacePattern) {
    TText* A = Text("R1");
    TText* B = Text("r2");
    TText* C = Text("AR3");
    auto All = [&](const std::string& Pattern) {
        for (TText* T : {A, B, C}) Type(*T, ea::StringText, Pattern, true);
    };
    // An empty pair of braces holds no replacement and leaves the strings as they are.
    All("{}");
    EXPECT_EQ(A->GetText(), "R1");
    // Matches by case and anywhere in the string: "R1" becomes "X1" and "AR3" becomes "AX3", while
    // "r2" stays.
    All("{R=X}");
    EXPECT_EQ(A->GetText(), "X1");
    EXPECT_EQ(B->GetText(), "r2");
    EXPECT_EQ(C->GetText(), "AX3");
    // Only B still holds an r by now, so it alone can change, from "r2" to "Y2".
    All("{!r=Y}");
    EXPECT_EQ(B->GetText(), "Y2");
    // Without braces the typed text replaces the whole string.
    All("NEW");
    EXPECT_EQ(C->GetText(), "NEW");
}

TEST_F(ExploreTextTest, DesignatorEditsRunAsComponentChanges) {
    EXPECT_TRUE(U1->NameOn);
    // Hide is the inverse of the component's NameOn: 1 turns it off, and the unchecked editor
    // below turns it on again.
    Texts().SetIntValue(*Designator, ea::Hide, 1);
    EXPECT_FALSE(U1->NameOn);
    TExploreCheckEditor Check;
    Check.Checked = false;
    Texts().ApplyEditor(*Designator, ea::Hide, false, Check);
    EXPECT_TRUE(U1->NameOn);

    // Half a mil: the auto-position stays and places the text again.
    Designator->BeginModify();
    const Coord X0 = Designator->X;
    Texts().SetIntValue(*Designator, ea::X1, X0 + 5000);
    EXPECT_EQ(U1->NameAutoPosition, tapLeftAbove);
    EXPECT_EQ(Designator->X, X0);
    // Two mils: the designator becomes manually placed, the comment keeps its own.
    Designator->BeginModify();
    // Two mils is past the tolerance that absorbed the half mil, so the new place is kept instead
    // of being recalculated.
    Texts().SetIntValue(*Designator, ea::X1, X0 + 20000);
    EXPECT_EQ(U1->NameAutoPosition, tapManual);
    EXPECT_EQ(U1->CommentAutoPosition, tapLeftBelow);
    EXPECT_EQ(Designator->X, X0 + 20000);

    TExplorePickEditor Positions;
    Texts().SetupEditor(*Designator, ea::AutoPosition, false, Positions);
    ASSERT_EQ(Positions.Count(), 10);
    EXPECT_EQ(Positions.Items[5].Text, "Center");
    // The designator is manually placed at this point, so entry 0 stands for manual; entry 4 below
    // is "Center-Above".
    EXPECT_EQ(Positions.ItemIndex, 0);
    Positions.Select(4);
    Texts().ApplyEditor(*Designator, ea::AutoPosition, false, Positions);
    EXPECT_EQ(U1->NameAutoPosition, tapCenterAbove);
    EXPECT_EQ(TextOf(*Designator, ea::AutoPosition), "Center-Above");

    // Selecting the value of the Component cell selects the owning component on the board, not the
    // text.
    Texts().SelectObjectValue(*Designator, ea::Component);
    EXPECT_EQ(Board->Selection->Items(0), U1);
}

}  // namespace
}  // namespace trazelle::test
