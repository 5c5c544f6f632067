// A router run on a test board: the settings folder of its own, the run with the board's units
// (10,000 to the mil) and its scope, the router's settings state reset before and after.
#pragma once

#include "ScratchSettings.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterParameters.h"
#include "autoroute/RouterRun.h"

namespace trazelle::test {

template <class BoardFixture>
class TWithRouterRun : public BoardFixture {
protected:
    TWithRouterRun() {
        autoroute::ResetRouterSettingsState();
        Run.Board = this->Board.get();
        Run.Units.InchesPerUnit = 0.0000001;
        Run.Units.Resolution = 10000;
        autoroute::NormaliseRouterUnits(Run.Units);
    }
    ~TWithRouterRun() override { autoroute::ResetRouterSettingsState(); }
    ScratchSettingsFolder Settings;
    autoroute::TRouterRun Run;
    autoroute::TRouterRunScope Scope{Run};
};

}  // namespace trazelle::test
