// The system preferences and the board's settings from process parameters ("Name=Value"
// pairs separated by "|"), as the processes SetupPreferences and DocumentPreferences carry
// them, and the dialog each opens when no parameter applies or a page is named.
#pragma once

#include <string_view>

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// True when Params is not empty (whether or not a key matched).
bool ApplySystemOptionParameters(TBoard& Board, std::string_view Params);
// The system options, then a black background when transparent layers are on.
bool ApplyPreferenceParameters(TBoard& Board, std::string_view Params);
// Layer visibility in the view, the grids, the unit, the grid kind and the sheet; true when
// one of its keys is present. Without a view the layer keys change nothing.
bool ApplyBoardViewParameters(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Params);
// The board view parameters; the dialog of the "Tab" page (Board Options for none) when a
// page is named or no parameter applied.
bool ApplyDocumentPreferenceParameters(TBoard& Board, std::string_view Params, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
