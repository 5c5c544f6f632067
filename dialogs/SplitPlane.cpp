#include "dialogs/SplitPlane.h"

namespace dorvatz {

TSplitPlane::TSplitPlane(THandle Polygon, THandle Board)
    : TLibraryDialog("SplitPlane", "Split Plane"), FBoard(Board), FPolygon(Polygon) {
    FBoard.Transfer(DirectionRead);
    FPolygon.Transfer(DirectionRead);
    SetClientWidth(280);
    SetClientHeight(90);
    TFormRows Rows(*this, 8, 10, 90, 170);
    ConnectToNet = &Rows.Field<TTeThemeComboBox>("ConnectToNet", "Connect to Net");
    AddOkCancel(*this, "Ok", "Cancel");
    FinishForm();
}

void TSplitPlane::SetState_AllControls() { SetNetCombo(*ConnectToNet, FPolygon.Net, FView); }

void TSplitPlane::GetState_AllControls() {
    // Only the net changes: a polygon written with its own net is left as it was.
    const THandle Before = FPolygon.Net;
    GetNetCombo(*ConnectToNet, FPolygon.Net, FView);
    Changed = FPolygon.Net != Before;
    if (Changed) FPolygon.Transfer(DirectionWrite);
}

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunSplitPlaneDialog(PcbApiHandle Polygon, PcbApiHandle Board) {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        // OK with the net as it was is no change: the editor then splits nothing again.
        auto Form = MakeDialog<TSplitPlane>(Polygon, Board);
        return Form->RunDialog() && Form->Changed ? 1 : 0;
    });
}
