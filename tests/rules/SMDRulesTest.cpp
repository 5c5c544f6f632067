// The surface-mount rules on small boards: the first corner of a track leaving a pad, the
// neck-down of tracks into a pad (a pad of no size included), and the track path from a pad of
// a plane net to its through-hole pads and vias.
#include "rules/SMDRules.h"

#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class SMDRulesTest : public RuleCheckTest {
protected:
    TPad* SmdPad(Coord X, Coord Y, Coord XSize, Coord YSize, TNet* N = nullptr, TLayer L = eTopLayer) {
        TPad* P = FreePad("1", X, Y, L, N);
        for (auto& S : P->StackXSize) S = XSize;
        for (auto& S : P->StackYSize) S = YSize;
        if (L != eMultiLayer) P->HoleSize = 0;
        return P;
    }
};

// A 20 mil pad at the origin, a track leaving it to the right and turning up 30 mil out: the
// corner lies 30 mil from the centre, 20 mil beyond the pad's edge.
TEST_F(SMDRulesTest, CornerNearerThanTheDistanceBeyondThePadEdgeIsReported) {
    TPad* Pad = SmdPad(0, 0, 20 * Mil, 20 * Mil);
    TTrack* Out = Track(0, 0, 30 * Mil, 0);
    TTrack* Up = Track(30 * Mil, 0, 30 * Mil, 50 * Mil);
    auto* Rule = this->Rule<TSMDToCornerConstraint>(23);
    struct TCase {
        Coord Distance;
        bool Reported;
    } Cases[] = {{0, false}, {20 * Mil, false}, {20 * Mil + 1, true}};
    for (const TCase& C : Cases) {
        Rule->Distance = C.Distance;
        const auto Found = Check(Pad, {23});
        ASSERT_EQ(Found.size(), C.Reported ? 1u : 0u) << C.Distance;
        if (C.Reported) {
            EXPECT_EQ(Found[0]->Primitive1, Pad);
        }
    }
    // The track that turns is judged through the pads around it: the violation is the pad's.
    const auto ByTrack = Check(Up, {23});
    ASSERT_EQ(ByTrack.size(), 1u);
    EXPECT_EQ(ByTrack[0]->Primitive1, Pad);
    EXPECT_EQ(ByTrack[0]->Primitive2, nullptr);

    // A teardrop into the pad is not one of its tracks.
    Out->SetTearDrop(true);
    EXPECT_TRUE(Check(Pad, {23}).empty());
    Out->SetTearDrop(false);
    // A track that carries straight on makes no corner.
    Up->Y2 = 0, Up->X2 = 60 * Mil;
    EXPECT_TRUE(Check(Pad, {23}).empty());
}

TEST_F(SMDRulesTest, NeckDownComparesTheWidthWithThePadsSmallerSize) {
    TPad* Pad = SmdPad(0, 0, 20 * Mil, 60 * Mil);
    TTrack* In = Track(0, 0, 100 * Mil, 0);
    Rule(47);  // 50 percent
    struct TCase {
        Coord Width;
        bool Reported;
    } Cases[] = {{12 * Mil, true}, {10 * Mil, false}};
    for (const TCase& C : Cases) {
        In->Width = C.Width;
        const auto Found = Check(Pad, {47});
        ASSERT_EQ(Found.size(), C.Reported ? 1u : 0u) << C.Width;
        if (C.Reported) {
            EXPECT_EQ(Found[0]->Primitive1, Pad);
            EXPECT_EQ(Found[0]->Primitive2, In);
            // The track finds the pad it enters.
            EXPECT_EQ(Check(In, {47}).size(), 1u);
        }
    }
    // The neck-down rule judges a teardrop like any track.
    In->Width = 12 * Mil;
    In->SetTearDrop(true);
    EXPECT_EQ(Check(Pad, {47}).size(), 1u);
}

// A pad without copper on the track's layer has no percentage: a track into it is above every
// limit, and nothing is divided by zero.
TEST_F(SMDRulesTest, NeckDownIntoAPadOfNoSizeIsAlwaysTooWide) {
    TPad* Pad = SmdPad(0, 0, 0, 0, nullptr, eMultiLayer);
    Track(0, 0, 100 * Mil, 0, nullptr, eBottomLayer);
    Rule<TSMDNeckDownConstraint>(47)->Percent = 1000;
    EXPECT_EQ(Check(Pad, {47}).size(), 1u);
    EXPECT_EQ(PercentOfSize(0, 0), 0.0);
}

TEST_F(SMDRulesTest, SMDToPlaneMeasuresTheTrackPathToEachThroughHoleObject) {
    TNet* Gnd = Net("GND");
    TNet* Sig = Net("SIG");
    TPad* Pad = SmdPad(0, 0, 20 * Mil, 20 * Mil, Gnd);
    Track(0, 0, 100 * Mil, 0, Gnd);
    TVia* Far = Via(100 * Mil, 0, Gnd);
    Via(900 * Mil, 900 * Mil, Gnd);  // no path: length 0, never reported
    TPad* OnSig = SmdPad(0, 500 * Mil, 20 * Mil, 20 * Mil, Sig);
    Track(0, 500 * Mil, 100 * Mil, 500 * Mil, Sig);
    Via(100 * Mil, 500 * Mil, Sig);
    auto* Rule = this->Rule<TSMDToPlaneConstraint>(46);

    // Not a plane net yet.
    EXPECT_TRUE(Check(Pad, {46}).empty());
    Board->SetPlaneNetName(eInternalPlane1, "gnd");  // the name is compared without case
    EXPECT_TRUE(IsPlaneNet(*Gnd));
    EXPECT_FALSE(IsPlaneNet(*Sig));
    struct TCase {
        Coord Distance;
        bool Reported;
    } Cases[] = {{0, true}, {100 * Mil - 1, true}, {100 * Mil, false}};
    for (const TCase& C : Cases) {
        Rule->Distance = C.Distance;
        const auto Found = Check(Pad, {46});
        ASSERT_EQ(Found.size(), C.Reported ? 1u : 0u) << C.Distance;
        if (C.Reported) {
            EXPECT_EQ(Found[0]->Primitive2, Far);
        }
    }
    Rule->Distance = 0;
    EXPECT_TRUE(Check(OnSig, {46}).empty());
    // A through-hole pad is never judged.
    Pad->Layer = eMultiLayer;
    EXPECT_TRUE(Check(Pad, {46}).empty());
}

}  // namespace
}  // namespace trazelle::test
