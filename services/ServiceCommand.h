// One process command handed to the subsystem that carries it out, for the subsystems whose
// processes reach them as a whole (editing, placement, board tools, reports, dialogs, the
// design-rule check): the process, the keyword it was given, the board, the board view when
// there is one, and the parameter text. Each providing subsystem has its own slot of
// TCommandServices in its services folder and installs its implementation there.
//
// Until a subsystem installs one, its commands are not available: Run answers false, and the
// process tells the user and answers "Result=False". A command is never reported as done by a
// subsystem that is not there.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

struct TServiceCommand {
    std::string Process;  // the process name, e.g. "PlaceArc"
    std::string Keyword;  // the value of the process's keyword parameter, upper-cased; empty when none
    Integer Kind = 0;  // a number the process fixes (the placement kind of PlaceObject), else 0
    TBoard* Board = nullptr;
    IPCBGraphicalViewInterface* View = nullptr;  // nil where the process runs without a board view
    std::string Parameters;  // the parameter text as the subsystem is to read it
};

class TCommandServices {
public:
    virtual ~TCommandServices() = default;
    // Carries the command out; false when the subsystem does not offer it in this version.
    // Reply: pairs the command hands back to its caller (e.g. "FileName=..."), appended to
    // the process's parameter text.
    virtual bool Run(const TServiceCommand& /*Command*/, std::string& /*Reply*/) { return false; }
    // Whether this version carries the process out with the keyword (upper case); an empty
    // keyword asks whether it carries the process out in any form. A subsystem that offers
    // only some of its processes answers per process; the default offers all of them.
    virtual bool Offers(std::string_view /*Process*/, std::string_view /*Keyword*/) { return true; }
};

}  // namespace trazelle
