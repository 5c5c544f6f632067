#include "setup/dialogs/SetupDialogUnit.h"

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "platform/core/Text.h"
#include "services/setup/SetupCommandServices.h"
#include "setup/dialogs/BoardLayersDialog.h"
#include "setup/dialogs/DrillPairDialogs.h"
#include "setup/dialogs/LayerStackDialog.h"
#include "setup/dialogs/LayerStackEditor.h"

namespace trazelle {

namespace {

class TSetupDialogCommands final : public TCommandServices {
public:
    TCommandServices* Before = nullptr;

    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        if (Command.Board && platform::SameText(Command.Process, "DocumentPreferences") &&
            RunDocumentPreferences(Command))
            return true;
        return Before && Before != this && Before->Run(Command, Reply);
    }
    bool Offers(std::string_view Process, std::string_view Keyword) override {
        if (platform::SameText(Process, "DocumentPreferences")) {
            if (Keyword == "LAYERSTACK" || Keyword == "DRILLPAIRS" || Keyword == "LAYERS" || Keyword == "MECHANICAL")
                return true;
        }
        return Before && Before != this ? Before->Offers(Process, Keyword) : false;
    }

private:
    // The board's setup pages by the "Tab" parameter; false for a page this version lacks.
    static bool RunDocumentPreferences(const TServiceCommand& Command) {
        TBoard& Board = *Command.Board;
        if (Command.Keyword == "LAYERSTACK") {
            RunLayerStackDialog(Board);
            return true;
        }
        if (Command.Keyword == "DRILLPAIRS") {
            if (Board.LayerStack) RunDrillPairDialog(Board, *Board.LayerStack);
            return true;
        }
        if (Command.Keyword == "LAYERS" || Command.Keyword == "MECHANICAL") {
            RunBoardLayersDialog(Board, Command.View);
            return true;
        }
        return false;
    }
};

TSetupDialogCommands Commands;

}  // namespace

void InstallSetupDialogs() {
    Commands.Before = SetupCommandServicesInstalled() ? &SetupCommandServices() : nullptr;
    InstallSetupCommandServices(&Commands);
}

void ResetSetupDialogs() {
    if (SetupCommandServicesInstalled() && &SetupCommandServices() == &Commands)
        InstallSetupCommandServices(Commands.Before);
    Commands.Before = nullptr;
    FreeLayerStackImages();
}

}  // namespace trazelle
