// The board information summary: the board's extent and its counts of objects, its
// components by side and its nets, and from there the internal plane information.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/DorvatzMain.h"
#include "dialogs/ValueFields.h"

#include <array>
#include <cstdint>
#include <string>

namespace dorvatz {

// The page the dialog showed last (0 at load).
Integer LastBoardInfoPage();

// The picture of the "General" page: a white board with its extent marked.
TPaletteImage BoardInfoPicture();

class TPCBInformation : public TLibraryDialog {
public:
    // Texts: the fifteen texts the module formatted (the board's lowest X and Y, its size, the
    // counts of arcs, fills, pads, tracks, components, holes, strings, vias and nets, one not
    // shown, and the rule violations).
    explicit TPCBInformation(const std::array<std::string, 15>& Texts);

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    void ApplyReportRule();
    std::array<std::string, 15> T;
    platform::TPageControl* PageControl = nullptr;
    platform::TButton *Report = nullptr, *Close = nullptr;
    platform::TImage* WhitePage = nullptr;
    platform::TLabel *MinimumXY = nullptr, *XSize = nullptr, *YSize = nullptr, *Arcs = nullptr, *Fills = nullptr,
                     *Pads = nullptr, *Tracks = nullptr, *TotalComps = nullptr, *Holes = nullptr, *Strings = nullptr,
                     *Vias = nullptr, *NetsLoaded = nullptr, *DRCViolations = nullptr, *TopComps = nullptr,
                     *BotComps = nullptr, *Polygons = nullptr, *Dimensions = nullptr, *Coordinates = nullptr;
    TTeThemeListBox *NetsListBox = nullptr, *CompsListBox = nullptr;
};

}  // namespace dorvatz

// 1 when "Report..." closed the dialog, 0 otherwise.
DORVATZ_EXPORT std::uint8_t DORVATZ_RunPCBInformationDialog(const PcbApiShortString* T1, const PcbApiShortString* T2,
                                                            const PcbApiShortString* T3, const PcbApiShortString* T4,
                                                            const PcbApiShortString* T5, const PcbApiShortString* T6,
                                                            const PcbApiShortString* T7, const PcbApiShortString* T8,
                                                            const PcbApiShortString* T9, const PcbApiShortString* T10,
                                                            const PcbApiShortString* T11, const PcbApiShortString* T12,
                                                            const PcbApiShortString* T13, const PcbApiShortString* T14,
                                                            const PcbApiShortString* T15);
