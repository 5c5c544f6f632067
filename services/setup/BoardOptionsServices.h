// The option records a board owns (output, printer, Gerber, placer, design-rule checker,
// external router, engineering change), as the board asks for them when it is made and when
// its getters look one up. The
// records belong to the setup unit above the model; it installs its implementation at module
// start-up. Until then a board has no option records (Options stays nil).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <memory>

namespace trazelle {

class TAbstractOptions;
class TBoard;
class TContainedObject;
class TOptionsList;

class TBoardOptionsServices {
public:
    virtual ~TBoardOptionsServices() = default;
    // A new list of the records with their defaults: the owning object (the board frees it
    // with itself) and, in List, the same object as an option list; both nil without the unit.
    virtual std::unique_ptr<TContainedObject> CreateBoardOptionsList(TOptionsList*& List) {
        List = nullptr;
        return nullptr;
    }
    // The board's record of a kind (output 1, printer 2, Gerber 3, placer 4, design-rule
    // checker 5, external router 6, engineering change 8), as the board's getters ask for it;
    // nil when it has none.
    virtual TAbstractOptions* FindBoardOptions(const TBoard& /*Board*/, Integer /*Kind*/) { return nullptr; }
};

// Installs the implementation (not owned); nil restores the default.
TRAZELLE_SERVICE_SLOT(TBoardOptionsServices, BoardOptionsServices)

}  // namespace trazelle
