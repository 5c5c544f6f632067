// The generated board of the design-rule check benchmarks: 2,000 components (4 pads each) on
// 1,000 nets, 17,000 track segments and 3,000 vias on 4 copper layers. The net analysis is a
// stand-in that hands each net back as one piece, so the figures are the rule checker's own.
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/RuleRobots.h"
#include "query/QueryRuns.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleUnit.h"
#include "services/tools/NetToolServices.h"
#include "setup/preferences/PreferenceUnit.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle::bench {

inline constexpr Coord Mil = 10000;

class TOnePieceAnalyser : public TNetToolServices {
public:
    bool AnalyzeSubNets(TNet& Net, bool, std::vector<std::vector<TPrimitive*>>& SubNets) override {
        SubNets.assign(1, {});
        Net.ForEachChild([&](TPrimitive* C) { SubNets[0].push_back(C); });
        return true;
    }
};

// The units a batch check runs over: query runs, preferences, rules and their checks, the rule
// robots, and the net analysis.
inline void InstallCheckUnits(TNetToolServices& Analyser) {
    InitQueryRuns();
    InstallPreferenceUnit();
    InstallRuleUnit();
    InstallRuleChecks();
    CreateRuleRobots();
    InstallNetToolServices(&Analyser);
}

// 50 x 40 components (450 by 400 mil apart), four pads each on two nets; beside each, a stack
// of tracks on the four layers, one or two of them ending on a via of their net. Pad 4 of every
// tenth component stays in no net (an unconnected pin). Answers the first component.
inline TComp* BuildDRCBoard(TBoard& Board) {
    std::vector<TNet*> Nets;
    for (int I = 0; I < 1000; ++I) {
        auto* N = new TNet;
        N->SetName("N" + std::to_string(I));
        Board.AddPrimitive(N);
        Nets.push_back(N);
    }
    const TLayer Layers[4] = {eTopLayer, eMidLayer1, TLayer(eMidLayer1 + 1), eBottomLayer};
    TComp* First = nullptr;
    int Tracks = 0, Vias = 0;
    for (int Row = 0; Row < 40; ++Row)
        for (int Col = 0; Col < 50; ++Col) {
            const Coord X = Col * 450 * Mil, Y = Row * 400 * Mil;
            const int Index = Row * 50 + Col;
            auto* C = new TComp;
            C->Designator->SetText("U" + std::to_string(Index));
            for (int P = 0; P < 4; ++P) {
                auto* Pad = new TPad;
                Pad->SetName(std::to_string(P + 1));
                Pad->X = X + P * 100 * Mil, Pad->Y = Y;
                Pad->Layer = eMultiLayer;
                if (!(P == 3 && Index % 10 == 0)) Pad->Net = Nets[static_cast<std::size_t>((Index + P / 2) % 1000)];
                C->AddPrimitive(Pad);
            }
            Board.AddPrimitive(C);
            // The designator and comment beside their component, as on a placed board.
            C->ApplyTextAutoPositions();
            if (Index == 0) First = C;
            const int Segments = Index % 2 == 0 ? 8 : 9;
            const int ViaCount = Index % 2 == 0 ? 1 : 2;
            for (int S = 0; S < Segments && Tracks < 17000; ++S, ++Tracks) {
                auto* T = new TTrack;
                const Coord TY = Y + (60 + S * 30) * Mil;
                const bool EndsOnVia = (S == 1 || (S == 5 && ViaCount == 2)) && Vias < 3000;
                T->X1 = X, T->Y1 = TY, T->X2 = X + (EndsOnVia ? 340 : 300) * Mil, T->Y2 = TY;
                T->Layer = Layers[S % 4];
                T->Net = Nets[static_cast<std::size_t>((Index + S) % 1000)];
                Board.AddPrimitive(T);
                if (!EndsOnVia) continue;
                auto* Via = new TVia;
                Via->X = T->X2, Via->Y = TY;
                Via->Net = T->Net;
                Board.AddPrimitive(Via);
                ++Vias;
            }
        }
    return First;
}

}  // namespace trazelle::bench
