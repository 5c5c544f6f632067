// A board for the list adapters' tests: the adapter table filled, the event router and the
// owner services running, and small makers for the objects the adapters read and write.
#pragma once

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "panels/ExplorePrimitive.h"
#include "tests/model/TestPrimitives.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {

// Coordinates count 10000 units to the mil: a width of 10 * Mil is stored as 100000, and an offset
// of 5000 is half a mil.
inline constexpr Coord Mil = 10000;

// Base fixture whose makers return plain pointers to objects that the board owns. Use them only
// until the board is reset; a derived fixture that needs its own services at that moment must
// reset the board in its own destructor, which runs before this one.
class ExploreBoardTest : public ::testing::Test {
protected:
    // Router and Board are members, so both exist before this body runs and before a derived
    // constructor adds objects.
    ExploreBoardTest() { FillExploreAdapterTable(); }
    // The board is destroyed while the adapter table and the owner services are still in place;
    // only then are those two removed.
    ~ExploreBoardTest() override {
        Board.reset();
        FreeExploreAdapterTable();
        InstallOwnerServices(nullptr);
    }

    // Hands the object to the board and returns it with its own type. The makers set the fields
    // first, so the board receives a finished object.
    template <class T>
    T* Add(T* P) {
        Board->AddPrimitive(P);
        return P;
    }
    TNet* Net(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        return Add(N);
    }
    // The end points are absolute: the board's origin is not added here, only when a cell is shown
    // or typed.
    TTrack* Track(Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* N = nullptr, TLayer L = eTopLayer) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Layer = L;
        T->Width = 10 * Mil;
        T->Net = N;
        return Add(T);
    }
    TText* Text(const std::string& S, TLayer L = eTopOverlay) {
        auto* T = new TText;
        T->SetText(S);
        T->Layer = L;
        return Add(T);
    }
    TPad* FreePad(const std::string& Name, Coord X, Coord Y, TLayer L = eMultiLayer) {
        auto* P = new TPad;
        P->SetName(Name);
        P->X = X, P->Y = Y, P->Layer = L;
        return Add(P);
    }
    // A component with pads "1".."Count" on the top layer.
    TComp* Component(const std::string& Designator, int Count) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        for (int I = 1; I <= Count; ++I) {
            auto* P = new TPad;
            P->SetName(std::to_string(I));
            P->Layer = eTopLayer;
            // The pads stand in a row 100 mil apart, so a Count of 2 puts "1" at 100 mil and "2"
            // at 200 mil.
            P->X = I * 100 * Mil, P->Y = 0;
            C->AddPrimitive(P);
        }
        // The component goes on the board last, with its pads already in it.
        return Add(C);
    }

    static TExplorePrimitive& AdapterOf(const TPrimitive& P) {
        TExplorePrimitive* A = ExploreAdapterFor(P);
        EXPECT_NE(A, nullptr) << "no adapter for kind " << int(P.GetObjectKind());
        return *A;
    }
    static std::string TextOf(const TPrimitive& P, Integer Attribute) {
        std::string S;
        GetExploreAttributeText(P, Attribute, S);
        return S;
    }
    // Takes text as typed into a cell, so units and origin are worked out by the adapter, unlike a
    // write through SetIntValue.
    static void SetText(TPrimitive& P, Integer Attribute, const std::string& S) {
        AdapterOf(P).SetValueFromText(P, Attribute, S);
    }
    // The board's origin in mils and its unit system.
    void Origin(Coord XMil, Coord YMil, bool Imperial = true) {
        Board->OriginX = XMil * Mil;
        Board->OriginY = YMil * Mil;
        Board->SetImperialUnits(Imperial);
    }

    // Declared before Board, so it is constructed earlier and destroyed later: the board never
    // outlives the event router.
    TRouterScope Router;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

}  // namespace trazelle::test
