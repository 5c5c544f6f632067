// The board clipboard: one module-wide group of copies of board objects, kept from a copy until
// the next one and pasted, as often as the user likes, onto any open board or footprint
// library: plainly (at a given point or where the user drops it), with the paste special
// options (on the current layer, keeping net names, duplicate designators, component classes)
// and as linear or circular arrays.
//
// Copies keep every attribute of their source, also their links to the source board's nets;
// a paste binds them to the target board's nets (by name, or by what the pasted copper touches)
// and never follows a link to a net that is no longer on an open board. Dimension references
// among the copied objects are carried over to the pasted copies; a reference to anything not
// copied ends empty.
//
// Every operation runs inside one process of the server, which makes it one undo step; the
// clipboard itself makes no undo calls.
#pragma once

#include "model/groups/Groupobj.h"
#include "services/server/ClipboardHostServices.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TComp;
class IPCBGraphicalViewInterface;

class TClipBoard final : public TGroup {
public:
    TClipBoard();
    ~TClipBoard() override;

    TObjectKind GetObjectKind() const override { return eClipboardKind; }
    // Size follows the children: a net, polygon, dimension or coordinate counts its own
    // children, a component its children plus two (designator and comment), anything else 1.
    void AddPrimitive(TPrimitive* Child) override;
    void RemovePrimitive(TPrimitive* Child) override;
    void FreeAllPrimitives() override;

    // Frees every child; Size is 0 again.
    void Clear();
    // A new group, the caller's, of fresh copies of every child for the target board (board
    // set, not added); its location is the clipboard's. Dimension references between the
    // copies point at the new copies.
    std::unique_ptr<TGroup> MakePasteCopy(TBoard* Target) const;
    // Adds a copy of the component (nothing for nil); the location and the reference point
    // become (0, 0). The clipboard is not emptied first.
    void AddComponentCopy(const TComp* Component);
    // Points the dimension references of the children that name one of Sources at the child
    // in the same position; references to anything else end empty.
    void RelinkDimensionReferences(const std::vector<const TPrimitive*>& Sources);
    // Applies Change to the clipboard group alone (its location and rectangle), its children
    // out of the way meanwhile.
    void ChangeOwnPlace(const TChildProc& Change);

    Integer Size = 0;
    Coord ReferenceX = 0, ReferenceY = 0;

    // The weight of a child in Size.
    static Integer WeightOf(const TPrimitive& Child);
};

// The module's one clipboard; made by the editing unit's start and freed at its end (nil
// outside).
TClipBoard* ModuleClipboard();
void CreateModuleClipboard();
void FreeModuleClipboard();

// ---- the operations of the clipboard processes ---------------------------------------------------------

// Copies the selected free objects (arcs, pads, vias, tracks, texts, fills, components,
// polygons, dimensions, coordinates, rules) after the user chose the reference point; a
// member of a component, polygon, dimension or coordinate only inside its selected owner.
// False when the choice was given up (the clipboard keeps what it had).
bool CopySelectionToClipboard(IPCBGraphicalViewInterface& View, TBoard& Board);
// The copy with a given reference point.
void CopySelectionToClipboardAt(TBoard& Board, Coord X, Coord Y);
// The copy of the Copy process: "Location.X" and "Location.Y" of the parameters (absolute, as
// the paste reads them) give the reference point; without both the user chooses it.
bool CopySelectionToClipboard(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters);
// Takes the selected objects off the board (kept for undo), asking first when one is locked
// or a member of a locked component. False when the user declined.
bool DeleteSelection(TBoard& Board);
void CutSelectionToClipboard(IPCBGraphicalViewInterface& View, TBoard& Board);
// The Paste process without an array: true when something was pasted.
bool PasteClipboard(IPCBGraphicalViewInterface& View, const std::string& Parameters, TBoard& Board);
// The Paste process with Array=TRUE.
void ArrayPasteCommand(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters);
// True when the clipboard holds an object of ids 1 to 17.
bool ClipboardHasContent();
// Pastes fresh copies of the clipboard as they lie now into the board (or footprint library)
// with the options.
void PasteIntoTarget(TBoard& Board, IPCBGraphicalViewInterface* View, const TPasteOptions& Options);

// The start and the centre of an array paste when no parameter gives them.
inline constexpr Coord ArrayPointNotGiven = -100000;

// The array settings of one array paste: the system options' array preferences, with what
// the process parameters give in their place. Parameters never change the preferences; only
// the Setup Paste Array dialog does.
struct TArraySettings {
    bool Circular = false;
    Integer Count = 1;
    double StepX = 0, StepY = 0;  // internal units
    double Degrees = 0;
    bool RotateItem = false;
    std::string Increment = "1";
    static TArraySettings FromPreferences();
};

struct TArrayPasteRequest {
    Coord StartX = ArrayPointNotGiven, StartY = ArrayPointNotGiven;  // absolute
    Coord CentreX = ArrayPointNotGiven, CentreY = ArrayPointNotGiven;
    TPasteOptions Options;
    TArraySettings Settings;
};
// Reads the array parameters (points relative to the board origin) and the paste options
// over the request; true when an array parameter was given.
bool ReadArrayPasteParameters(const TBoard& Board, std::string_view Parameters, TArrayPasteRequest& Request);
// Pastes the copies of the request's settings: a linear array steps each copy by the steps
// from the start, a circular one turns copy i about the centre by i times the angle (turning
// the copies themselves only with RotateItem). A single pad is named by the increment, copy
// after copy; the clipboard keeps the next name. A negative count says "Invalid Repeat
// Count"; a count of 0 pastes nothing.
void ArrayPaste(TBoard& Board, IPCBGraphicalViewInterface* View, TArrayPasteRequest Request);

// The module clipboard and the clipboard's process rows (the editing unit's start and end).
void InstallBoardClipboard();
void ResetBoardClipboard();

}  // namespace trazelle
