// A small board for the query tests: nets, components with pads, tracks, classes and from-tos,
// with the event router, the group services and the board robots in place, and a board engine.
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/RuleRobots.h"
#include "query/PCBExpressionEngine.h"
#include "query/QueryRuns.h"
#include "services/panels/ExploreAttributeServices.h"
#include "tests/model/TestPrimitives.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace trazelle::test {

// Attribute texts set by the test, per object and attribute id.
class TFakeAttributes : public TExploreAttributeServices {
public:
    // The object's address and the id are looked up together, so a text set for one primitive is
    // never returned for another. A pair without an entry gives an empty text, and Text is
    // overwritten either way, so nothing is left over from an earlier call.
    void GetAttributeText(const TPrimitive& Object, int Id, std::string& Text) override {
        auto It = Texts.find({&Object, Id});
        Text = It == Texts.end() ? std::string() : It->second;
    }
    std::map<std::pair<const TPrimitive*, int>, std::string> Texts;
};

class QueryBoardTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the board already exists when the robots are
    // created, and Attributes is a finished object when its address is handed over.
    QueryBoardTest() {
        InitQueryRuns();
        CreateRuleRobots();
        InstallExploreAttributeServices(&Attributes);
    }
    // The engine was built on a plain pointer to the board, so it goes first. The board then goes
    // while robots and services are still in place, and the services are reset while Attributes
    // still exists, since members are destroyed only after this body.
    ~QueryBoardTest() override {
        Engine.reset();
        Board.reset();
        ResetExploreAttributeServices();
        FreeRuleRobots();
        FreeQueryRuns();
        InstallOwnerServices(nullptr);
    }

    // Hands back the pointer it was given, so a builder can end with it. Fill the object before
    // this call: the builders set net, layer and coordinates first, so that the board receives
    // them complete.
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
    // Coordinates run at 10000 units to the mil: a track from (0, 0) to (30000, 40000) is 5 mil
    // long.
    TTrack* Track(Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* N = nullptr, TLayer L = eTopLayer) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Layer = L;
        T->Net = N;
        return Add(T);
    }
    TVia* Via(Coord X, Coord Y, TNet* N = nullptr) {
        auto* V = new TVia;
        V->X = X, V->Y = Y;
        V->Net = N;
        return Add(V);
    }
    // Belongs to no component, so IsComponentPad is false for it. On the default layer it counts
    // as a through pad, unlike the top-layer pads that Component makes.
    TPad* FreePad(const std::string& Name, Coord X, Coord Y, TLayer L = eMultiLayer, TNet* N = nullptr) {
        auto* P = new TPad;
        P->SetName(Name);
        P->X = X, P->Y = Y, P->Layer = L;
        P->Net = N;
        return Add(P);
    }
    // A component with pads "1".."Count" on the top layer, all on net N.
    TComp* Component(const std::string& Designator, const std::string& Footprint, int Count, TNet* N = nullptr) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        C->Pattern.SetText(Footprint);
        for (int I = 1; I <= Count; ++I) {
            auto* P = new TPad;
            P->SetName(std::to_string(I));
            P->Layer = eTopLayer;
            // Pads stand 100 mil apart in a row, the first at X 1000000 and the second at 2000000.
            // They go into the component, not to the board directly.
            P->X = I * 1000000, P->Y = 0;
            P->Net = N;
            C->AddPrimitive(P);
        }
        return Add(C);
    }
    TPad* PadOf(TComp& C, std::string_view Name) { return C.FindPadByName(Name); }
    TObjectClass* Class(Byte Kind, const std::string& Name, std::initializer_list<const char*> Members,
                        bool Super = false) {
        auto* C = new TObjectClass(Kind);
        C->SetName(Name);
        C->SuperClass = Super;
        for (const char* M : Members) C->AddMemberName(M);
        return Add(C);
    }

    // The query's answer for one object on a fresh engine.
    bool Test(const std::string& Query, TPrimitive* P) {
        // Made at the first query and kept for the rest of the test. Each call registers its text
        // under the same name, so the answer depends on the newest registration winning.
        if (!Engine) Engine = std::make_unique<TPCBExpressionEngine>(Board.get());
        Engine->AddFunction("Test", Query);
        return Engine->TestPrimitive(P);
    }
    TQueryValue Value(const std::string& Query, TPrimitive* P) {
        if (!Engine) Engine = std::make_unique<TPCBExpressionEngine>(Board.get());
        Engine->AddFunction("Test", Query);
        Engine->SetObjectUnderTest(P);
        TQueryValue V;
        Engine->Run("Test", V);
        return V;
    }

    // Members are destroyed in reverse order, so the router scope stands before the board is made
    // and outlasts it.
    TRouterScope Router;
    TFakeAttributes Attributes;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    std::unique_ptr<TPCBExpressionEngine> Engine;
};

}  // namespace trazelle::test
