/*
 * Hooks the setup dialogs into three service slots through static objects that live as long as the
 * program. Commands answers DocumentPreferences itself and passes other processes to the service
 * that held the slot before it. InstallSetupDialogs records that earlier service and takes the
 * slot, and ResetSetupDialogs gives it back.
 */
#include "setup/dialogs/SetupDialogUnit.h"

#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/setup/DRCOptionsFrameServices.h"
#include "services/setup/NetDialogServices.h"
#include "services/setup/SetupCommandServices.h"
#include "setup/dialogs/BoardOptionsDialog.h"
#include "setup/dialogs/EditNetDialog.h"
#include "setup/dialogs/LayerStackEditor.h"
#include "setup/dialogs/PreferenceParameters.h"

namespace trazelle {

namespace {

class TSetupDialogCommands final : public TCommandServices {
public:
    TCommandServices* Before = nullptr;

    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        if (Command.Board && platform::SameText(Command.Process, "DocumentPreferences")) {
            // The process counts as handled even when the dialog is cancelled; the result only
            // decides whether the view is redrawn.
            if (ApplyDocumentPreferenceParameters(*Command.Board, Command.Parameters, Command.View) && Command.View)
                Command.View->Redraw();
            return true;
        }
        // Before can be this object if it already held the slot at installation; the test stops
        // the call from recursing without end.
        return Before && Before != this && Before->Run(Command, Reply);
    }
    bool Offers(std::string_view Process, std::string_view Keyword) override {
        if (platform::SameText(Process, "DocumentPreferences")) return true;
        return Before && Before != this ? Before->Offers(Process, Keyword) : false;
    }
};

TSetupDialogCommands Commands;

class TDRCOptionsFrames final : public TDRCOptionsFrameServices {
public:
    platform::TFrame* CreateDRCOptionsFrame(platform::TComponent* Owner, platform::TWinControl* Parent) override {
        return platform::TComponent::Create<TDRCOptions_Frame>(Owner, nullptr, Parent);
    }
    void LoadDRCOptions(platform::TFrame& Frame, TBoard& Board) override {
        // A frame of another type is ignored. The board is assigned first, so that Load runs with
        // it in place.
        if (auto* Page = dynamic_cast<TDRCOptions_Frame*>(&Frame)) {
            Page->Board = &Board;
            Page->Load();
        }
    }
};

TDRCOptionsFrames DRCOptionsFrames;

class TNetDialogs final : public TNetDialogServices {
public:
    bool RunEditNetDialog(TNet& Net, TBoard* Board) override { return trazelle::RunEditNetDialog(nullptr, Net, Board); }
};

TNetDialogs NetDialogs;

}  // namespace

void InstallSetupDialogs() {
    Commands.Before = SetupCommandServicesInstalled() ? &SetupCommandServices() : nullptr;
    InstallSetupCommandServices(&Commands);
    InstallDRCOptionsFrameServices(&DRCOptionsFrames);
    InstallNetDialogServices(&NetDialogs);
}

void ResetSetupDialogs() {
    // Restores the earlier service only while Commands still holds the slot, so one installed
    // later is not displaced. Before is cleared afterwards, since it is needed here.
    if (SetupCommandServicesInstalled() && &SetupCommandServices() == &Commands)
        InstallSetupCommandServices(Commands.Before);
    Commands.Before = nullptr;
    ResetDRCOptionsFrameServices();
    ResetNetDialogServices();
    FreeLayerStackImages();
}

}  // namespace trazelle
