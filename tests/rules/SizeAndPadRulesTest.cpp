// The width and hole-size rules and the pad and via rules (annular ring, vias under SMD pads,
// via count, layer pairs): fixtures with a fault and a near miss, and the texts of the rule
// kinds of the placement, room, size and pad groups on a metric board.
#include "model/board/LayerStack.h"
#include "rules/ComponentClearanceRules.h"
#include "rules/RuleKinds.h"
#include "services/rules/RuleChoice.h"
#include "tests/rules/RuleCheckBoard.h"
#include "tests/rules/RuleKindCases.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

// Fixture for rules that judge one object at a time. Its helpers place pads and vias on the line Y
// = 0, at X = 0 unless told otherwise, so a test whose rule looks at neighbouring objects has to
// spread them out by X.
class SizeAndPadRulesTest : public RuleCheckTest {
protected:
    // The detail texts of one object's violations of one kind.
    std::vector<std::string> Details(TPrimitive* P, Integer Kind) {
        // Asks for a single rule kind, so objects left on the board by earlier cases can overlap
        // without adding violations of other kinds to the result.
        std::vector<std::string> Texts;
        for (TViolation* V : Check(P, {Kind})) {
            // EXPECT is used because the ASSERT macros need a function that returns void. These
            // kinds name the judged object first and leave the second place empty.
            EXPECT_EQ(V->Primitive1, P);
            EXPECT_EQ(V->Primitive2, nullptr);
            // The marker keeps a violation with no detail text apart from one whose text is empty.
            Texts.push_back(V->GetDetailTextPtr() ? *V->GetDetailTextPtr() : std::string("<none>"));
        }
        return Texts;
    }
    // Sets only the top sizes, which is enough for a simple pad. A test that wants other sizes on
    // the inner layers changes the stack mode afterwards.
    TPad* Pad(Coord XSize, Coord YSize, Coord Hole, TLayer L = eMultiLayer, Coord X = 0) {
        TPad* P = FreePad("P", X, 0, L);
        P->SetTopXSize(XSize), P->SetTopYSize(YSize);
        P->HoleSize = Hole;
        return P;
    }
    TVia* SizedVia(Coord Diameter, Coord Hole, Coord X = 0, TNet* N = nullptr) {
        TVia* V = Via(X, 0, N);
        V->Diameter = Diameter, V->HoleSize = Hole;
        return V;
    }
    using TTexts = std::vector<std::string>;
};

TEST_F(SizeAndPadRulesTest, WidthRuleKeepsTracksArcsAndViasWithinTheLimits) {
    auto* R = Rule<TMaxMinWidthConstraint>(2);
    R->MinLimit = 8 * Mil, R->MaxLimit = 12 * Mil;
    // Each call adds a fresh track, so no width or layer carries over from the case before.
    const auto TrackOf = [&](Coord Width, TLayer L = eTopLayer) {
        TTrack* T = Track(0, 0, 100 * Mil, 0, nullptr, L);
        T->Width = Width;
        return T;
    };
    // With limits of 8 and 12 mil, 7 is too narrow and 13 too wide. The text gives the measured
    // width, not the limit it broke.
    EXPECT_EQ(Details(TrackOf(7 * Mil), 2), TTexts{"Actual Width = 7mil"});
    EXPECT_TRUE(Details(TrackOf(8 * Mil), 2).empty());  // both limits allowed
    EXPECT_TRUE(Details(TrackOf(12 * Mil), 2).empty());
    EXPECT_EQ(Details(TrackOf(13 * Mil, eBottomLayer), 2), TTexts{"Actual Width = 13mil"});
    EXPECT_TRUE(Details(TrackOf(30 * Mil, eTopOverlay), 2).empty());  // not a signal layer
    auto* A = Add(new TArc);
    A->Layer = eTopLayer, A->Width = 20 * Mil;
    EXPECT_EQ(Details(A, 2), TTexts{"Actual Width = 20mil"});
    EXPECT_TRUE(Details(SizedVia(50 * Mil, 28 * Mil), 2).empty());  // a via on MultiLayer is never judged
    // The pad lies on a signal layer and is far wider than 12 mil, so it is the kind of object
    // that exempts it, not the layer.
    EXPECT_TRUE(Details(Pad(60 * Mil, 60 * Mil, 30 * Mil, eTopLayer), 2).empty());
    // New tracks take the preferred width of their width rule.
    R->PreferedWidth = 9 * Mil;
    // The track is 1 unit wide, so an answer of 9 mil can only come from the rule.
    EXPECT_EQ(RuleChoiceServices().PreferredWidth(*TrackOf(1)), 9 * Mil);
}

TEST_F(SizeAndPadRulesTest, HoleSizeRuleAsLengthsAndAsPercentages) {
    // No limits are set here, so the length cases rest on the rule's defaults: 100 mil still
    // passes, 120 mil is too large and half a mil too small.
    auto* R = Rule<TMaxMinHoleSizeConstraint>(42);
    EXPECT_EQ(Details(Pad(150 * Mil, 150 * Mil, 120 * Mil), 42), TTexts{"Actual Hole Size = 120mil"});
    EXPECT_TRUE(Details(Pad(150 * Mil, 150 * Mil, 100 * Mil), 42).empty());
    // The hole is given in raw units: 10000 make one mil, so 5000 is 0.5 mil.
    EXPECT_EQ(Details(SizedVia(20 * Mil, 5000), 42), TTexts{"Actual Hole Size = 0.5mil"});
    EXPECT_TRUE(Details(Pad(60 * Mil, 60 * Mil, 200 * Mil, eTopLayer), 42).empty());  // not on MultiLayer

    R->AbsoluteValues = 0;  // 20% to 80% of the smaller size
    EXPECT_TRUE(Details(Pad(60 * Mil, 80 * Mil, 30 * Mil), 42).empty());  // 50%
    // 50 / 60 is 83.33%, above 80%. Measured against the larger size it would be 62.5% and pass,
    // so this case pins down which size is used.
    EXPECT_EQ(Details(Pad(60 * Mil, 80 * Mil, 50 * Mil), 42), TTexts{"Actual Hole Size = 83.33%"});
    EXPECT_EQ(Details(SizedVia(50 * Mil, 5 * Mil), 42), TTexts{"Actual Hole Size = 10%"});
    // Of no size there is no share: a hole in it is too large (shown as its length), no hole 0%.
    EXPECT_EQ(Details(Pad(0, 0, 30 * Mil), 42), TTexts{"Actual Hole Size = 30mil"});
    // Without a special case this would be 0 / 0. It counts as 0%, which is below the 20% minimum
    // and so still reported.
    EXPECT_EQ(Details(SizedVia(0, 0), 42), TTexts{"Actual Hole Size = 0%"});
}

TEST_F(SizeAndPadRulesTest, AnnularRingOfPadsByLayerAndOfVias) {
    Rule<TMinimumAnnularRing>(19);  // 10 mil
    EXPECT_TRUE(Details(Pad(60 * Mil, 60 * Mil, 30 * Mil), 19).empty());  // 15 mil everywhere
    // The ring is half the difference of size and hole: (60 - 44) / 2 = 8 mil, under the 10 mil
    // minimum.
    EXPECT_EQ(Details(Pad(60 * Mil, 60 * Mil, 44 * Mil), 19), TTexts{"(Annular Ring=8mil)"});
    TPad* Inner = Pad(60 * Mil, 60 * Mil, 30 * Mil);
    // The inner layers get sizes of their own. Only their Y size shrinks, so the ring there is (40
    // - 30) / 2 = 5 mil, and the narrowest ring is the one reported.
    Inner->SetPadStackMode(PadStackTopMidBottom);
    Inner->SetMidYSize(40 * Mil);  // top and bottom pass, the inner layers do not
    EXPECT_EQ(Details(Inner, 19), TTexts{"(Annular Ring=5mil)"});
    EXPECT_TRUE(Details(Pad(60 * Mil, 60 * Mil, 0, eTopLayer), 19).empty());  // no hole, no ring
    EXPECT_EQ(Details(SizedVia(28 * Mil, 12 * Mil), 19), TTexts{"(Annular Ring=8mil)"});
    // (32 - 12) / 2 is exactly 10 mil, and a ring equal to the minimum passes.
    EXPECT_TRUE(Details(SizedVia(32 * Mil, 12 * Mil), 19).empty());
}

TEST_F(SizeAndPadRulesTest, ViasUnderSMDPadsAndViaCountOfNets) {
    auto* Under = Rule<TViasUnderSMDConstraint>(17);
    // The three pads stand 500 mil apart so that each meets only its own neighbour: a via, a
    // track, and a via under a through-hole pad.
    TPad* WithVia = Pad(60 * Mil, 60 * Mil, 0, eTopLayer);
    SizedVia(30 * Mil, 12 * Mil);
    TPad* WithTrack = Pad(60 * Mil, 60 * Mil, 0, eTopLayer, 500 * Mil);
    Track(500 * Mil, 0, 600 * Mil, 0);
    TPad* Through = Pad(60 * Mil, 60 * Mil, 30 * Mil, eMultiLayer, 1000 * Mil);
    SizedVia(30 * Mil, 12 * Mil, 1000 * Mil);
    EXPECT_EQ(Check(WithVia, {17}).size(), 1u);
    EXPECT_TRUE(Check(WithTrack, {17}).empty());
    EXPECT_TRUE(Check(Through, {17}).empty());
    Under->Allowed = 1;
    EXPECT_TRUE(Check(WithVia, {17}).empty());

    TNet* Sig = Net("SIG");
    // These vias start at 2000 mil, clear of the pads above. Three vias pass a limit of 3 and
    // break a limit of 2.
    for (Integer I = 0; I < 3; ++I) SizedVia(30 * Mil, 12 * Mil, (2000 + 100 * I) * Mil, Sig);
    auto* Count = Rule<TMaximumViaCountRule>(18);
    Count->Limit = 3;
    EXPECT_TRUE(Details(Sig, 18).empty());
    Count->Limit = 2;
    EXPECT_EQ(Details(Sig, 18), TTexts{"(Via Count=3)"});
}

TEST_F(SizeAndPadRulesTest, LayerPairsFollowTheBoardsDrillPairs) {
    auto* R = Rule<TLayerPairsRule>(48);
    TPad* Through = Pad(60 * Mil, 60 * Mil, 30 * Mil);
    TVia* Whole = SizedVia(30 * Mil, 12 * Mil, 200 * Mil);
    TVia* Blind = SizedVia(30 * Mil, 12 * Mil, 400 * Mil);
    // Moving one end to an inner layer gives a span that the board's only pair does not match.
    Blind->SetViaLayer(eMidLayer1);
    EXPECT_TRUE(Check(Through, {48}).empty());  // the board's pair spans the whole stack
    EXPECT_TRUE(Check(Whole, {48}).empty());
    EXPECT_EQ(Check(Blind, {48}).size(), 1u);
    EXPECT_TRUE(Check(Pad(60 * Mil, 60 * Mil, 0, eTopLayer), {48}).empty());  // not on MultiLayer
    // With no pairs left, even objects through the whole stack match nothing and are reported.
    Board->DrillPairs->Clear();
    EXPECT_EQ(Check(Through, {48}).size(), 1u);
    EXPECT_EQ(Check(Whole, {48}).size(), 1u);
    // Turning enforcement off silences the rule although the list of pairs is still empty.
    R->Enforce = 0;
    EXPECT_TRUE(Check(Through, {48}).empty());
}

// Description, attributes and value columns 1 to 3 of each kind on a metric board whose origin
// is at (500 mil, 500 mil).
TEST_F(SizeAndPadRulesTest, TextsOfEachKindInTheBoardsUnit) {
    Board->DisplayUnit = 0;
    // The origin matters only to the room row, the one kind here that shows positions.
    Board->OriginX = Board->OriginY = 500 * Mil;
    struct TRow {
        Integer Kind;
        std::function<void(TRule&)> Change;
        const char* Description;
        const char* Attributes;
        std::array<const char*, 3> Columns;
    };
    // Each row changes only what it needs, so the other values shown are the rule's defaults, such
    // as 10 mil as 0.254mm. The second row of kind 24 sets a mode without a name, which must give
    // an empty text.
    const TRow Rows[] = {
        {2,
         On<TMaxMinWidthConstraint>([](auto& R) { R.MinLimit = 5 * Mil, R.MaxLimit = 15 * Mil; }),
         "Width Constraint (Min=0.127mm) (Max=0.381mm) (Prefered=0.254mm) (All)",
         "Pref Width = 0.254mm    Min Width = 0.127mm    Max Width = 0.381mm",
         {"0.127mm", "0.381mm", "0.254mm"}},
        {42,
         On<TMaxMinHoleSizeConstraint>([](auto& R) { R.AbsoluteValues = 0, R.MinPercent = 12.5; }),
         "Hole Size Constraint (Min=12.5%) (Max=80%) (All)",
         "Min = 12.5%    Max = 80%",
         {"12.5%", "80%", ""}},
        {19,
         On<TMinimumAnnularRing>([](auto&) {}),
         "Minimum Annular Ring (Minimum=0.254mm) (All)",
         "Min = 0.254mm",
         {"0.254mm", "", ""}},
        {17,
         On<TViasUnderSMDConstraint>([](auto& R) { R.Allowed = 1; }),
         "Vias Under SMD Constraint (Allowed=Allowed) (All)",
         "Vias Under SMD Pads - Allowed",
         {"Allowed", "", ""}},
        {18,
         On<TMaximumViaCountRule>([](auto& R) { R.Limit = 7; }),
         "Maximum Via Count Constraint (Limit=7) (All)",
         "Max Count = 7",
         {"7", "", ""}},
        {48,
         On<TLayerPairsRule>([](auto& R) { R.Enforce = 0; }),
         "Pads and Vias to follow the Drill pairs settings",
         "Layer Pairs - Don't Enforce",
         {"No", "No", ""}},
        {24,
         On<TComponentClearanceConstraint>([](auto& R) { R.CollisionCheckMode = ccFull; }),
         "Component Clearance Constraint (Gap=0.254mm) (All),(All)",
         "Clearance = 0.254mm    Checking Mode - Full",
         {"", "0.254mm", "Full"}},
        {24,
         On<TComponentClearanceConstraint>([](auto& R) { R.CollisionCheckMode = 3; }),
         "Component Clearance Constraint (Gap=0.254mm) (All),(All)",
         "Clearance = 0.254mm    ",
         {"", "0.254mm", ""}},
        {22,
         On<TConfinementConstraint>([](auto& R) {
             R.SetName("Power");
             // The description shows absolute corners, 1000 mil as 25.4mm. The attributes and the
             // column subtract the origin: 1000 - 500 = 500 mil, or 12.7mm, and 2000 - 500 = 1500
             // mil, or 38.1mm.
             R.SetRectangle(1000 * Mil, 1000 * Mil, 2000 * Mil, 2000 * Mil);
             R.ConfinementStyle = cfKeepOutside;
         }),
         "Room Power (Bounding Region = (25.4mm, 25.4mm, 50.8mm, 50.8mm) (False)",
         "Region (BR) = (12.7mm, 12.7mm), (38.1mm, 38.1mm)    Style - Keep Outside",
         {"Bounding Rect: (12.7mm, 12.7mm), (38.1mm, 38.1mm)", "Keep Outside", ""}},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Kind);
        // A new rule for each row keeps the two rows of kind 24 from sharing settings.
        TRule* R = Rule(Row.Kind, "All", "All");
        if (Row.Kind == 22) R->SetScope1Expression("False");
        Row.Change(*R);
        std::string D;
        R->GetDescription(D);
        EXPECT_EQ(D, Row.Description);
        EXPECT_EQ(R->GetAttributesText(), Row.Attributes);
        // Columns count from 1 and the array from 0, hence the shift.
        for (Integer C = 1; C <= 3; ++C) EXPECT_EQ(R->GetValueColumnText(C), Row.Columns[std::size_t(C - 1)]) << C;
    }
}

}  // namespace
}  // namespace trazelle::test
