// The info list dialog: the user picks one name of the sort list (SortList.h), narrowing the
// list with a mask typed above it ("*" any run, "?" any character; a mask without "*" lists the
// names that begin with it). The dialog answers the exact position of the chosen name in the
// sort list, so that a name listed twice still names the object it was added for, and hands the
// mask back as the user left it.
#pragma once

#include "dialogs/DialogBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorvatz {

class TInfoListBox : public TLibraryDialog {
public:
    // Caption: the dialog's caption; Mask: the mask it starts from.
    TInfoListBox(const std::string& Caption, const std::string& Mask);

    // Lists the names that match Mask (a mask without "*" as if it ended in one), in the
    // sort list's order, and selects the first.
    void FilterList(const std::string& Mask);

    // After OK: the mask as the user left it and the 0-based position of the chosen name in the
    // sort list (-1 when nothing was chosen).
    const std::string& ChosenMask() const { return FMask; }
    Integer ChosenPosition() const { return FChosen; }

    TTeThemeEdit* MaskEdit = nullptr;
    TTeThemeListBox* InfoList = nullptr;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    void MaskChange();
    std::string FCaption;
    std::string FMask;
    Integer FChosen = -1;
    // The sort-list position of each listed item.
    std::vector<Integer> FPositions;
};

}  // namespace dorvatz

// Title: the caption; Index: out, the 0-based position of the chosen name (-1 on Cancel or when
// nothing is chosen); Mask: in out, the mask (left as it was on Cancel). Answers 1 on OK, 0
// otherwise.
DORVATZ_EXPORT std::int32_t DORVATZ_RunInfoListDialog(const dorvatz::TShortString* Title, std::int32_t* Index,
                                                      dorvatz::TShortString* Mask);
