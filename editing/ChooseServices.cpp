// The location, rectangle, object and net choices as the lower subsystems reach them through
// their seams.
#include "editing/BoardEditor.h"
#include "editing/ChooseLocation.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/editing/EditingServices.h"

namespace trazelle {

namespace {

// The board editor's picks, with the location and the rectangle chosen by the processes of
// ChooseLocation.
class TChooseServices final : public TBoardPickServices {
public:
    bool ChooseLocation(IPCBGraphicalViewInterface* View, std::string_view Prompt, Coord& X, Coord& Y) override {
        return trazelle::ChooseLocation(BoardOfView(View), View, X, Y, Prompt);
    }
    bool ChooseRectangleByCorners(IPCBGraphicalViewInterface* View, std::string_view FirstPrompt,
                                  std::string_view SecondPrompt, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) override {
        return trazelle::ChooseRectangleByCorners(BoardOfView(View), View, X1, Y1, X2, Y2, FirstPrompt, SecondPrompt,
                                                  {});
    }
};

// The net choice that the net tools below the editor ask for.
class TChooseEditingServices final : public TEditingServices {
public:
    bool GraphicallyChooseNet(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Chosen) override {
        if (!trazelle::GraphicallyChooseNet(Board, View, Chosen)) Chosen = nullptr;
        return true;
    }
};

TChooseServices Choose;
TChooseEditingServices Editing;

}  // namespace

void InstallChooseServices() {
    InstallChooseLocationServices(&Choose);
    InstallEditingServices(&Editing);
}

void ResetChooseServices() {
    if (&ChooseLocationServices() == &Choose) ResetChooseLocationServices();
    if (&EditingServices() == &Editing) ResetEditingServices();
}

}  // namespace trazelle
