// Fixtures of the board tool tests: a board with a document of a file name in a private
// folder, the host's message list, a footprint library of "SO8" and "R0805", and the settings
// folder of the module services.
#pragma once

#include "NetBoard.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Paths.h"
#include "services/formats/FootprintLibraryServices.h"
#include "services/rules/TouchingPrimitives.h"
#include "services/server/MessageListServices.h"
#include "services/server/ModuleServices.h"

#include <filesystem>
#include <string>
#include <vector>

namespace trazelle::test {

class TFakeMessageList : public TMessageListServices {
public:
    TFakeMessageList() { InstallMessageListServices(this); }
    ~TFakeMessageList() override { ResetMessageListServices(); }
    bool WorkspaceExists() override { return true; }
    void AddMessage(const THostMessage& M) override { Messages.push_back(M); }
    void OpenReport(std::string_view Name) override { Opened.emplace_back(Name); }
    std::vector<THostMessage> Messages;
    std::vector<std::string> Opened;
};

// "SO8": eight 20 by 60 mil pads "1" to "8" on the top layer, 50 mil apart in two rows;
// "R0805": two 40 mil pads "1" and "2", 80 mil apart.
class TFakeFootprints : public TFootprintLibraryServices {
public:
    TFakeFootprints() { InstallFootprintLibraryServices(this); }
    ~TFakeFootprints() override { ResetFootprintLibraryServices(); }
    bool LoadComponentFromLibraryFile(TBoard*, TComp& C, std::string_view Pattern) override {
        ++Loads;
        const auto Pad = [&](const std::string& Name, Coord X, Coord Y, Coord W, Coord H) {
            auto* P = new TPad;
            P->SetName(Name);
            P->X = X, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0;
            for (auto& S : P->StackXSize) S = W;
            for (auto& S : P->StackYSize) S = H;
            C.AddPrimitive(P);
        };
        if (Pattern == "SO8") {
            for (int I = 0; I < 4; ++I) {
                Pad(std::to_string(I + 1), I * 50 * Mil, 0, 20 * Mil, 60 * Mil);
                Pad(std::to_string(8 - I), I * 50 * Mil, 200 * Mil, 20 * Mil, 60 * Mil);
            }
        } else if (Pattern == "R0805") {
            Pad("1", 0, 0, 40 * Mil, 40 * Mil);
            Pad("2", 80 * Mil, 0, 40 * Mil, 40 * Mil);
        } else {
            return false;
        }
        C.SourceFootprintLibrary = "Parts.PcbLib";
        return true;
    }
    int Loads = 0;
};

class TFakeSettingsFolder : public TModuleServices {
public:
    explicit TFakeSettingsFolder(std::string F) : Folder(std::move(F)) { InstallModuleServices(this); }
    ~TFakeSettingsFolder() override { ResetModuleServices(); }
    std::string GetSettingsFolder() override { return Folder; }
    std::string Folder;
};

// A private folder, removed with its files at the end.
struct TScratchFolder {
    TScratchFolder() : Path(platform::CreateTempFolder("tooltest")) { platform::ForceDirectories(Path + "\\settings"); }
    ~TScratchFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(platform::ToPosixPath(Path), Ignored);
    }
    std::string Path;
};

class TFakeBoardDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return FileName; }
    std::string FileName;
};

// A board of a document whose file lies in a private folder of its own.
class ToolBoard : public NetBoard {
protected:
    ToolBoard() {
        Board = std::make_unique<TBoard>(&Document);
        Document.FileName = Folder + "\\Demo Board.PcbDoc";
    }
    ~ToolBoard() override { Board.reset(); }
    std::string Read(const std::string& Name) const {
        std::string Data;
        platform::ReadWholeFile(Name, Data);
        return Data;
    }
    // A component of a footprint of the fake library at (X, Y).
    TComp* Component(const std::string& Designator, const std::string& Footprint, Coord X, Coord Y) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        C->Comment->SetText(Footprint == "SO8" ? "LM358" : "10k");
        C->Pattern.SetText(Footprint);
        C->SetBoard(Board.get());
        C->ReloadFootprint();
        C->MoveByXY(X - C->X, Y - C->Y);
        Board->AddPrimitive(C);
        return C;
    }
    TPad* PadOf(TComp* C, const std::string& Name) const { return C->FindPadByName(Name); }

    TScratchFolder FolderHolder;
    std::string Folder = FolderHolder.Path;
    TFakeBoardDocument Document;
    TFakeMessageList Messages;
    TFakeFootprints Footprints;
    TFakeSettingsFolder Settings{Folder + "\\settings"};
};

}  // namespace trazelle::test
