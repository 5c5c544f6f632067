// Edit accessibility: whether a single primitive may be picked, selected, copied, moved or
// otherwise acted on alone. TEditAccessibility holds the decision as a table by edit action,
// by what owns the primitive and by object id; CanEditPrimitive adds the checks that do not
// fit a table (disabled objects, locked objects under the protection option, locked objects
// on mechanical layers linked to the sheet, hidden objects).
//
// Edit actions: 1 picking an object for its graphical editor, 2 the view's context menu,
// 3 copying to the clipboard, 4 moving or dragging, 5 selecting; 0, 6 and 7 are further edit
// modes that callers pass through the point query's mode argument.
#pragma once

#include "model/base/Layers.h"
#include "services/ServiceSlot.h"

#include <array>

namespace trazelle {

class TPrimitive;

// Ownership rows.
inline constexpr Integer erFree = 0;
inline constexpr Integer erInComponent = 1;
inline constexpr Integer erInNet = 2;
inline constexpr Integer erInPolygon = 3;
inline constexpr Integer erInCoordinateOrDimension = 4;

// Table bytes.
inline constexpr Byte eaNever = 0;
inline constexpr Byte eaAlways = 1;
inline constexpr Byte eaWhenUnlocked = 2;  // only when the owner's PrimitiveLock is off

inline constexpr Integer EditActionCount = 8;
inline constexpr Integer EditRowCount = 5;
inline constexpr Integer EditObjectIdCount = LastObjectId + 1;  // 0 to 21

class TEditAccessibility {
public:
    // Fills the table.
    TEditAccessibility();

    Byte GetEntry(Integer Action, Integer Row, Integer Id) const;
    // The ownership row of a primitive and its owner (nil for a free primitive or an empty
    // link).
    static Integer GetRow(const TPrimitive& P, TPrimitive*& Owner);
    // The table's answer with the exceptions for component and dimension texts, rules and
    // split planes. False for nil and for actions outside 0..7.
    bool GetAccess(const TPrimitive* P, Integer Action) const;

private:
    std::array<std::array<std::array<Byte, EditObjectIdCount>, EditRowCount>, EditActionCount> Table{};
};

// The one table.
const TEditAccessibility& EditAccessibilityTable();

// The entry the editor uses.
bool CanEditPrimitive(const TPrimitive* P, Integer Action);

// The primitive lock of an owner group. Every group carries one, set by default (a net's is
// off by default); an owner that is no group answers on unless it is a net. A test may
// install its own answer.
class TPrimitiveLockServices {
public:
    virtual ~TPrimitiveLockServices() = default;
    virtual bool GetPrimitiveLock(const TPrimitive& Owner);
};
TRAZELLE_SERVICE_SLOT_DECLARE(TPrimitiveLockServices, PrimitiveLockServices)
inline bool GetOwnerPrimitiveLock(const TPrimitive& Owner) { return PrimitiveLockServices().GetPrimitiveLock(Owner); }

}  // namespace trazelle
