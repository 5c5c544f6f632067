// The internal plane information: per internal plane of the current board, the nets on it
// (its own net and the nets of its split planes) and the pins of the chosen net with their
// plane connections. It shows and changes nothing.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvatz {

class TInternalPlaneInfo : public TLibraryDialog {
public:
    // Plane: "Plane1" to "Plane16" selects that plane's tab when the board has it.
    explicit TInternalPlaneInfo(std::string_view Plane);
    platform::TTabControl* PlanesTab = nullptr;
    platform::TLabel* NoneLabel = nullptr;
    TTeThemeListBox *NetsListBox = nullptr, *PinsListBox = nullptr;

protected:
    void SetState_AllControls() override;

private:
    void Refresh();
    void NetsListBoxClick();
    TBoard FBoard;
    std::string FPlane;
    std::vector<std::uint8_t> FTabLayers;  // the plane layer of each tab
};

// Runs the dialog (also from the board information's "Pwr/Gnd..." button).
void RunInternalPlaneInfo(std::string_view Plane);

}  // namespace dorvatz

DORVATZ_EXPORT void DORVATZ_RunInternalPlaneInfoDialog(const PcbApiShortString* Plane);
