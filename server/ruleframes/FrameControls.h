// Controls the rule frames of the routing, length, surface-mount and plane kinds share beyond
// the frame base: pictures, radio groups, real-number edits and the showing of a set of
// controls.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/StdCtrls.h"

#include <initializer_list>

namespace trazelle {

// A picture control of the frame (its bitmap comes with the frame's resources).
platform::TImage* AddFramePicture(platform::TWinControl& Frame, const char* Name, Integer Left, Integer Top);
// A radio group with the items in Columns columns.
platform::TRadioGroup* AddFrameRadioGroup(platform::TWinControl& Frame, const char* Name, const char* Caption,
                                          Integer Left, Integer Top, std::initializer_list<const char*> Items,
                                          Integer Columns);
// A real number read from an edit (blanks around it allowed, and a trailing "%" when Percent);
// false, Value unchanged, for an empty text or one that is no number.
bool ReadRealEdit(const platform::TEdit& Edit, bool Percent, double& Value);
// A percentage as the rule texts write it ("12.5%").
std::string PercentEditText(double Value);
void ShowControls(std::initializer_list<platform::TControl*> Controls, bool Visible);

}  // namespace trazelle
