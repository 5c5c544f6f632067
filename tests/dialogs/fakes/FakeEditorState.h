// The state of the fake editor module the proxy tests bind against: every call is recorded, and
// the answers are set by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fakeeditor {

struct TState {
    std::vector<std::string> Calls;
    std::uint8_t ObjectId = 0;  // the kind every handle reports
    std::uint8_t StackMode = 0;  // the pad's stack mode
    std::int32_t PadAnswer = 0;  // the answer of the pad query
    std::int32_t ReferenceCount = 0;  // dimension references the editor reports
    std::int32_t KindAnswer = 0;  // the answer of the dimension kind queries
    std::vector<std::string> Members;  // class members
    std::string Text;  // the text a text query reads
    std::uint8_t ConnectMode = 0;  // the plane connection mode a read answers
    std::uint32_t ChosenColor = 0;  // what the colour dialog answers
    // The board: a stack of layers (top to bottom), its drill pairs and its snap grid.
    std::vector<std::uint8_t> Stack;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> Pairs;
    double SnapX = 0, SnapY = 0;
    std::string PlaneNet;  // the net of every plane
    std::vector<std::pair<std::string, std::uint8_t>> TypeMappings;  // designator prefix mappings
};

}  // namespace fakeeditor

extern "C" fakeeditor::TState* FakeEditor_State();
