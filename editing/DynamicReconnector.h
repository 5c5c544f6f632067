// The dynamic reconnector: the location process that moves a group of objects (above all
// components) while it shows how their nets will connect. For every net with members both in
// the group and outside it, one line (a link) runs from the nearest connection point of the
// moving members to the nearest one of the stationary members, worked out again after every
// event; an indicator line runs from the average moving end to the average stationary end,
// green while the links are no longer in total than when the move began, red once they are.
// The board's own connection lines are hidden while it runs and, after a commit, made again
// for the moved nets (a cancel leaves them as they were). N switches between showing the links ("Dynamic Connect Mode") and not ("Hidden
// Connect Mode"); Enter finishes like a click.
//
// The process brackets every member of the group itself: begin-modify before the run, then
// exactly one end-modify (committed) or modify-cancelled (cancelled) each, unless its creator
// brackets them (BracketsMembers false; the component move does). A group of components only
// moves on the board's component grid; the board's snap grid is put back afterwards.
//
//     auto Group = ...;                       // a temporary group naming the components
//     TDynamicReconnector Move(Board, Group.get(), View);
//     Move.ContainsComponents = true;
//     const bool Moved = Move.Execute();
#pragma once

#include "editing/GraphicalEdit.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trazelle {

class TGroup;
class TNet;
class TConnection;

// One net's line from the moving members to the stationary ones.
struct TLink {
    struct TPoint3 {
        Coord X, Y;
        TLayer Layer;
    };
    TLink(TNet* ANet, TBoard* Board);
    ~TLink();
    TLink(const TLink&) = delete;
    TLink& operator=(const TLink&) = delete;

    std::unique_ptr<TConnection> Line;  // not on the board; no net link (Net names the net)
    TNet* Net;
    std::vector<TPrimitive*> Moving;
    std::vector<TPrimitive*> Stationary;
    // The stationary members' connection points in member order (they do not move).
    std::vector<TPoint3> StationaryPoints;
    // A nearest pair was found the last time the link was worked out.
    bool Paired = false;
};

class TDynamicReconnector : public TGraphicallyEditLocation {
public:
    TDynamicReconnector(TBoard* ABoard, TGroup* AGroup, IPCBGraphicalViewInterface* AView);
    ~TDynamicReconnector() override;

    void HandleKeyTab() override;
    void HandleKeyEnter() override;
    bool HandleOtherKey() override;
    void DrawFeedback() override;
    void Commit() override;
    void Cancel() override;
    void AfterDispatch() override;
    void BeforeExecute() override;
    void AfterExecute() override;
    void AfterKeyPassedToHost() override {}
    void ClearViolations() override;
    void CheckViolations() override;
    void CollectViolations() override;

    // Works the links' lines, the total length and the indicator out again.
    void RecomputeLinks();

    static constexpr const char* ModeNames[2] = {"Hidden Connect Mode", "Dynamic Connect Mode"};

    TGroup* Group;
    std::vector<std::unique_ptr<TLink>> Links;
    std::vector<TNet*> Nets;  // the nets with moving members
    Coord IndicatorX1 = 0, IndicatorY1 = 0, IndicatorX2 = 0, IndicatorY2 = 0;
    double TotalLength = 0;
    double InitialLength = 0;
    bool DynamicConnect = false;
    bool Committed = false;
    double SavedSnapGridX = 0, SavedSnapGridY = 0;
    // The process sends the members' begin-modify and end-modify or modify-cancelled events.
    bool BracketsMembers = true;

    // The indicator's colour before the exclusive-or with the board area: green while the
    // links have not grown, red once they have.
    Cardinal IndicatorColor() const;

private:
    // The moving arcs, pads, vias, tracks and fills (components entered).
    std::vector<TPrimitive*> MovingMembers;
    // The components and the members outside components, each checked by the rules.
    std::vector<TPrimitive*> CheckedMembers;
    // Every net of the board with the connection display it had.
    std::vector<std::pair<TNet*, Byte>> KeptVisibility;
    bool AllComponents = false;
    bool Prepared = false;  // BeforeExecute ran: AfterExecute has the members to end
    std::string StatusText;
};

}  // namespace trazelle
