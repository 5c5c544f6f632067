#include "platform/core/Cursor.h"

#include "platform/core/HookSlot.h"

#include <cstdint>
#include <utility>

namespace platform {
namespace {

HCURSOR FromId(int Id) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(Id)); }

HCURSOR Current = FromId(IDC_ARROW);
THookSlot<std::function<void(int)>> Presenter;

bool IsStockShape(int Id) {
    switch (Id) {
        case IDC_ARROW:
        case IDC_IBEAM:
        case IDC_WAIT:
        case IDC_CROSS:
        case IDC_SIZEALL:
        case IDC_HAND: return true;
        default: return false;
    }
}

}  // namespace

HCURSOR LoadCursor(int Id) { return IsStockShape(Id) ? FromId(Id) : nullptr; }

int CursorId(HCURSOR Shape) {
    const auto Id = static_cast<int>(reinterpret_cast<std::uintptr_t>(Shape));
    return IsStockShape(Id) ? Id : 0;
}

HCURSOR SetCursor(HCURSOR Shape) {
    if (Shape && !CursorId(Shape)) Shape = nullptr;  // a foreign value hides rather than lies
    const HCURSOR Previous = Current;
    Current = Shape;
    if (Presenter.Get() && Previous != Shape) Presenter.Get()(CursorId(Shape));
    return Previous;
}

HCURSOR GetCursor() { return Current; }

void SetCursorPresenter(std::function<void(int Id)> NewPresenter) { Presenter.Install(std::move(NewPresenter)); }

void ResetCursor() {
    Presenter.Reset();
    Current = FromId(IDC_ARROW);
}

}  // namespace platform
