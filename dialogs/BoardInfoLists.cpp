/*
 * Fills the dialogs' net, component and pad lists from the current board and turns a chosen net
 * line back into its handle. Lists hold only text, so GetNetListItem finds the net again by name,
 * and a change to how lines are written must be matched there.
 */
#include "dialogs/BoardInfoLists.h"

#include "dialogs/EditorBinding.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"
#include "platform/core/Text.h"

namespace dorvatz {

namespace ed = editor;

namespace {
constexpr const char* SplitPlaneMark = "(SplitPlane)";
THandle CurrentBoard() { return ed::PcbApi_GetCurrentBoardHandle(); }
// An empty list gets -1, meaning no selection, which GetNetListItem answers with 0.
void SelectFirst(platform::TCustomListBox& List) { List.SetItemIndex(List.Count() > 0 ? 0 : -1); }
}  // namespace

std::string DesignatorOf(THandle Component) {
    if (!Component) return {};
    TPcbComponent C(Component);
    // The proxy must be read from the board before its name is asked for.
    C.Transfer(DirectionRead);
    return C.GetName();
}

bool PadFullNameOf(THandle Pad, std::string& Name) {
    if (!Pad) return false;
    TPcbPad P(Pad);
    P.Transfer(DirectionRead);
    // Gives "U1-3" for pad 3 of component U1 and "Free - 3" for a pad without a component; the
    // result is cut to 27 characters.
    const std::string Full = P.Component ? DesignatorOf(P.Component) + "-" + P.GetName() : "Free - " + P.GetName();
    Name = Full.substr(0, 27);
    return true;
}

void FillNetList(platform::TCustomListBox& List) {
    List.Items().Clear();
    for (const TNetEntry& N : ReadBoardNets(CurrentBoard())) List.Items().Add(N.Name);
    SelectFirst(List);
}

void FillComponentList(platform::TCustomListBox& List, Integer& Top, Integer& Bottom) {
    List.Items().Clear();
    const THandle Board = CurrentBoard();
    Top = Bottom = 0;
    // Layer 1 counts as the top side and layer 32 as the bottom.
    for (const std::uint8_t Side : {std::uint8_t{1}, std::uint8_t{32}}) {
        for (const THandle C : ObjectsOf(Board, IdComponent, Side)) {
            List.Items().Add(DesignatorOf(C));
            ++(Side == 1 ? Top : Bottom);
        }
    }
    SelectFirst(List);
}

Integer CountObjects(std::uint8_t ObjectId) {
    const THandle Board = CurrentBoard();
    // These kinds are counted in one query without a layer; other kinds are summed over layers 1
    // to 74.
    if (ObjectId == IdNet || ObjectId == IdDimension || ObjectId == IdCoordinate)
        return static_cast<Integer>(ObjectsOf(Board, ObjectId).size());
    Integer N = 0;
    for (std::uint8_t L = 1; L <= 74; ++L) N += static_cast<Integer>(ObjectsOf(Board, ObjectId, L).size());
    return N;
}

void FillPadConnectList(platform::TCustomListBox& List, THandle Net) {
    List.Items().Clear();
    if (Net) {
        for (const THandle Pad : ObjectsOf(Net, IdPad)) {
            std::string Name;
            if (!PadFullNameOf(Pad, Name)) continue;
            std::uint8_t Code = 0;
            ed::PcbApi_QueryPad_PwrGnd(Pad, &Code);
            List.Items().Add(Name + " - " + PlaneConnectName(Code));
        }
    }
    SelectFirst(List);
}

std::vector<TSplitPlaneNet> CollectSplitPlaneNets() {
    std::vector<TSplitPlaneNet> Found;
    const THandle Board = CurrentBoard();
    for (std::uint8_t L = FirstPlane; L <= LastPlane; ++L)
        for (const THandle P : ObjectsOf(Board, IdPolygon, L)) {
            TPcbPolygon Polygon(P);
            Polygon.Transfer(DirectionRead);
            // A net appears once for each split plane polygon it has, with its layer number less
            // 38, so layer 40 is stored as 2.
            if (Polygon.IsSplitPlane && Polygon.Net) Found.push_back({L - 38, Polygon.Net, NetNameOf(Polygon.Net)});
        }
    return Found;
}

THandle GetNetListItem(const platform::TCustomListBox& List) {
    const Integer I = List.ItemIndex();
    if (I < 0 || I >= List.Count()) return 0;
    std::string Name = List.Items()[I];
    // The mark is 12 characters long and is taken to end the line: "GND(SplitPlane)" becomes
    // "GND".
    if (Name.find(SplitPlaneMark) != std::string::npos && Name.size() >= 12) Name.resize(Name.size() - 12);
    for (const TNetEntry& N : ReadBoardNets(CurrentBoard()))
        if (platform::SameText(N.Name, Name)) return N.Net;
    return 0;
}

}  // namespace dorvatz
