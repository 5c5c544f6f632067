// The interactive router's exports: the loop removal of a routed net.
#include "MANROUTE/LoopRemoval.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "server/api/PcbApiEntries.h"

#include <vector>

using namespace trazelle;
using namespace trazelle::api;

PCBAPI_EXPORT void RemoveLoop(std::int32_t StartX, std::int32_t StartY, std::int32_t EndX, std::int32_t EndY,
                              PcbApiHandle Net, PcbApiHandle Board, const PcbApiHandle* Primitives,
                              std::int32_t Count) {
    GuardedVoid([&] {
        TBoard* B = BoardOf(Board);
        auto* N = ObjectOf<TNet>(Net, eNetObject);
        if (!B || !N || N->Board != B || !Primitives || Count <= 0) return;
        // The caller's list is copied; every handle must name a live object of this board.
        std::vector<TPrimitive*> Route;
        Route.reserve(std::size_t(Count));
        for (std::int32_t I = 0; I < Count; ++I) {
            TPrimitive* P = PrimitiveOf(Primitives[I]);
            if (!P || P->Board != B || !P->GetInBoard()) return;
            Route.push_back(P);
        }
        trazelle::RemoveLoop(StartX, StartY, EndX, EndY, N, B, Route);
    });
}
