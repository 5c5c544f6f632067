// The paste array setup: the count, the designator increment and the circular or linear
// spacing of an array paste, kept in the editor's system preferences.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <cstdint>

namespace dorvatz {

class TSetupPasteArray : public TLibraryDialog {
public:
    // NoText: the text increment is not asked (greyed out, written back as read).
    TSetupPasteArray(THandle Board, bool NoText);

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    void ArrayTypeClick();
    TBoard FBoard;
    TPcbSystemOptions FOptions;
    TTeThemeEdit *ItemCount = nullptr, *TextIncrement = nullptr, *CircularSpacing = nullptr, *LinearXSpacing = nullptr,
                 *LinearYSpacing = nullptr;
    platform::TLabel *TextIncrementLabel = nullptr, *CircularSpacingLabel = nullptr, *XSpacingLabel = nullptr,
                     *YSpacingLabel = nullptr;
    platform::TCheckBox* RotateItemToMatch = nullptr;
    platform::TRadioButton *CircularArray = nullptr, *LinearArray = nullptr;
};

}  // namespace dorvatz

// 1 on OK (the repeat settings written back), 0 otherwise.
DORVATZ_EXPORT std::uint8_t DORVATZ_RunSetupPasteArrayDialog(PcbApiHandle Board, std::uint8_t NoText);
