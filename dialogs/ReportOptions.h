// The board report options dialog: which sections the board report writes.
#pragma once

#include "dialogs/DialogBase.h"
#include "services/dialogs/ToolRecords.h"

#include <array>
#include <cstdint>

namespace dorvatz {

class TReportForm : public TLibraryDialog {
public:
    TReportForm();
    // Bytes 1 to 27 of the record (byte 0 is not the dialog's).
    std::array<std::uint8_t, trazelle::BoardReportOptionCount> Options{};

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    platform::TCheckListBox* Sections = nullptr;
    platform::TCheckBox* SelectBox = nullptr;
};

}  // namespace dorvatz

// 1 when "Report" closed the dialog (bytes 1 to 27 of the record written back), 0 otherwise
// (the record untouched). Byte 0 is never read or written.
DORVATZ_EXPORT std::uint8_t DORVATZ_RunChangeBoardReportOptionsDialog(trazelle::TBoardReportOptions* Options);
