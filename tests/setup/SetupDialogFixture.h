// The setup unit with a board and scripted modal forms and boxes: the fixture of the board
// setup dialogs' tests.
#pragma once

#include "SetupFixture.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Modal.h"

#include <memory>
#include <string>
#include <vector>

namespace setup_test {

class SetupDialogTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // Processes run with the file form of keys off, as every process on a board does.
        trazelle::SetUpperCaseKeysMode(false);
        platform::ResetMessageService();
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(true);
        Board = std::make_unique<trazelle::TBoard>();
    }
    void TearDown() override {
        Board.reset();
        trazelle::SetUpperCaseKeysMode(true);
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(false);
        platform::ResetMessageService();
        SetupTest::TearDown();
    }
    // The texts of the error boxes shown so far.
    static std::vector<std::string> Errors() {
        std::vector<std::string> Out;
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript())
            if (E.Caption == platform::CaptionError) Out.push_back(E.Text);
        return Out;
    }
    // The drill pairs of a list as (low, high).
    static std::vector<std::pair<int, int>> PairsOf(const trazelle::TLayerPairList& List) {
        std::vector<std::pair<int, int>> Out;
        for (trazelle::Integer I = 0; I < List.Count(); ++I)
            Out.emplace_back(List.Get(I)->LowLayer, List.Get(I)->HighLayer);
        return Out;
    }
    // Copper layer ids of a stack from the top.
    static std::vector<int> Chain(const trazelle::TLayerStack& Stack) {
        std::vector<int> Ids;
        Stack.ForEachInChain([&](trazelle::TLayerObject* L) { Ids.push_back(L->LayerId); });
        return Ids;
    }

    std::unique_ptr<trazelle::TBoard> Board;
};

}  // namespace setup_test
