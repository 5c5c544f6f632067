// Cross-probing: notices from the schematic mark and zoom to the board's objects, and objects
// chosen on the board are sent to the schematic documents of the project, or to every open
// one for a free document.
#include "server/CrossProbe.h"

#include "ScriptedView.h"
#include "ServerFakes.h"
#include "fakes/FakeSiblings.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "render/DrawPrimitive.h"
#include "server/RT_ClientServerInterface.h"
#include "server/SiblingModules.h"
#include "server/api/PcbApi.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

const std::string FakesFolder = TRAZELLE_SERVER_FAKES;

// Records each rectangle instead of moving a view, so a test can check both the corners and how
// often a zoom was asked for.
class TZooms : public TViewManagerServices {
public:
    void ZoomToRect(TBoard&, Coord X1, Coord Y1, Coord X2, Coord Y2) override { Rects.push_back({X1, Y1, X2, Y2}); }
    std::vector<std::array<Coord, 4>> Rects;
};

// Gives each notice test a board with component U1 (pads 5 and a1), a free pad, a text, a track
// and a net. A probe that finds something disables the other objects, so the track, which only the
// handle test probes for, tells whether a mark is in force.
class CrossProbeNotices : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        api::InstallHandleTable();
        InstallViewManagerServices(&Zooms);
        Board.DisplayUnit = 1;  // imperial
        // The origin is not zero and differs in X and Y, so a location that skips the origin or
        // swaps the axes gives other corners.
        Board.OriginX = 50000;
        Board.OriginY = 70000;
        U1 = new TComp;
        U1->Designator->SetText("U1");
        for (const char* Name : {"5", "a1"}) {
            auto* P = new TPad;
            P->SetName(Name);
            P->Layer = eTopLayer;
            // The count grows with each pad added, so the two pads get different positions.
            P->X = 10000 * Integer(U1->GetPrimitiveCount(AllObjects) + 1);
            U1->AddPrimitive(P);
            Pads.push_back(P);
        }
        Board.AddPrimitive(U1);
        FreePad = Add(new TPad);
        FreePad->SetName("Tp1");
        Text = Add(new TText);
        Text->SetText("Hello");
        Track = new TTrack;
        Track->X2 = 100000;  // placed before it is added, so the board's index holds it
        Add(Track);
        Gnd = Add(new TNet);
        Gnd->SetName("Gnd");
    }
    // Zooms is a member of the fixture, so the service must stop pointing at it before it is
    // destroyed. Board is a member too and is destroyed only after this has run.
    void TearDown() override {
        ResetViewManagerServices();
        api::FreeHandleTable();
        FreeEventRouter();
    }
    // Sets the layer before the object goes onto the board and returns the pointer in its own
    // type, so the caller can go on with SetName or SetText.
    template <class T>
    T* Add(T* P) {
        P->Layer = eTopLayer;
        Board.AddPrimitive(P);
        return P;
    }
    // Only the object stays enabled after a probe that found it.
    bool OnlyShown(TPrimitive* Object) { return Object->GetEnabled() && !Track->GetEnabled(); }
    // Two objects are read because one could itself be the target: a probe for Text leaves Text
    // enabled but disables Track.
    bool NothingMarked() { return Track->GetEnabled() && Text->GetEnabled(); }

    TZooms Zooms;
    TBoard Board;
    TComp* U1 = nullptr;
    std::vector<TPad*> Pads;
    TPad* FreePad = nullptr;
    TText* Text = nullptr;
    TTrack* Track = nullptr;
    TNet* Gnd = nullptr;
};

// Fields are counted from 1. A number past the end gives the last field, so field 3 of "A:B" is
// "B" and field 2 of "ABC" is the whole text. Empty fields count as fields: field 2 of "::" is
// empty.
TEST(CrossProbeFields, DelimitedFields) {
    const struct {
        const char* Text;
        Integer N;
        const char* Field;
    } Cases[] = {{"A:B:C", 1, "A"}, {"A:B:C", 2, "B"}, {"A:B:C", 3, "C"}, {"A:B", 3, "B"},
                 {"ABC", 1, "ABC"}, {"ABC", 2, "ABC"}, {"::", 2, ""},     {"A:", 2, ""}};
    for (const auto& C : Cases) EXPECT_EQ(C.Field, GetDelimitedField(C.Text, C.N, ':')) << C.Text << " " << C.N;
}

TEST_F(CrossProbeNotices, PinsByDesignatorAndPinInEitherOrderAndWithoutRegardToCase) {
    for (const char* Id : {"U1-5", "5:U1", "u1-5"}) {
        // Clears the mark of the previous spelling; otherwise a probe that did nothing would still
        // pass on the old mark.
        Board.UnmarkAll();
        CrossProbeNotify(Board, std::string("Kind=Pin|Id=") + Id);
        EXPECT_TRUE(OnlyShown(Pads[0])) << Id;
        EXPECT_FALSE(Pads[1]->GetEnabled()) << Id;
    }
    // The id arrives upper-cased: a pad named in lower case is still found.
    CrossProbeNotify(Board, "Kind=PAD|Id=U1-a1");
    // The mark of the loop above was not cleared and had left this pad disabled, so the new probe
    // has to replace the old mark and enable the pad again.
    EXPECT_TRUE(OnlyShown(Pads[1]));
    // A free pad when no component is named.
    CrossProbeNotify(Board, "Kind=Pin|Id=tp1");
    EXPECT_TRUE(OnlyShown(FreePad));
    Board.UnmarkAll();
    // U1 exists but has no pad 9. The probe then marks nothing at all; it does not fall back to
    // the component.
    CrossProbeNotify(Board, "Kind=Pin|Id=U1-9");
    EXPECT_TRUE(NothingMarked());
}

TEST_F(CrossProbeNotices, ComponentsNetsAndTexts) {
    CrossProbeNotify(Board, "Kind=Part|Id=u1");
    EXPECT_TRUE(OnlyShown(U1));
    // The net name is the field before the colon, so "gnd:x" finds Gnd whatever its case. Track
    // was not put on that net and is therefore disabled.
    CrossProbeNotify(Board, "Kind=NetLabel|Id=gnd:x");
    EXPECT_FALSE(Track->GetEnabled());
    CrossProbeNotify(Board, "Kind=Annotation|Id=hello");
    EXPECT_TRUE(OnlyShown(Text));
    // ID1 names nothing on the board, so the component is found through ID2.
    CrossProbeNotify(Board, "Kind=SheetSymbol|ID1=nothing|ID2=u1");
    EXPECT_TRUE(OnlyShown(U1));
    Board.UnmarkAll();
    // In turn: a component, a net and a text that are not on the board, a kind that marks nothing
    // although U1 exists, a sheet symbol whose only id is not found, and a notice without a kind.
    // None may disable anything.
    for (const char* P : {"Kind=Component|Id=U9", "Kind=Net|Id=VCC", "Kind=Text|Id=None", "Kind=Wire|Id=U1",
                          "Kind=SheetSymbol|ID1=U9", "Id=U1"}) {
        CrossProbeNotify(Board, P);
        EXPECT_TRUE(NothingMarked()) << P;
    }
}

TEST_F(CrossProbeNotices, HandlesNameOnlyObjectsOfThisBoard) {
    // The handle text is made from the board as well as the object and has two parts joined by a
    // colon.
    const std::string Handle = CrossProbeHandle(Board, *Track);
    CrossProbeNotify(Board, "Kind=Handle|Handle=" + Handle);
    EXPECT_TRUE(Track->GetEnabled());
    EXPECT_FALSE(Text->GetEnabled());

    Board.UnmarkAll();
    TBoard Other;
    TTrack Loose;
    // In turn: the right track with another board, a track that is on no board, zeros, a first
    // part that is not a number, and a valid first part without the second. Each must give null,
    // and a notice carrying it must leave the board unmarked.
    for (const std::string& H : {CrossProbeHandle(Other, *Track), CrossProbeHandle(Board, Loose), std::string("0:0"),
                                 std::string("zz:1"), Handle.substr(0, Handle.find(':'))}) {
        EXPECT_FALSE(ObjectOfCrossProbeHandle(Board, H)) << H;
        CrossProbeNotify(Board, "Kind=Handle|Handle=" + H);
        EXPECT_TRUE(NothingMarked()) << H;
    }
    // An object taken off the board is no longer found; a destroyed one's handle goes stale.
    Board.RemovePrimitive(Text);
    EXPECT_FALSE(ObjectOfCrossProbeHandle(Board, CrossProbeHandle(Board, *Text)));
    auto* Gone = Add(new TTrack);
    // The text has to be taken while the object is alive; after the delete only the text is used,
    // and looking it up must give null.
    const std::string GoneHandle = CrossProbeHandle(Board, *Gone);
    Board.RemovePrimitive(Gone);
    delete Gone;
    EXPECT_FALSE(ObjectOfCrossProbeHandle(Board, GoneHandle));
    // Nothing in the fixture deletes Text, so it goes back to the board it was taken from.
    Board.AddPrimitive(Text);
}

TEST_F(CrossProbeNotices, LocationsZoomToTheSquareAroundThePoint) {
    CrossProbeNotify(Board, "Kind=Location|Id=1000:2000");
    ASSERT_EQ(1u, Zooms.Rects.size());
    // The numbers carry no unit and are read in the board's imperial unit: 1000 mil at 10000 units
    // per mil is 10000000, and the board's origin is added to that. The square reaches 1000000
    // units, or 100 mil, to each side of the point.
    const Coord X = 10000000 + 50000, Y = 20000000 + 70000;
    EXPECT_EQ((std::array<Coord, 4>{X - 1000000, Y - 1000000, X + 1000000, Y + 1000000}), Zooms.Rects[0]);
    CrossProbeNotify(Board, "Kind=Location|Id=1mm:0mil");
    ASSERT_EQ(2u, Zooms.Rects.size());
    // A unit written in the text wins over the board's: 1 mm is 39.3701 mil, or 393701 units,
    // before the origin is added and half the square's side taken off.
    EXPECT_EQ(393701 + 50000 - 1000000, Zooms.Rects[1][0]);
    EXPECT_EQ(1, Board.DisplayUnit);  // the board keeps its unit
    // "x" is not a number, so no zoom is asked for and the count stays at 2.
    CrossProbeNotify(Board, "Kind=Location|Id=x:1");
    EXPECT_EQ(2u, Zooms.Rects.size());
}

// ---- Board to schematic ---------------------------------------------------------------------------

// The view finds the queued objects, one per click, where the user clicks.
class TPicks : public TViewServices {
public:
    // Each call uses up one queued object, even when its kind is not in the set asked for. A
    // queued pad met by a set of tracks and vias is dropped and the click finds nothing; an empty
    // queue gives null too. The set is recorded in every case, so the size of Sets is the number
    // of picks.
    TPrimitive* PickPrimitiveAt(IPCBGraphicalViewInterface&, Coord, Coord, Integer, const LayerSet&,
                                ObjectSet Set) override {
        Sets.push_back(Set);
        TPrimitive* Next = Objects.empty() ? nullptr : Objects.front();
        if (!Objects.empty()) Objects.erase(Objects.begin());
        return Next && InObjectSet(Set, Next->ObjectId) ? Next : nullptr;
    }
    std::vector<TPrimitive*> Objects;
    std::vector<ObjectSet> Sets;
};

// A host with a schematic server whose open documents have one view each.
class TSchematicHost : public fakes::TFakeClient {
public:
    Integer GetServerModuleCount() override { return Modules.size(); }
    ComPtr<IServerModule> GetServerModuleAt(Integer I) override { return Modules.at(static_cast<std::size_t>(I)); }
    std::string GetDocumentKindFromFile(std::string_view Path) override {
        // Only the exact ending "SchDoc" in a path of more than 6 characters makes a schematic;
        // every other path counts as a PCB document.
        return Path.size() > 6 && Path.substr(Path.size() - 6) == "SchDoc" ? "SCH" : "PCB";
    }
    ComPtr<IServerDocument> OpenDocument(std::string_view Kind, std::string_view Path) override {
        // Called for its entry in Log; the document it returns is dropped and the one made by Open
        // is used. Tests that call Open directly leave no such entry, so an "OpenDocument" line in
        // Log means that the code under test opened something.
        TFakeClient::OpenDocument(Kind, Path);
        return Open(Kind, Path);
    }
    ComPtr<IServerDocument> Open(std::string_view Kind, std::string_view Path) {
        // The first module creates the documents of both kinds, the board's own included, so
        // Modules must not be empty when this is called.
        ComPtr<IServerDocument> D = Modules[0]->CreateServerDocument(Kind, Path);
        OpenDocuments[std::string(Path)] = D;
        return D;
    }
    std::vector<ComPtr<IServerModule>> Modules;
};

// Plays the user's side of a choice: scripted clicks on a view of a small board, with pad 2 of
// component R1 on net VCC, while the fake host logs what is launched, opened and shown.
class CrossProbeChoices : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        CreateGlobalOptions();
        CreateDrawerTable();
        api::InstallHandleTable();
        InstallViewServices(&Picks);
        Host = platform::MakeInterfaced<TSchematicHost>();
        Host->Modules.push_back(CreateServerObject<fakes::TFakeModule>(Host.Get(), "SCH"));
        SetClientInterface(Host.Get());
        StartSiblingModules(FakesFolder);
        Board = Add(new TBoard);
        Comp = new TComp;
        Comp->Designator->SetText("R1");
        Pad = new TPad;
        Pad->SetName("2");
        Comp->AddPrimitive(Pad);
        Board->AddPrimitive(Comp);
        Net = new TNet;
        Net->SetName("VCC");
        Board->AddPrimitive(Net);
        // Puts the pad on the net, which is where the last field of the id "2:R1:VCC" comes from.
        Pad->Net = Net;
        PcbDocument = Host->Open("PCB", "C:\\P\\Board.PcbDoc");
        Scripted = std::make_unique<test::TScriptedView>(*Board);
        Prompts = std::make_unique<test::TPromptLog>();
    }
    void TearDown() override {
        Prompts.reset();
        // The view was built on *Board, so it has to go before Boards is cleared below.
        Scripted.reset();
        StopSiblingModules();
        SetClientInterface(nullptr);
        // The host, its module and the documents hold each other: let go of them in turn.
        PcbDocument = nullptr;
        Host->OpenDocuments.clear();
        // Destroying a document shortens the module's list, so the loop takes the first one until
        // none is left instead of counting an index up.
        for (const ComPtr<IServerModule>& M : Host->Modules)
            while (M->GetDocumentCount() > 0) M->DestroyServerDocument(M->GetDocument(0).Get());
        Host->Modules.clear();
        Boards.clear();
        ResetViewServices();
        api::FreeHandleTable();
        FreeDrawerTable();
        FreeGlobalOptions();
        FreeEventRouter();
    }
    // Boards takes ownership here; the pointer returned is only for use and stays valid until
    // TearDown clears the list.
    TBoard* Add(TBoard* B) {
        Boards.emplace_back(B);
        return B;
    }
    // Picks the log entries that begin with "LaunchProcess", in the order they were made; rfind
    // with position 0 matches at the start only.
    std::vector<std::string> Launches() {
        std::vector<std::string> L;
        for (const std::string& E : Host->Log)
            if (E.rfind("LaunchProcess", 0) == 0) L.push_back(E);
        return L;
    }
    // The user clicks once for each object, then gives up.
    void Choose(std::string Parameters, std::vector<TPrimitive*> Objects) {
        // The clicks are queued first because CrossProbeChoose runs the whole choice before it
        // returns. All go to the same point, since TPicks answers by order and not by position.
        for (std::size_t I = 0; I < Objects.size(); ++I) Scripted->ClickAt(1000000, 1000000);
        Picks.Objects = std::move(Objects);
        CrossProbeChoose(*Board, Parameters, *PcbDocument, *Scripted->View);
    }

    TPicks Picks;
    std::unique_ptr<test::TScriptedView> Scripted;
    std::unique_ptr<test::TPromptLog> Prompts;
    ComPtr<TSchematicHost> Host;
    std::vector<std::unique_ptr<TBoard>> Boards;
    TBoard* Board = nullptr;
    TComp* Comp = nullptr;
    TPad* Pad = nullptr;
    TNet* Net = nullptr;
    ComPtr<IServerDocument> PcbDocument;
};

TEST_F(CrossProbeChoices, AFreeDocumentSendsToEveryOpenSchematicAndOpensNone) {
    Host->Open("SCH", "C:\\Other\\A.SchDoc");
    Host->Open("SCH", "C:\\Other\\B.SchDoc");
    Choose("", {Pad});
    // The id holds the pad's name, its component's designator and its net, in that order.
    const std::string Expected = "Kind=Pad|Id=2:R1:VCC|Handle=" + CrossProbeHandle(*Board, *Pad);
    const std::vector<std::string> Sent = Launches();
    // One launch for each of the two schematics. The board's own document is open as well but is
    // not sent anything.
    ASSERT_EQ(2u, Sent.size());
    EXPECT_EQ("LaunchProcess(SCH:CrossProbeNotify," + Expected + ",255)", Sent[0]);
    for (const std::string& E : Host->Log) EXPECT_EQ(std::string::npos, E.find("OpenDocument")) << E;
    EXPECT_EQ(AllObjects, Picks.Sets.front());
    EXPECT_EQ("Choose object", Prompts->Prompts.front());
}

TEST_F(CrossProbeChoices, AProjectOpensItsClosedSchematicsAndShowsTheBoardAgain) {
    // The entry gives access to the state kept inside the fake library, so filling Projects here
    // is what places the board in a project. The library object must outlive Workspace, which
    // refers into it.
    platform::TDynamicLibrary Holvane(platform::LoadLibraryFromFolder("Holvane.dll", FakesFolder));
    auto& Workspace = *reinterpret_cast<fakes::THolvaneState* (*)()>(Holvane.Entry("FakeHolvane_State"))();
    Workspace.Projects = {{"P.PrjPcb", {"C:\\P\\Board.PcbDoc", "C:\\P\\Top.SchDoc", "C:\\P\\Sub.SchDoc"}}};
    Host->Open("SCH", "C:\\P\\Top.SchDoc");
    Host->Open("SCH", "C:\\Other\\Elsewhere.SchDoc");  // open, but not in the project
    Choose("TargetKind1=Part", {Comp});
    // The two are Top, which was open, and Sub, which was not; Elsewhere gets nothing because the
    // project does not list it.
    EXPECT_EQ(2u, Launches().size());
    const auto Opened = std::find(Host->Log.begin(), Host->Log.end(), "OpenDocument(SCH,C:\\P\\Sub.SchDoc)");
    // Must stop the test when nothing was found, as the next check reads the entry after this one.
    ASSERT_NE(Host->Log.end(), Opened);
    EXPECT_EQ("ShowDocument(C:\\P\\Sub.SchDoc)", *(Opened + 1));
    EXPECT_EQ("ShowDocument(C:\\P\\Board.PcbDoc)", Host->Log.back());
    // A component has only its designator in the id: the other two fields stay empty but keep
    // their colons.
    EXPECT_NE(std::string::npos, Launches()[0].find("Kind=Component|Id=R1::|"));
    // The projects belong to the library and not to the fixture, so TearDown would not clear them.
    Workspace.Projects.clear();
}

TEST_F(CrossProbeChoices, TargetKindsNarrowTheChoice) {
    // CONNECTION offers nets only, not connection lines; NET offers every object in net mode.
    Choose("TargetKind1=Connection", {Net});
    EXPECT_EQ(ObjectBit(eNetObject), Picks.Sets.front());
    // Sets only grows, so it is emptied to make front() the set of the next choice.
    Picks.Sets.clear();
    // Kinds are read without regard to case, and Wire adds no object kind to the set. The pad is
    // refused by TPicks, and the choice ends after that one pick.
    Choose("TargetKind1=track|TargetKind2=Via|TargetKind3=Wire", {Pad});  // a pad is not offered
    ASSERT_EQ(1u, Picks.Sets.size());
    EXPECT_EQ(MakeObjectSet({eTrackObject, eViaObject}), Picks.Sets.front());
    EXPECT_TRUE(Launches().empty());
    // A launch needs an open schematic to go to, so one is opened only for this last choice, and
    // the log is emptied so that one launch is all it may hold.
    Host->Open("SCH", "C:\\Other\\A.SchDoc");
    Host->Log.clear();
    Choose("TargetKind1=Net", {Pad});
    ASSERT_EQ(1u, Launches().size());
    // In net mode the pad still supplies its component and net, but its own name is left out:
    // ":R1:VCC" where a pad choice sends "2:R1:VCC".
    EXPECT_NE(std::string::npos, Launches()[0].find("Kind=Net|Id=:R1:VCC|"));
}

}  // namespace
