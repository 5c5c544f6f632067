#include "rules/ViolationHandles.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Coordobj.h"

#include <string>
#include <unordered_map>

namespace trazelle {

namespace {

struct TEntry {
    const TBoard* Board;
    const TPrimitive* Violation;  // compared, never read through, until found on the board
    std::string Name;  // the violation's numbered name, which a reused address does not share
};

std::unordered_map<std::uint64_t, TEntry> Entries;
std::uint64_t LastHandle = 0;

}  // namespace

std::uint64_t RegisterViolationHandle(TViolation& Violation) {
    const std::uint64_t Handle = ++LastHandle;
    if (Violation.Board) Entries[Handle] = TEntry{Violation.Board, &Violation, Violation.GetName()};
    return Handle;
}

TPrimitive* FindLiveViolation(std::uint64_t Handle) {
    const auto It = Entries.find(Handle);
    if (It == Entries.end()) return nullptr;
    const TEntry& E = It->second;
    // The board is alive (a closing board forgets its handles); the violation is live only when
    // the board still holds it.
    TPrimitive* Found = nullptr;
    E.Board->ForEachObject(
        [&](TPrimitive* P) {
            if (!Found && P == E.Violation) Found = P;
        },
        MakeObjectSet({eViolationObject}), LayerSet::All(), 0);
    if (!Found || static_cast<TViolation*>(Found)->GetName() != E.Name) {
        Entries.erase(It);
        return nullptr;
    }
    return Found;
}

void ForgetViolationHandles(const TBoard& Board) {
    std::erase_if(Entries, [&](const auto& Item) { return Item.second.Board == &Board; });
}

void ClearViolationHandles() { Entries.clear(); }

}  // namespace trazelle
