// The properties of a free text string: its text (or a special string), size, rotation,
// location, layer, font, mirror and lock.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/DorvatzMain.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <cstdint>

namespace dorvatz {

// The illustration of the string's fields.
TPaletteImage FreeStringPicture();

class TChangeString : public TLibraryDialog {
public:
    TChangeString(THandle Board, THandle Text);

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    TBoard FBoard;
    TProxyDialogBoard FView{FBoard};
    TPcbText FText;
    TTeThemeComboBox *Text = nullptr, *Layer = nullptr, *Font = nullptr;
    TTeThemeEdit *StringHeight = nullptr, *StringWidth = nullptr, *Rotation = nullptr, *XLocation = nullptr,
                 *YLocation = nullptr;
    platform::TCheckBox *Mirror = nullptr, *Locked = nullptr, *Selection = nullptr;
    platform::TImage* Picture = nullptr;
};

}  // namespace dorvatz

// 1 when OK changed the string (written back), 7 otherwise.
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeStringDialog(PcbApiHandle Board, PcbApiHandle Text);
