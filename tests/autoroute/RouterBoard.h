// A board for the router tests, and a settings folder of its own for the debug settings file.
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace trazelle::test {

inline constexpr Coord Mil = 10000;

// Points the settings folder at a scratch folder for the life of the object.
class ScratchSettingsFolder {
public:
    ScratchSettingsFolder() {
        Folder = platform::CreateTempFolder("trazelle-router");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
    }
    ~ScratchSettingsFolder() { unsetenv("TRAZELLE_SETTINGS_DIR"); }
    void Write(const std::string& Name, const std::string& Text) const {
        platform::WriteFileAtomic(Folder + "\\" + Name, Text);
    }
    std::string Folder;
};

class RouterBoard : public ::testing::Test {
protected:
    RouterBoard() {
        ResetModuleWideState();
        CreateEventRouter();
        platform::ClearMessageTranscript();
    }
    ~RouterBoard() override {
        Board.reset();
        FreeEventRouter();
        ResetModuleWideState();
    }

    TNet* AddNet(const std::string& Name = "N1") {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    template <class T>
    T* Put(T* P, TNet* Net) {
        P->Net = Net;
        Board->AddPrimitive(P);
        return P;
    }
    TPad* Pad(TNet* Net, Coord X, Coord Y, TLayer Layer = eTopLayer) {
        auto* P = new TPad;
        P->SetName("1");
        P->X = X, P->Y = Y, P->Layer = Layer;
        for (auto& S : P->StackXSize) S = 60 * Mil;
        for (auto& S : P->StackYSize) S = 60 * Mil;
        if (Layer != eMultiLayer) P->HoleSize = 0;
        return Put(P, Net);
    }
    TTrack* Track(TNet* Net, Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer L = eTopLayer) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10 * Mil, T->Layer = L;
        return Put(T, Net);
    }
    TVia* Via(TNet* Net, Coord X, Coord Y) {
        auto* V = new TVia;
        V->X = X, V->Y = Y;
        return Put(V, Net);
    }
    // The texts of the boxes shown since the fixture began.
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript())
            if (E.Kind == platform::TTranscriptKind::Box) Texts.push_back(E.Text);
        return Texts;
    }

    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

}  // namespace trazelle::test
