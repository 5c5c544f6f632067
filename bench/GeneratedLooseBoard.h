// A generated board of loose pieces: tracks on both outer layers, pads and vias on a grid 10
// mil apart, in many nets, each net's pieces spread over the board so that its connection
// lines join them all. Every tenth object is a via, the one before it a pad, the rest are
// tracks half a step long, on the top and bottom layers in turn; the objects go round the
// nets in turn. With Chained, every seventh track reaches the next place of its row, so that a
// few pieces touch.
//
//     TBoard Board;
//     bench::BuildLooseBoard(Board, 200000);  // 500 nets, rows of 1000
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trazelle::bench {

struct TLooseBoardShape {
    int Nets = 500;
    int Columns = 1000;
    bool Chained = false;
};

inline void BuildLooseBoard(TBoard& Board, std::int64_t Count, const TLooseBoardShape& Shape = {}) {
    Board.Loaded = true;
    std::vector<TNet*> Nets;
    for (int I = 0; I < Shape.Nets; ++I) {
        Nets.push_back(Board.AddNewPrimitive(std::make_unique<TNet>()));
        Nets.back()->SetName("N" + std::to_string(I));
    }
    static constexpr TLayer Layers[] = {eTopLayer, eBottomLayer};
    for (int I = 0; I < Count; ++I) {
        const Coord X = (I % Shape.Columns) * 100000, Y = (I / Shape.Columns) * 100000;
        TPrimitive* P = nullptr;
        if (I % 10 == 9) {
            auto V = std::make_unique<TVia>();
            V->X = X, V->Y = Y;
            P = Board.AddNewPrimitive(std::move(V));
        } else if (I % 10 == 8) {
            auto D = std::make_unique<TPad>();
            D->SetName(std::to_string(I % 100));
            D->X = X, D->Y = Y;
            P = Board.AddNewPrimitive(std::move(D));
        } else {
            auto T = std::make_unique<TTrack>();
            T->X1 = X, T->Y1 = Y, T->X2 = X + (Shape.Chained && I % 7 == 0 ? 100000 : 50000), T->Y2 = Y;
            T->Width = 10000;
            T->Layer = Layers[I % 2];
            P = Board.AddNewPrimitive(std::move(T));
        }
        Nets[static_cast<std::size_t>(I) % Nets.size()]->AddPrimitive(P);
    }
}

}  // namespace trazelle::bench
