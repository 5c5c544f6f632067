// The component rule check dialog: which checks the footprint library's rule check runs.
#pragma once

#include "dialogs/DialogBase.h"

#include <array>
#include <cstdint>

namespace dorvatz {

inline constexpr std::size_t ComponentCheckCount = 9;

class TComponentRuleCheck : public TLibraryDialog {
public:
    // Record: the caller's nine check bytes, edited in place on OK.
    explicit TComponentRuleCheck(std::uint8_t* Record);

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    std::uint8_t* FRecord;
    std::array<platform::TCheckBox*, ComponentCheckCount> Boxes{};
};

}  // namespace dorvatz

// Cell holds the address of the nine check bytes. 1 on OK (the bytes edited in place and the
// same address stored back into the cell), 0 otherwise (the bytes untouched).
DORVATZ_EXPORT std::uint8_t DORVATZ_RunChangeComponentRuleCheck(std::uint8_t** Cell);
