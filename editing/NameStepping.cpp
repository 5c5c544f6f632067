#include "editing/NameStepping.h"

#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Text.h"
#include "services/server/BoardQueryServices.h"

#include <unordered_set>

namespace trazelle {

bool StepName(std::string& Name, std::string_view Step, std::size_t Capacity) {
    if (Name.empty() || Step.empty()) return false;
    std::string Stepped = Name;
    BoardQueryServices().IncrementDesignator(Stepped, Step);
    if (Stepped == Name || Stepped.size() > Capacity) return false;
    Name = std::move(Stepped);
    return true;
}

std::string NextFreeDesignator(const TBoard& Board, std::string_view Designator) {
    std::string Name(Designator);
    if (Name.empty()) return Name;
    // The designators in use, gathered once, so that a long run of taken numbers costs one
    // walk over the components rather than one per step.
    std::unordered_set<std::string> Taken;
    Board.ForEachComponent([&](TPrimitive* P) {
        const auto* C = dynamic_cast<const TComp*>(P);
        if (C && C->Designator) Taken.insert(platform::UpperCase(C->Designator->GetText()));
    });
    while (StepName(Name, "1", ShortStringCapacity))
        if (!Taken.count(platform::UpperCase(Name))) break;
    return Name;
}

}  // namespace trazelle
