// A scripted view fixture with the editor table made, the top layer shown and current, the
// online check and the centre snap off, and the host's designator increment installed.
#pragma once

#include "ScriptedSteps.h"
#include "editing/EditorTable.h"
#include "server/ServerUtils.h"
#include "services/server/BoardQueryServices.h"

namespace editing_test {

class THostIncrement : public trazelle::TBoardQueryServices {
public:
    void IncrementDesignator(std::string& Name, std::string_view Step) override {
        trazelle::IncrementDesignator(Name, Step);
    }
};

class KindEditorsFixture : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        trazelle::CreateEditorTable();
        View->SetLayerShown(trazelle::eTopLayer, true);
        View->SetCurrentLayer(trazelle::eTopLayer);
        trazelle::GlobalSystemOptions->DoOnlineDRC = false;
        trazelle::GlobalSystemOptions->SnapToCentre = false;
        trazelle::InstallBoardQueryServices(&Increment);
    }
    void TearDown() override {
        trazelle::ResetBoardQueryServices();
        trazelle::FreeEditorTable();
        StepFixture::TearDown();
    }
    THostIncrement Increment;
};

}  // namespace editing_test
