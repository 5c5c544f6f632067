#include "tools/nets/SMDToPlane.h"

#include "NetBoard.h"

#include <cstdint>

namespace trazelle {
namespace {

using test::Mil;

class SMDToPlaneTest : public test::NetBoard {};

TEST_F(SMDToPlaneTest, TrackLengthOnTheRoutesFromAViaToThePad) {
    TNet* N = AddNet("GND");
    TPad* Target = Pad(N, 0, 0, "1");
    TVia* OneTrack = Via(N, 100 * Mil, 0);
    Track(N, 0, 0, 100 * Mil, 0);
    // A loop: two tracks side by side from the pad to another via.
    TVia* Loop = Via(N, 0, 300 * Mil);
    Track(N, 0, 0, 0, 300 * Mil);
    Track(N, 20 * Mil, 0, 20 * Mil, 300 * Mil);
    TVia* Under = Via(N, 0, 0);
    TVia* Apart = Via(N, 900 * Mil, 900 * Mil);
    // A route that passes another pad.
    Pad(N, -300 * Mil, 0, "2");
    Track(N, 0, 0, -300 * Mil, 0);
    TVia* Beyond = Via(N, -500 * Mil, 0);
    Track(N, -300 * Mil, 0, -500 * Mil, 0);
    const std::size_t ChildrenBefore = N->ChildCount();

    TSMDToPlaneAnalyzer A(Target);
    A.Analyze();
    EXPECT_EQ(A.PathTrackLength(OneTrack), 1000000);
    EXPECT_EQ(A.PathTrackLength(Loop), 2 * 3000000 + 0) << "every route is collected";
    EXPECT_EQ(A.PathTrackLength(Under), 0);
    EXPECT_EQ(A.PathTrackLength(Apart), 0);
    EXPECT_EQ(A.PathTrackLength(Beyond), 0);
    EXPECT_EQ(static_cast<std::size_t>(N->ChildCount()), ChildrenBefore) << "no cleaning and no connection lines";
    EXPECT_EQ(N->GetChildren()->GetStorageKind(), skArray);
}

TEST_F(SMDToPlaneTest, AMeshedNetIsMeasuredWithoutWalkingEveryRoute) {
    // A ladder of 40 rungs has more routes between its ends than could ever be walked one by
    // one; every piece of it lies on one of them.
    TNet* N = AddNet("GND");
    constexpr int Rungs = 40;
    const Coord Step = 50 * Mil, Height = 100 * Mil;
    std::int64_t Total = 0;
    for (int I = 0; I < Rungs; ++I) {
        Track(N, I * Step, 0, I * Step, Height, 5);
        Total += Height;
        if (I + 1 == Rungs) continue;
        Track(N, I * Step, 0, (I + 1) * Step, 0, 5);
        Track(N, I * Step, Height, (I + 1) * Step, Height, 5);
        Total += 2 * Step;
    }
    TPad* Target = Pad(N, 0, 0, "1", eTopLayer, 6);
    TPad* Far = Pad(N, (Rungs - 1) * Step, Height, "2", eTopLayer, 6);
    TSMDToPlaneAnalyzer A(Target);
    A.Analyze();
    EXPECT_EQ(A.PathTrackLength(Far), Total);
    EXPECT_EQ(A.PathList.size(), static_cast<std::size_t>(3 * Rungs - 2));
}

TEST_F(SMDToPlaneTest, APadWithoutANetMeasuresNothing) {
    TPad* Lone = Pad(nullptr, 0, 0, "1");
    TSMDToPlaneAnalyzer A(Lone);
    A.Analyze();
    EXPECT_EQ(A.PathTrackLength(Lone), 0);
}

}  // namespace
}  // namespace trazelle
