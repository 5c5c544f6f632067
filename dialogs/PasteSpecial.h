// The paste special options: paste on the current layer, keep net names, duplicate
// designators and add to component classes, or go on to an array paste.
#pragma once

#include "dialogs/DialogBase.h"

#include <cstdint>

namespace dorvatz {

class TPasteSpecial : public TLibraryDialog {
public:
    // ComponentOptions: the designator and class options apply (components are pasted).
    explicit TPasteSpecial(bool ComponentOptions);
    bool PasteArray = false;
    platform::TCheckBox *OnCurrentLayer = nullptr, *InSameNet = nullptr, *HasSameDesignator = nullptr,
                        *InSameClass = nullptr;

private:
    bool FComponentOptions;
};

}  // namespace dorvatz

// 1 when a paste button closed the dialog (the five flags set), 0 otherwise (flags untouched).
DORVATZ_EXPORT std::uint8_t DORVATZ_RunPasteSpecialDialog(std::uint8_t ComponentOptions,
                                                          std::uint8_t* NotOnCurrentLayer, std::uint8_t* KeepNetName,
                                                          std::uint8_t* AddToComponentClass,
                                                          std::uint8_t* DuplicateDesignator, std::uint8_t* PasteArray);
