// The net dialog (a net's name, the colour and visibility of its connection lines, and its
// selection) and the colour box it shows the colour in.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <cstdint>
#include <memory>

namespace dorvatz {

// A box painted in one colour. A click asks the editor's colour dialog for a new one; a script
// sets the colour as a number ("0xBBGGRR" or decimal).
class TColorBox : public platform::TCustomControl {
public:
    explicit TColorBox(platform::TComponent* AOwner);
    std::uint32_t BoxColor() const { return FColor; }
    void SetBoxColor(std::uint32_t Value);
    // Runs the editor's colour dialog on a copy of the colour and takes its answer.
    void ChooseColor();
    void Paint(platform::HDC Dc) override;
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

private:
    std::uint32_t FColor = 0;
};

class TChangeNet : public TLibraryDialog {
public:
    TChangeNet(THandle Board, THandle Net);
    // A control, or the colour, differs from what the dialog showed.
    bool Changed() const;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    TBoard FBoard;
    TPcbNet FNet;
    std::uint16_t FFlags = 0;  // the net's primitive attribute word (selection)
    std::uint32_t FShownColor = 0;
    TTeThemeEdit* NetName = nullptr;
    TColorBox* NetColor = nullptr;
    platform::TCheckBox *Hide = nullptr, *Selection = nullptr;
};

}  // namespace dorvatz

// 1 when OK changed the net (written back), 7 otherwise.
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeNetDialog(PcbApiHandle Board, PcbApiHandle Net);
