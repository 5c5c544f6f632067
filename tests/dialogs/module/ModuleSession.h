// The fixture of the dialog tests that run through the editor module as the host runs it: the
// main window with the real module loaded (which loads the real dialog library from its folder
// on the first dialog), a copy of the demo board open, and the dialog library's proxies of this
// program bound to the module, to read and set objects. Dialogs are answered by the modal script.
#pragma once

#include "WindowSession.h"
#include "dialogs/EditorBinding.h"
#include "dialogs/Proxies.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Modal.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dialogtest {

using dorvatz::THandle;
namespace ed = dorvatz::editor;

// A proxy of the object, read.
template <class P>
std::unique_ptr<P> Read(THandle H) {
    auto Proxy = std::make_unique<P>(H);
    Proxy->Transfer(dorvatz::DirectionRead);
    return Proxy;
}

class ModuleDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Session.Loaded) << Session.Error;
        platform::SetUnattended(true);
        const std::string Demo = TRAZELLE_MODULE_FOLDER "/demo/Demo.pcb";
        BoardFile = Files.File("Demo.pcb");
        std::filesystem::copy_file(Demo, BoardFile);
        std::string Error;
        Document = Session.Client->OpenFile(BoardFile, Error);
        ASSERT_TRUE(Document) << Error;
        dorvatz::BindEditorApi(TRAZELLE_MODULE_FOLDER);
        ASSERT_TRUE(dorvatz::EditorModuleBound());
        Board = ed::PcbApi_GetCurrentBoardHandle();
        ASSERT_NE(Board, 0u);
    }
    void TearDown() override {
        platform::TModalScript::Instance().Reset();
        dorvatz::UnbindEditorApi();
        platform::SetUnattended(false);
    }

    // The objects of a kind on the board (on one layer, 0 for all), in board order.
    std::vector<THandle> Objects(std::uint8_t ObjectId, std::uint8_t Layer = 0) const {
        std::vector<THandle> Found;
        const THandle It = ed::PcbApi_CreateIterator(Board, ObjectId, std::uint8_t{0}, Layer);
        for (THandle H = ed::PcbApi_GetFirstObject(It); H; H = ed::PcbApi_GetNextObject(It)) Found.push_back(H);
        ed::PcbApi_DestroyIterator(It);
        return Found;
    }
    THandle First(std::uint8_t ObjectId, std::uint8_t Layer = 0) const {
        const auto All = Objects(ObjectId, Layer);
        return All.empty() ? 0 : All.front();
    }
    // Runs the editor's property dialog of the object (the module's road: begin-modify, the
    // dialog library's entry through the module's wrapper, end-modify) with the scripted
    // answer: values set as the user would, then Button pressed. True when the editor took a
    // change (the entry answered other than 7).
    bool Edit(dorvatz::TPCBObject& Object, const std::string& Form,
              std::vector<std::pair<std::string, std::string>> Values, const std::string& Button = "OK",
              std::function<void(platform::TCustomForm&)> Action = {}) {
        platform::TModalAnswer A;
        A.Form = Form;
        A.Values = std::move(Values);
        A.Button = Button;
        A.Action = std::move(Action);
        platform::TModalScript::Instance().Answer(std::move(A));
        // One command of the board, as a process of the module brackets it.
        Send(12, Board);  // begin operation
        Send(7);  // begin batch
        const bool Changed = Object.EditInEditor();
        for (std::uint32_t Code : {8u, 10u, 11u}) Send(Code);  // end of batch, of the process, of the operation
        EXPECT_EQ(platform::TModalScript::Instance().PendingAnswers(), 0u) << Form << " was not shown";
        return Changed;
    }
    // A new object (an object id, or with Dimension a dimension kind) placed on the board.
    THandle NewObject(std::uint8_t Id, bool Dimension = false) {
        namespace d = dorvatz::detail;
        using dorvatz::TEditorEntry;
        const THandle O =
            Dimension
                ? d::CallOr<TEditorEntry::PcbApi_CreateDimensionObject, decltype(&::PcbApi_CreateDimensionObject),
                            PcbApiHandle>(0, Id)
                : d::CallOr<TEditorEntry::PcbApi_CreateObject, decltype(&::PcbApi_CreateObject), PcbApiHandle>(0, Id);
        EXPECT_NE(O, 0u);
        Send(12, Board);
        Send(7);
        d::CallOr<TEditorEntry::PcbApi_AddObjectToContainer, decltype(&::PcbApi_AddObjectToContainer), std::int32_t>(
            1, Board, O);
        for (std::uint32_t Code : {8u, 10u, 11u}) Send(Code);
        return O;
    }
    THandle NewDimension(std::uint8_t Kind) { return NewObject(Kind, true); }
    // Sends a board event to every robot through the module's exported router.
    static void Send(std::uint32_t Code, THandle Primitive = 0) {
        dorvatz::detail::CallIfBound<dorvatz::TEditorEntry::PcbApi_EventRouter_SendMessage,
                                     decltype(&::PcbApi_EventRouter_SendMessage)>(THandle{0}, THandle{0}, Code,
                                                                                  Primitive);
    }
    // What the last dialog showed.
    const platform::TModalFormRecord& Shown() const { return platform::TModalScript::Instance().Shown().back(); }
    bool Undo() { return Session.Client->RunProcess("PCB:Undo").Status == vexlor::TRunStatus::Ran; }
    // The board as saved now, in the binary format or as text.
    std::string Saved(const std::string& Name, const char* Format = "PCB 5.0 Binary File") {
        std::string Error;
        EXPECT_TRUE(Session.Client->SaveCurrentDocumentAs(Files.File(Name), Format, Error)) << Error;
        return hosttest::ReadFile(Files.File(Name));
    }
    // As text, with the date and time of the save taken out.
    std::string SavedText(const std::string& Name) {
        std::string T = Saved(Name, "PCB ASCII File");
        for (const char* Key : {"|DATE=", "|TIME="})
            for (std::size_t P = T.find(Key); P != std::string::npos; P = T.find(Key, P + 1)) {
                const std::size_t End = T.find_first_of("|\r\n", P + 1);
                T.erase(P + 6, End == std::string::npos ? std::string::npos : End - P - 6);
            }
        return T;
    }
    // The first line where two texts differ ("" when they are the same).
    static std::string FirstDifference(const std::string& A, const std::string& B) {
        std::size_t I = 0;
        while (I < A.size() && I < B.size() && A[I] == B[I]) ++I;
        if (I == A.size() && I == B.size()) return {};
        const std::size_t Start = A.rfind('\n', I) == std::string::npos ? 0 : A.rfind('\n', I) + 1;
        return "was: " + A.substr(Start, A.find('\n', I) - Start).substr(0, 300) +
               "\nnow: " + B.substr(Start, B.find('\n', I) - Start).substr(0, 300);
    }

    hosttest::TWindowSession Session;
    hosttest::TTempFolder Files{"dialogtest"};
    std::string BoardFile;
    trazelle::ComPtr<trazelle::IServerDocument> Document;
    THandle Board = 0;
};

}  // namespace dialogtest
