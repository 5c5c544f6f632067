/*
 * Puts two command services in front of those already installed, one in the setup slot and one in
 * the board tool slot. Each handles its own processes and passes the rest to the service it found
 * in the slot, kept in Before. Installing links them in and also sets up the option pages, class
 * dialogs and pad dialogs; resetting undoes this. Both services are single static objects, so the
 * links are shared state.
 */
#include "server/prefdialogs/PreferenceCommands.h"

#include "model/base/Layers.h"
#include "model/base/PcbParam.h"
#include "platform/core/Text.h"
#include "rules/RuleChoice.h"
#include "server/Main.h"
#include "server/classdialogs/ClassDialogs.h"
#include "server/classdialogs/NetlistManager.h"
#include "server/paddialogs/PadDialogs.h"
#include "server/prefdialogs/BoardInformation.h"
#include "server/prefdialogs/PreferencesDialog.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/setup/SetupCommandServices.h"
#include "services/tools/BoardToolCommandServices.h"
#include "setup/dialogs/BoardLayersDialog.h"
#include "setup/dialogs/PreferenceParameters.h"

namespace trazelle {

namespace {

class TPreferenceCommands final : public TCommandServices {
public:
    // Null when the slot was empty at installation; commands not handled here are then answered
    // with false.
    TCommandServices* Before = nullptr;

    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        if (Command.Board && platform::SameText(Command.Process, "EditClasses")) {
            RunObjectClassBrowser(*Command.Board, nullptr);
            return true;
        }
        // A command without a board also goes down the chain. The test against this stops endless
        // recursion when a second installation has found this same object in the slot.
        if (!Command.Board || !platform::SameText(Command.Process, "SetupPreferences"))
            return Before && Before != this && Before->Run(Command, Reply);
        std::string Tab;
        // A Tab parameter wins over all others: a dialog opens and the remaining parameters are
        // not applied.
        if (ParameterFields().GetStringParameter(Command.Parameters, "Tab", Tab)) {
            Tab = platform::Trim(Tab);
            if (platform::SameText(Tab, "Colors"))
                RunBoardLayersDialog(*Command.Board, Command.View);
            else
                RunPreferencesDialog(Command.Board, Command.View, Tab);
            return true;
        }
        if (platform::Trim(Command.Parameters).empty()) {
            RunPreferencesDialog(Command.Board, Command.View, std::string());
            return true;
        }
        const bool Applied = ApplyPreferenceParameters(*Command.Board, Command.Parameters);
        // The server module's flag follows the clearance test's (the parameters set both).
        GeometryVersion2 = RuleGeometryVersion2;
        if (Applied && Command.View) Command.View->Redraw();
        return true;
    }
    bool Offers(std::string_view Process, std::string_view Keyword) override {
        // No board is known here, so a process can be offered although Run, called without a
        // board, passes it on.
        if (platform::SameText(Process, "SetupPreferences") || platform::SameText(Process, "EditClasses")) return true;
        return Before && Before != this ? Before->Offers(Process, Keyword) : false;
    }
};

TPreferenceCommands Commands;

// The board tool processes that open the setup dialogs of the server.
class TSetupToolCommands final : public TCommandServices {
public:
    TCommandServices* Before = nullptr;

    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        if (Command.Board && platform::SameText(Command.Process, "BoardInformation")) {
            RunBoardInformation(*Command.Board);
            return true;
        }
        // The keyword must match exactly, capitals included; other Netlist keywords go to Before.
        if (Command.Board && platform::SameText(Command.Process, "Netlist") && Command.Keyword == "EDITNETS") {
            RunNetlistManager(*Command.Board);
            return true;
        }
        return Before && Before != this && Before->Run(Command, Reply);
    }
    bool Offers(std::string_view Process, std::string_view Keyword) override {
        if (platform::SameText(Process, "BoardInformation")) return true;
        if (platform::SameText(Process, "Netlist") && Keyword == "EDITNETS") return true;
        return Before && Before != this && Before->Offers(Process, Keyword);
    }
};

TSetupToolCommands ToolCommands;

}  // namespace

void InstallPreferenceCommands() {
    RegisterPreferencePages();
    InstallClassDialogs();
    InstallPadDialogs();
    // The slot is read before it is overwritten; the other way round Before would point to
    // Commands itself.
    Commands.Before = SetupCommandServicesInstalled() ? &SetupCommandServices() : nullptr;
    InstallSetupCommandServices(&Commands);
    ToolCommands.Before = BoardToolCommandServicesInstalled() ? &BoardToolCommandServices() : nullptr;
    InstallBoardToolCommandServices(&ToolCommands);
}

void ResetPreferenceCommands() {
    // The slot is given back only while this object still holds it, so a service installed later
    // on top is not thrown out.
    if (SetupCommandServicesInstalled() && &SetupCommandServices() == &Commands)
        InstallSetupCommandServices(Commands.Before);
    Commands.Before = nullptr;
    if (BoardToolCommandServicesInstalled() && &BoardToolCommandServices() == &ToolCommands)
        InstallBoardToolCommandServices(ToolCommands.Before);
    ToolCommands.Before = nullptr;
    ClearOptionsPages();
    ResetClassDialogs();
    ResetPadDialogs();
}

}  // namespace trazelle
