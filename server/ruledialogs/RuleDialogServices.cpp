/*
 * Takes over the setup and design rule check command slots so that their commands open the rule
 * dialogs. Installing records the service found in each slot as Before and then puts a file-wide
 * handler in its place. Run either carries a command out and answers true, or gives it to Pass,
 * whose answer comes from that earlier service. Resetting puts the earlier services back.
 */
#include "server/ruledialogs/RuleDialogServices.h"

#include "editing/ChooseLocation.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "rules/DRCCommand.h"
#include "server/ruledialogs/ApplicableRulesDialog.h"
#include "server/ruledialogs/DRCSetupDialog.h"
#include "server/ruledialogs/DesignRulesDialog.h"
#include "server/ruledialogs/ViolationDialogs.h"
#include "services/rules/DesignRuleCheckCommandServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/SetupCommandServices.h"

namespace trazelle {

namespace {

// The set is built on the first call and shared by later ones.
const LayerSet& PrimitiveLayers() {
    static const LayerSet Layers = LayerSet::Range(1, LastObjectLayer);
    return Layers;
}
constexpr ObjectSet PickedObjects = AllObjects & ~ObjectBit(eConnectionObject);

// The object at a point the user chooses; nil when cancelled or nothing is there.
TPrimitive* ChooseObject(TBoard& Board, IPCBGraphicalViewInterface* View, const char* Prompt) {
    Coord X = 0, Y = 0;
    // Callers get nil both for a cancelled choice and for an empty spot, and cannot tell the two
    // apart.
    if (!ChooseLocation(&Board, View, X, Y, Prompt)) return nullptr;
    return Board.FindObjectAt(X, Y, PickedObjects, PrimitiveLayers(), 2);
}

// A command slot's service that carries some commands itself and hands the rest to the service
// the slot held before.
class TChainedCommands : public TCommandServices {
public:
    TCommandServices* Before = nullptr;
    bool Pass(const TServiceCommand& Command, std::string& Reply) {
        // If the handler was recorded as its own predecessor, calling it would recurse without
        // end, so that case answers false, as an empty slot does.
        return Before && Before != this && Before->Run(Command, Reply);
    }
};

class TSetupCommands final : public TChainedCommands {
public:
    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        if (!Command.Board) return Pass(Command, Reply);
        if (platform::SameText(Command.Process, "EditRules")) {
            RunDesignRulesDialog(Command.Board, Command.View);
            Command.Board->AddDefaultRules();
            return true;
        }
        if (platform::SameText(Command.Process, "ShowApplicableRules")) {
            bool Binary = false;
            ParameterFields().GetBooleanParameter(Command.Parameters, "Binary", Binary);
            TBoard& Board = *Command.Board;
            TPrimitive* First = ChooseObject(Board, Command.View, Binary ? "Choose first object" : "Choose object");
            // Giving up still answers true: the command counts as handled and does not reach the
            // earlier service.
            if (!First) return true;
            TPrimitive* Second = nullptr;
            if (Binary) {
                Second = ChooseObject(Board, Command.View, "Choose second object");
                // Picking the first object again ends the command just as a cancel does, so the
                // dialog gets two different objects or, without Binary, a nil second one.
                if (!Second || Second == First) return true;
            }
            ShowApplicableRulesDialog(First, Second, Command.View);
            return true;
        }
        return Pass(Command, Reply);
    }
};

class TDRCDialogCommands final : public TChainedCommands {
public:
    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        // This test comes first, so a parametric call goes to the earlier service even when it
        // also carries InspectViolation.
        if (!Command.Board || IsParametricDRC(Command.Parameters)) return Pass(Command, Reply);
        std::string Inspect;
        if (GetParameter(Command.Parameters, "InspectViolation", Inspect) && platform::SameText(Inspect, "True")) {
            // The object at the location last under the mouse, picked as a change picks.
            Coord X = 0, Y = 0;
            // With no view or no mouse location nothing is shown, and the setup dialog does not
            // open instead.
            if (Command.View && ViewServices().GetMouseLocation(*Command.View, X, Y))
                ShowViolationsReport(
                    ViewServices().PickPrimitiveAt(*Command.View, X, Y, 2, PrimitiveLayers(), PickedObjects));
            return true;
        }
        RunDRCSetupDialog(Command.Board);
        return true;
    }
};

TSetupCommands SetupCommands;
TDRCDialogCommands DRCDialogCommands;

}  // namespace

void InstallRuleDialogs() {
    // Before has to be read ahead of the install; afterwards the slot would answer with this
    // handler itself.
    SetupCommands.Before = SetupCommandServicesInstalled() ? &SetupCommandServices() : nullptr;
    InstallSetupCommandServices(&SetupCommands);
    DRCDialogCommands.Before = DesignRuleCheckCommandServicesInstalled() ? &DesignRuleCheckCommandServices() : nullptr;
    InstallDesignRuleCheckCommandServices(&DRCDialogCommands);
}

void ResetRuleDialogs() {
    // The slot is given back only while this handler still holds it, so a service installed on top
    // later is not thrown out.
    if (SetupCommandServicesInstalled() && &SetupCommandServices() == &SetupCommands)
        InstallSetupCommandServices(SetupCommands.Before);
    if (DesignRuleCheckCommandServicesInstalled() && &DesignRuleCheckCommandServices() == &DRCDialogCommands)
        InstallDesignRuleCheckCommandServices(DRCDialogCommands.Before);
    SetupCommands.Before = nullptr;
    DRCDialogCommands.Before = nullptr;
}

}  // namespace trazelle
