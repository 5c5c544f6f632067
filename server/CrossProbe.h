// Cross-probing between the board and the schematic sheets of the same design, and the walks
// over a project's and the host's open documents that it needs.
//
// Board to schematic (the CrossProbeChoose process): the user clicks objects on the board; for
// each one the module sends every schematic document of the board's project (or, for a board
// outside any project, every open schematic document) the host process
// "SCH:CrossProbeNotify" with "Kind", "Id" (name:designator:net) and "Handle".
//
// Schematic to board (the CrossProbeNotify process): a notice names a schematic object by kind
// and id; the board marks and zooms to the matching component, pad, net, text or location.
//
// "Handle" carries the board's and the object's handles of the exported interface's handle
// table (never addresses) as two hexadecimal numbers joined by ":"; a handle that names another
// board, or an object that is gone or no longer on this board, finds nothing.
#pragma once

#include "model/base/BaseType.h"
#include "server/HostInterfaces.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
struct IServerDocument;
class IPCBGraphicalViewInterface;

// ---- Project and open documents ------------------------------------------------------------------

// The full paths of the documents of that kind (case-insensitive) in the project of the
// document at Path (or of the project file Path itself), in the project's order; empty without
// a workspace or project.
std::vector<std::string> GetProjectDocumentsOfKind(std::string_view Kind, std::string_view Path);
// The file names of the host's open documents of that kind, module by module in the host's order.
std::vector<std::string> GetOpenDocumentsOfKind(std::string_view Kind);
using TDocumentAction = std::function<void(IServerDocument&)>;
// The action for each open document of the kind.
void ForEachOpenDocumentOfKind(std::string_view Kind, const TDocumentAction& Action);
// The action for each document of the kind in Document's project, opening (and showing) those
// that are not open; Document is shown again at the end.
void ForEachProjectDocumentOfKind(std::string_view Kind, IServerDocument& Document, const TDocumentAction& Action);

// ---- Board to schematic ---------------------------------------------------------------------------

// Lets the user choose objects of the kinds the parameters' "TargetKind<n>" keys name until the
// choice is cancelled, and sends one notice per object.
void CrossProbeChoose(TBoard& Board, std::string& Parameters, IServerDocument& Document,
                      IPCBGraphicalViewInterface& View);
// Sends the parameter text to the schematic documents of the board document's project, or to
// every open schematic document when the board is a free document.
void CrossProbeToSchematic(IServerDocument& Document, const std::string& Parameters);
// The parameter text of the probe being sent (kept for the duration of the send).
const std::string& CrossProbeParameters();

// ---- Schematic to board ---------------------------------------------------------------------------

// Marks and zooms to the object the notice names; nothing when it names nothing on the board.
void CrossProbeNotify(TBoard& Board, const std::string& Parameters);
// Marks the objects (the one object when List is empty) and fits the view to them, replacing
// earlier marks; with nothing to show every mark and the selection are cleared.
void SelectAndZoom(TBoard& Board, TPrimitive* Object, std::vector<TPrimitive*> List = {});

// The N-th field (from 1) of the text between separators: the whole text when it holds no
// separator, the rest of the text when a later separator is missing.
std::string GetDelimitedField(std::string_view Text, Integer N, char Separator);

// The "Handle" value of an object of a board, and the object it names on that board (nil when
// it names another board or an object not on the board).
std::string CrossProbeHandle(TBoard& Board, TPrimitive& Object);
TPrimitive* ObjectOfCrossProbeHandle(TBoard& Board, std::string_view Handle);

}  // namespace trazelle
