// The jump-to-location prompt: a location relative to the board origin, remembered in the
// settings folder from one run to the next.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <cstdint>
#include <string>

namespace dorvatz {

// The file that keeps the texts last typed: "TrazelleOxbel.ini" in the settings folder.
std::string JumpLocationFile();

class TJumpLocation : public TLibraryDialog {
public:
    TJumpLocation(THandle Board, std::int32_t X, std::int32_t Y);
    std::int32_t X, Y;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    TBoard FBoard;
    std::string FFile;
    TTeThemeEdit *XLocation = nullptr, *YLocation = nullptr;
};

}  // namespace dorvatz

// Ok is 0 first; on OK X and Y take the location typed and Ok becomes 1; on Cancel X and Y
// stay as they were.
DORVATZ_EXPORT void DORVATZ_RunJumpLocationDialog(PcbApiHandle Board, std::int32_t* X, std::int32_t* Y,
                                                  std::uint8_t* Ok);
