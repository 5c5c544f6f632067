/*
 * Turns each kind of jump into a place on the board and moves the view there. RunJump picks the
 * routine; the named jumps take their name from the parameter string when it is there and
 * otherwise ask the user, and end in JumpTo. The error jump and the selection walk zoom to an
 * object's rectangle instead. The two walks are file-level state that lives between calls, so
 * JumpToSelected prunes them against the board's selection before it follows a pointer. The error
 * jump keeps its progress in the Tag of the objects themselves.
 */
#include "editing/JumpCommands.h"

#include "editing/ChooseLocation.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/MessageBox.h"
#include "services/dialogs/DialogServices.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ClipboardHostServices.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace trazelle {

namespace {

// The selection walk: objects (arcs, pads, vias, tracks, texts, fills, connections, rules) and
// groups (nets, components, polygons, dimensions, coordinates), each with its current index.
struct TSelectionWalk {
    // Borrowed pointers that may outlive their objects: run Prune before reading through them.
    std::vector<TPrimitive*> Items;
    // Runs from -1 to the last position. Prune leaves -1 when no entry before the next one
    // remains, and a forward step then lands on 0.
    Integer Index = 0;
};
// Kept apart so that stepping through groups does not lose the place reached among the objects.
TSelectionWalk ObjectWalk, GroupWalk;

constexpr ObjectSet WalkObjects = PrimitiveKinds;
constexpr ObjectSet WalkGroups = OwnerKinds;

void NotFound(const char* Text) {
    Beep();
    ShowInformation(Text);
}

std::string Upper(std::string_view S) { return UpperAsciiText(S); }

// A one-line prompt; false when cancelled. The answer is cut to Limit characters.
bool Ask(const char* Caption, std::string& Value, std::size_t Limit) {
    if (!platform::InputQuery(Caption, Caption, Value)) return false;
    if (Value.size() > Limit) Value.resize(Limit);
    return true;
}

// The board's names in the dialog library's list; the chosen one, empty when none was chosen.
std::string ChooseFromList(const std::vector<std::string>& Names, const char* Title) {
    // The list belongs to the dialog library and is filled by separate calls, so it is emptied
    // before this caller's names go in.
    DORVATZ_ResetSortList();
    for (const std::string& N : Names) DORVATZ_AddStringToSortList(N);
    Integer Index = -1;
    std::string Mask;
    // Index starts at -1 and is read as a position in Names. The range check turns an accepted
    // dialog without a usable row into the same empty answer as a cancelled one.
    if (!DORVATZ_RunInfoListDialog(Title, Index, Mask) || Index < 0 || static_cast<std::size_t>(Index) >= Names.size())
        return {};
    return Names[static_cast<std::size_t>(Index)];
}

// A component without a designator text gives an empty string, so the list can still show a line
// for it.
std::string DesignatorOf(const TComp& C) { return C.Designator ? C.Designator->GetText() : std::string(); }

TComp* FindComponent(const TBoard& Board, std::string_view Designator) {
    return static_cast<TComp*>(Board.FindComponentByDesignator(Designator));
}

// A designator given as a parameter gets one lookup and one message, which suits a scripted call.
// Without it the prompt comes back after each miss until a component is found or the user cancels.
void JumpToComponent(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    std::string Designator;
    TComp* Found = nullptr;
    if (GetParameter(Parameters, "Designator", Designator)) {
        Found = FindComponent(Board, Designator);
        if (!Found) {
            NotFound("Component Not Found");
            return;
        }
    } else {
        for (;;) {
            // The question mark is the preset answer, so pressing Enter at once opens the list.
            // Any answer that begins with it does the same.
            std::string Answer = "?";
            if (!Ask("Component Designator", Answer, 8)) return;
            if (!Answer.empty() && Answer[0] == '?') {
                std::vector<std::string> Names;
                Board.ForEachComponent([&](TPrimitive* P) {
                    const auto& C = static_cast<const TComp&>(*P);
                    std::string Line = DesignatorOf(C) + " (" + (C.Comment ? C.Comment->GetText() : "") + ")";
                    // The line is cut for display only after the designator has been put first, so
                    // a long comment loses its end before the designator is touched.
                    if (Line.size() > 18) Line.resize(18);
                    Names.push_back(Line);
                });
                Answer = ChooseFromList(Names, "Components");
                if (Answer.empty()) return;
                // Takes the designator back out of the line: "U1 (LM358)" becomes "U1". When the
                // cut removed the " (", find gives npos and substr keeps the whole line.
                Answer = Answer.substr(0, Answer.find(" ("));
            }
            if (Answer.size() > 12) Answer.resize(12);
            Found = FindComponent(Board, Answer);
            if (Found) break;
            NotFound("Component Not Found");
        }
    }
    JumpTo(View, Found->GetX(), Found->GetY());
}

// Accepts "component-pad" or a pad name alone. The split is made at the first dash: "U1-14" gives
// designator "U1" and name "14", while "14" leaves the designator empty and searches the board's
// pads.
void JumpToPad(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    std::string Text;
    if (GetParameter(Parameters, "PadName", Text))
        Text = Upper(Text);
    else if (!Ask("Jump To Pad Number", Text, 13))
        return;
    std::string Designator, Name;
    if (const std::size_t Dash = Text.find('-'); Dash != std::string::npos) {
        Designator = Text.substr(0, std::min<std::size_t>(Dash, 8));
        Name = Text.substr(Dash + 1, 4);
    } else {
        Name = Text.substr(0, 8);
    }
    TComp* Component = Designator.empty() ? nullptr : FindComponent(Board, Designator);
    const TPad* Found = nullptr;
    auto Try = [&](TPrimitive* P) {
        // The loop runs on after a match, so the Found test keeps the first one. The kind is
        // tested before the cast because a component's children need not be pads.
        if (Found || P->ObjectId != ePadObject) return;
        const auto* Pad = static_cast<const TPad*>(P);
        if (EqualText(Pad->GetName(), Name)) Found = Pad;
    };
    if (Component)
        Component->ForEachChild(Try);
    else
        Board.ForEachPad(Try);
    if (!Found) {
        NotFound("Pad Not Found");
        return;
    }
    JumpTo(View, Found->GetX(), Found->GetY());
}

// Finds the net by name, then goes to whichever of its members' connection points is nearest to
// the view's present location, so the same net can lead to different places.
void JumpToNet(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    if (!Board.HasNets()) {
        NotFound("No Nets Loaded");
        return;
    }
    std::string Name;
    TPrimitive* Net = nullptr;
    if (GetParameter(Parameters, "NetName", Name)) {
        Net = Board.FindNetByName(Name);
        if (!Net) {
            NotFound("Net Name Not Found");
            return;
        }
    } else {
        for (;;) {
            std::string Answer = "?";
            if (!Ask("Net Name ", Answer, 250)) return;
            if (!Answer.empty() && Answer[0] == '?') {
                std::vector<std::string> Names;
                Board.ForEachNet([&](TPrimitive* P) { Names.push_back(static_cast<const TNet&>(*P).GetName()); });
                Answer = ChooseFromList(Names, "Nets");
                if (Answer.empty()) return;
            }
            Net = Board.FindNetByName(Answer);
            if (Net) break;
            NotFound("Net Name Not Found");
        }
    }
    // Read once before the search, as the reference point for every distance below.
    const Coord CX = View.GetLocationX(), CY = View.GetLocationY();
    bool Any = false;
    Coord BX = 0, BY = 0;
    long long Best = 0;
    static_cast<TGroup*>(Net)->ForEachChild([&](TPrimitive* M) {
        TCoordinates Points;
        M->GetConnectionPoints(Points);
        for (Integer I = 0; I < Points.Count; ++I) {
            // Distance is the sum of the horizontal and vertical parts, not the straight line.
            // From (0, 0), the point (600, 0) at 600 beats (300, 400) at 700, although the latter
            // is nearer in a straight line. The widening to long long comes before the
            // subtraction, so far-apart coordinates do not overflow.
            const long long D = std::llabs(static_cast<long long>(Points.X[I]) - CX) +
                                std::llabs(static_cast<long long>(Points.Y[I]) - CY);
            // Any lets the first point in whatever its distance. The strict comparison keeps the
            // earlier of two equally near points.
            if (!Any || D < Best) {
                Any = true;
                Best = D;
                BX = Points.X[I];
                BY = Points.Y[I];
            }
        }
    });
    // A net whose members offer no connection point leaves the view where it is, without a
    // message.
    if (Any) JumpTo(View, BX, BY);
}

// Looks for a text in three passes, from strict to loose, and each later pass runs only when the
// earlier ones found nothing. With "REV B" and "Rev A" on the board, "Rev" finds "Rev A" in the
// second pass, and "rev" finds "REV B" in the third.
void JumpToString(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    std::string Searched;
    if (!GetParameter(Parameters, "Text", Searched)) {
        Searched = "?";
        if (!Ask("Jump To String ", Searched, 254)) return;
        if (!Searched.empty() && Searched[0] == '?') {
            std::vector<std::string> Names;
            Board.ForEachText([&](TPrimitive* P) { Names.push_back(static_cast<const TText&>(*P).GetText()); });
            if (Names.empty()) {
                NotFound("String Not Found");
                return;
            }
            // Trailing spaces are dropped from a chosen string only. A typed or parameter string
            // keeps them, and they count in the match.
            Searched = ChooseFromList(Names, "Strings");
            while (!Searched.empty() && Searched.back() == ' ') Searched.pop_back();
        }
    }
    // Covers a cancelled list as well as an empty answer. An empty string is a prefix of every
    // text, so the second pass would otherwise accept the first text on the board.
    if (Searched.empty()) return;
    const TText* Found = nullptr;
    // Matches is a predicate on the text's string. Found is shared by the passes, so the first hit
    // stays.
    auto Pass = [&](auto Matches) {
        Board.ForEachText([&](TPrimitive* P) {
            const auto* T = static_cast<const TText*>(P);
            if (!Found && Matches(T->GetText())) Found = T;
        });
    };
    Pass([&](const std::string& S) { return S == Searched; });
    // compare limits itself to the length of S, so a text shorter than the searched string is
    // unequal and raises no error.
    if (!Found) Pass([&](const std::string& S) { return S.compare(0, Searched.size(), Searched) == 0; });
    if (!Found)
        Pass([&](const std::string& S) {
            return S.size() >= Searched.size() && EqualText(S.substr(0, Searched.size()), Searched);
        });
    if (!Found) {
        NotFound("String Not Found");
        return;
    }
    // The text may lie on a hidden layer, so its layer is made current and shown before the cursor
    // goes there.
    View.SetCurrentLayer(Found->Layer);
    View.SetLayerShown(Found->Layer, true);
    StatusBarServices().RefreshStatusBar(&Board);
    JumpTo(View, Found->X, Found->Y);
}

// The walk's list from the board's selection of the kinds.
void Rebuild(TSelectionWalk& Walk, const TBoard& Board, ObjectSet Kinds) {
    // Index 0 is the first entry to show, not one already visited, so a caller that rebuilds must
    // not step as well. Without a selection the list stays empty.
    Walk.Items.clear();
    Walk.Index = 0;
    if (!Board.Selection) return;
    for (Integer I = 0; I < Board.Selection->Count(); ++I)
        if (TPrimitive* P = Board.Selection->Items(I); P && InObjectSet(Kinds, P->ObjectId)) Walk.Items.push_back(P);
}

// Takes out of the list whatever is no longer selected on the board: a deleted object, or an
// object of another (perhaps closed) board. Only pointers are compared.
void Prune(TSelectionWalk& Walk, const TBoard& Board) {
    // Closes the gaps in place and keeps the order. Kept never passes I, so no entry is
    // overwritten before it has been read.
    std::size_t Kept = 0;
    for (std::size_t I = 0; I < Walk.Items.size(); ++I) {
        TPrimitive* P = Walk.Items[I];
        if (Board.Selection && Board.Selection->Contains(P)) {
            Walk.Items[Kept++] = P;
        } else if (static_cast<Integer>(I) <= Walk.Index) {
            // The current entry going too: the next step goes on to the entry after it.
            --Walk.Index;
        }
    }
    Walk.Items.resize(Kept);
    // For an emptied list this gives -1, which JumpToSelected must replace before it uses the
    // index.
    Walk.Index = std::min(Walk.Index, static_cast<Integer>(Walk.Items.size()) - 1);
}

// Object chooses the framing. A single object gets a margin, while a group is shown by its extent
// rectangle as it is and is passed over when it has no board.
void ShowEntry(IPCBGraphicalViewInterface& View, TPrimitive& P, bool Object) {
    Coord X1, Y1, X2, Y2;
    if (Object) {
        P.GetBoundingRect(X1, Y1, X2, Y2);
        // Half the width and height are added on each side, so the object fills half the zoomed
        // area: X from 1000 to 3000 gives W = 1000 and a view from 0 to 4000.
        const Coord W = (X2 - X1) / 2, H = (Y2 - Y1) / 2;
        View.ZoomToRect(X1 - W, Y1 - H, X2 + W, Y2 + H);
        return;
    }
    if (!P.Board) return;
    P.GetExtentRectangle(X1, Y1, X2, Y2);
    View.ZoomToRect(X1, Y1, X2, Y2);
}

// Type is a step word with an optional "GROUP" ending, in either case: "NextGroup" becomes "NEXT"
// on the group walk. A word other than FIRST, LAST or PREVIOUS, or none, steps forward.
void JumpToSelected(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    std::string Type;
    GetParameter(Parameters, "Type", Type);
    Type = Upper(Type);
    // The length must exceed 5, so "GROUP" alone is no suffix and counts as a forward step through
    // the objects.
    const bool Group = Type.size() > 5 && Type.compare(Type.size() - 5, 5, "GROUP") == 0;
    if (Group) Type.resize(Type.size() - 5);
    TSelectionWalk& Walk = Group ? GroupWalk : ObjectWalk;
    const ObjectSet Kinds = Group ? WalkGroups : WalkObjects;
    Prune(Walk, Board);
    // Taken after Prune, so the steps below wrap at the number of entries that are still selected.
    const Integer N = static_cast<Integer>(Walk.Items.size());
    // The list is read from the selection only here and for LAST on an empty list. Objects
    // selected later join the walk after a FIRST or once the list has run empty. A forward or
    // backward step on an empty list shows the first entry.
    if (Type == "FIRST" || (N == 0 && Type != "LAST")) {
        Rebuild(Walk, Board, Kinds);
    } else if (Type == "LAST") {
        if (N == 0) Rebuild(Walk, Board, Kinds);
        if (!Walk.Items.empty()) Walk.Index = static_cast<Integer>(Walk.Items.size()) - 1;
    } else if (Type == "PREVIOUS") {
        // Wraps round: with three entries, 0 goes back to 2, and the forward step below takes 2 to
        // 0. An index of -1 also goes to the last entry.
        Walk.Index = Walk.Index > 0 ? Walk.Index - 1 : N - 1;
    } else {
        Walk.Index = Walk.Index + 1 < N ? Walk.Index + 1 : 0;
    }
    if (Walk.Items.empty()) return;
    ShowEntry(View, *Walk.Items[static_cast<std::size_t>(Walk.Index)], !Group);
}

// Each call shows the first object in error whose Tag is still 0 and then marks it, so repeated
// calls move on through the errors. Other code that writes Tag between calls disturbs this order.
void JumpToNextDRCError(IPCBGraphicalViewInterface& View, TBoard& Board) {
    View.SetLayerShown(eDRCErrorLayer, true);
    TPrimitive* Found = nullptr;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (!Found && P->GetDRCError() && P->Tag == 0) Found = P;
        },
        AllObjects, LayerSet::Range(eTopLayer, eBottomLayer), 0);
    if (!Found) {
        // No unvisited error is left: the user hears a beep, the board's object states are reset
        // and the view does not move.
        Beep();
        Board.ResetAllObjectStates();
        return;
    }
    Found->Tag = 1;
    // The board's own view is preferred, and the caller's view serves only when the board has
    // none.
    IPCBGraphicalViewInterface* Target = Board.GetGraphicalView();
    if (!Target) Target = &View;
    Coord X1, Y1, X2, Y2;
    Found->GetExtentRectangle(X1, Y1, X2, Y2);
    Target->ZoomToRect(X1, Y1, X2, Y2);
}

void JumpToLocation(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    std::string TX, TY;
    const bool HasX = GetParameter(Parameters, "Location.X", TX);
    const bool HasY = GetParameter(Parameters, "Location.Y", TY);
    Coord X = 0, Y = 0;
    // Both coordinates are needed; one alone is ignored and the dialog opens instead.
    if (HasX && HasY) {
        ReadCoordText(Board.IsImperialUnits(), TX, X);
        ReadCoordText(Board.IsImperialUnits(), TY, Y);
        // Typed values count from the board's origin: with OriginX at 5000, an X that reads as
        // 2000 goes to 7000. The dialog's point below is used without this shift.
        JumpTo(View, X + Board.OriginX, Y + Board.OriginY);
        return;
    }
    X = View.GetLocationX();
    Y = View.GetLocationY();
    if (ClipboardHostServices().RunJumpLocationDialog(Board, X, Y)) JumpTo(View, X, Y);
}

// N counts from 1 and the arrays from 0. There is no range check here, so calls must come through
// RunJump.
void SetLocationMarker(IPCBGraphicalViewInterface& View, TBoard& Board, Integer N) {
    Coord X = 0, Y = 0;
    if (!ChooseLocation(&Board, &View, X, Y, "Select New Relative Origin")) return;
    // The marker takes the view's location after the pick; X and Y only receive the call's result.
    Board.PlaceMarkerX[N - 1] = View.GetLocationX();
    Board.PlaceMarkerY[N - 1] = View.GetLocationY();
    Board.SetModified();
    StatusBarServices().RefreshStatusBar(&Board);
}

void JumpToLocationMarker(IPCBGraphicalViewInterface& View, TBoard& Board, Integer N) {
    const Coord X = Board.PlaceMarkerX[N - 1], Y = Board.PlaceMarkerY[N - 1];
    // The pair (-1, -1) stands for a marker not yet set. One coordinate of -1 alone is a valid
    // place.
    if (X == -1 && Y == -1) {
        ShowInformation("Location Marker " + std::to_string(N) + " has not been set.");
        return;
    }
    JumpTo(View, X, Y);
}

}  // namespace

void JumpTo(IPCBGraphicalViewInterface& View, Coord X, Coord Y) {
    View.JumpToLocation(X, Y);
    View.JumpCursorTo(X, Y);
}

void ResetSelectionJumpLists() {
    // An empty list with index 0 is the state in which JumpToSelected reads the selection afresh.
    ObjectWalk = {};
    GroupWalk = {};
}

void RunJump(TJumpTarget Target, IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters,
             Coord X, Coord Y, Integer Marker) {
    // Guards the marker arrays for both marker jumps. A number out of range does nothing and shows
    // no message; the other targets ignore Marker.
    const bool MarkerOk = Marker >= 1 && Marker <= TBoardFields::PlaceMarkerCount;
    switch (Target) {
        case TJumpTarget::Component: JumpToComponent(View, Board, Parameters); break;
        case TJumpTarget::Net: JumpToNet(View, Board, Parameters); break;
        case TJumpTarget::Pad: JumpToPad(View, Board, Parameters); break;
        case TJumpTarget::Text: JumpToString(View, Board, Parameters); break;
        case TJumpTarget::Point: JumpTo(View, X, Y); break;
        case TJumpTarget::NextError: JumpToNextDRCError(View, Board); break;
        case TJumpTarget::Selected: JumpToSelected(View, Board, Parameters); break;
        case TJumpTarget::SetLocationMarker:
            if (MarkerOk) SetLocationMarker(View, Board, Marker);
            break;
        case TJumpTarget::LocationMarker:
            if (MarkerOk) JumpToLocationMarker(View, Board, Marker);
            break;
        case TJumpTarget::Location: JumpToLocation(View, Board, Parameters); break;
    }
}

}  // namespace trazelle
