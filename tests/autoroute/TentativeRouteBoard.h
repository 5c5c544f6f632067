// A Guide run's triangulated map of a small board, for the steps that change tentative routes:
// a connection's route is stored as a tentative route along points relative to its start, and
// read back as rows of corners.
#pragma once

#include "GuideRunBoard.h"
#include "TraceShape.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/Traces.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace trazelle::test {

class TentativeRouteBoard : public GuideRunBoard {
protected:
    // Runs the check on the triangulated map of a Guide run of the board.
    void OnFullMap(const std::function<void(autoroute::TAutorouter&)>& Check) {
        bool Full = false;
        Guide([&](autoroute::TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated || Full) return;
            Full = true;
            Check(R);
            R.Alternates.CloseLevelsDownTo(0);
        });
        EXPECT_TRUE(Full);
    }
    // A tentative route of the connection in a new level along the points from its start (x
    // toward its end) on the top layer.
    static void Route(autoroute::TAutorouter& R, SmallInt K, const std::vector<std::pair<Integer, Integer>>& Points) {
        autoroute::TTrace T;
        Shape(K, Points, T);
        R.Alternates.BeginLevel();
        R.Alternates.PutTrace(K, 0, T);
    }
    static void Shape(SmallInt K, const std::vector<std::pair<Integer, Integer>>& Points, autoroute::TTrace& T) {
        autoroute::LoadConnectionTrace(K, T);
        const Integer X0 = T.GetCorner(0)->X, Y0 = T.GetCorner(0)->Y;
        // x runs from the start toward the end
        const Integer Toward = T.LastCorner()->X < X0 ? -1 : 1;
        const Integer Width = autoroute::NetRoutingWidth(T.Net);
        T.SetCornerCount(Integer(Points.size()));
        for (std::size_t I = 0; I < Points.size(); ++I) {
            autoroute::TCorner& C = *T.GetCorner(Integer(I));
            C.SetX(X0 + Toward * Points[I].first);
            C.SetY(Y0 + Points[I].second);
            C.SetLayer(I + 1 < Points.size() ? Byte(eTopLayer) : Byte(0));
            C.SetWidth(Width);
            C.SetVia(nullptr);
            C.Flags = 0;
        }
    }
    static TTraceShape<> Tentative(autoroute::TAutorouter& R, SmallInt K) {
        autoroute::TTrace T;
        R.Alternates.GetTrace(K, T);
        return ShapeOf(T);
    }
    static bool Clear(autoroute::TAutorouter& R, SmallInt K) {
        autoroute::TTrace T;
        R.Alternates.GetTrace(K, T);
        return R.CornerCheck.CheckTraceCornersForViolations(autoroute::GetConnection(K), T, 0,
                                                            SmallInt(T.GetCornerCount() - 1));
    }
    static constexpr Integer M = 10000;  // a mil
};

}  // namespace trazelle::test
