// The teardrop options dialog: which pads and vias, which style, add or remove.
#pragma once

#include "dialogs/DialogBase.h"
#include "services/dialogs/ToolRecords.h"

#include <cstdint>

namespace dorvatz {

class TTearDropForm : public TLibraryDialog {
public:
    TTearDropForm();
    trazelle::TTearDropOptions Options;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    // Removing needs no style, report or force: those controls are disabled (their values kept).
    void ApplyActionRule();
    platform::TCheckBox *Pads = nullptr, *Vias = nullptr, *Selected = nullptr, *Report = nullptr, *Force = nullptr;
    platform::TRadioGroup *Style = nullptr, *Action = nullptr;
};

}  // namespace dorvatz

// Copies the 7 bytes in, runs the dialog and copies them back whatever the result (after
// Cancel they are the bytes passed in); 1 on OK.
DORVATZ_EXPORT std::uint8_t DORVATZ_RunPCBTearDropOptionsDialog(trazelle::TTearDropOptions* Options);
