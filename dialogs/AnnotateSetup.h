// The positional re-annotation setup: the order in which components are renumbered, with a
// picture of each order. The chosen order is kept by the library from one opening to the next.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/DorvatzMain.h"

#include <array>
#include <cstdint>

namespace dorvatz {

// The library's annotate order (0 to 4), 0 at load.
std::uint8_t AnnotateOrder();
void SetAnnotateOrder(std::uint8_t Order);

// The picture of an order: the components of a small board numbered along the order's path.
TPaletteImage AnnotateOrderPicture(std::uint8_t Order);

class TSetupAnnotate : public TLibraryDialog {
public:
    TSetupAnnotate();

protected:
    void SetState_AllControls() override;

private:
    // Shows the picture of the chosen item and keeps its order at once.
    void MethodClick();
    platform::TRadioGroup* Method = nullptr;
    platform::TImage* PictureHolder = nullptr;
    std::array<TPaletteImage, 5> Pictures;
};

}  // namespace dorvatz

// Ok: 1 on OK, 0 otherwise; Order: the library's annotate order (read by the caller after OK).
DORVATZ_EXPORT void DORVATZ_RunSetupAnnotateDialog(std::uint8_t* Ok, std::uint8_t* Order);
