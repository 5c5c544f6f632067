// The exported interface as a client sees it: the built libtrazelle.so loaded by file name, every
// entry bound by name, a board document of the module edited through the entries alone.
#include "ServerFakes.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "server/Main.h"
#include "server/api/PcbApiEntries.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// Every entry, bound from the loaded module.
struct TEntries {
// The entry list is expanded twice with different macros. Here each name becomes a member with the
// type of its declaration in the header. The type is taken with decltype, which does not use the
// function itself, so the test program need not link to the entries. The leading :: is needed
// because the member has the same name as the function.
#define TRAZELLE_API_MEMBER(Name) decltype(&::Name) Name = nullptr;
    PCBAPI_ENTRIES(TRAZELLE_API_MEMBER)
#undef TRAZELLE_API_MEMBER

    // The names that did not bind.
    std::vector<std::string> Bind(void* Library) {
        std::vector<std::string> Missing;
// The second expansion looks each entry up under its plain name, so the module has to export them
// unmangled. A miss is noted and the loop goes on, so one run collects them all.
#define TRAZELLE_API_BIND(Name)                                        \
    Name = reinterpret_cast<decltype(&::Name)>(dlsym(Library, #Name)); \
    if (!Name) Missing.push_back(#Name);
        PCBAPI_ENTRIES(TRAZELLE_API_BIND)
#undef TRAZELLE_API_BIND
        return Missing;
    }
};

// Copies without a check: the text must have at most 255 characters, the most that the length byte
// can state.
PcbApiShortString Short(std::string_view Text) {
    PcbApiShortString S{};
    S.Length = static_cast<std::uint8_t>(Text.size());
    std::memcpy(S.Chars, Text.data(), Text.size());
    return S;
}

// One track's record, as the client keeps it.
struct TTrackRecord {
    // The defaults matter when the record is written to a track: a test that sets only the ends
    // and the width also passes layer 1, moveable 1 and no owners.
    std::uint16_t Attributes = 0, StateWord = 0;
    std::uint8_t Layer = 1, Moveable = 1;
    PcbApiHandle Net = 0, Component = 0, Polygon = 0, Coordinate = 0, Dimension = 0;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
};

// Loads the module as a host would and opens one board document in it. The objects behind Module
// and Document run code of the loaded library, so both pointers have to be released before it is
// closed.
class PcbApiModule : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsFolder = platform::ToPosixPath(platform::CreateTempFolder("trazelle-api"));
        setenv("TRAZELLE_SETTINGS_DIR", SettingsFolder.c_str(), 1);
        // RTLD_NOW resolves every symbol at once, so a missing function fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the module's names out of the global scope, which
        // leaves dlsym as the way to reach them.
        Library = dlopen(TRAZELLE_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Library, nullptr) << dlerror();
        const auto Missing = Api.Bind(Library);
        ASSERT_TRUE(Missing.empty()) << Missing.front();
        // The module object comes from this one factory function, not from the entries, which
        // offer no way to create it in this test.
        const auto Factory = reinterpret_cast<TServerFactoryFunction>(dlsym(Library, "ServerFactory"));
        ASSERT_NE(Factory, nullptr);
        Client = platform::MakeInterfaced<TFakeClient>();
        Module.Attach(Factory(Client.Get()));
        ASSERT_TRUE(Module);
        Document = Module->CreateServerDocument("PCB", "C:\\API.PCB");
        ASSERT_TRUE(Document);
        // The document's view becomes the client's current one before the board is asked for,
        // since the entry answers for the current board.
        Client->CurrentView = Document->GetView(0);
        Board = Api.PcbApi_GetCurrentBoardHandle();
        ASSERT_NE(Board, 0u);
    }
    void TearDown() override {
        // First the client lets go of the view and of any document a test listed with it. Then the
        // document is destroyed while its module still exists, then the module is released, and
        // only then is the library closed. A release after dlclose could run code that is no
        // longer mapped.
        Client->CurrentView = nullptr;
        Client->OpenDocuments.clear();
        // A test may already have destroyed the document and cleared the pointer, in which case
        // there is nothing to do here.
        if (Document) Module->DestroyServerDocument(Document.Get());
        Document = nullptr;
        Module = nullptr;
        if (Library) {
            EXPECT_EQ(dlclose(Library), 0);
        }
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::error_code Ignored;
        // The error code overload reports a failed removal without throwing, so it cannot hide the
        // test's own result.
        std::filesystem::remove_all(SettingsFolder, Ignored);
    }

    std::string SettingsFolder;  // POSIX form

    // One call for both directions, since every field goes by address: with mode 0 or 2 the track
    // takes the values in R, with mode 1 R receives those of the track. It answers 0 when done and
    // 1 when refused. The entry's parameter order differs from the record's field order: Net comes
    // before Moveable.
    std::int32_t Track(std::uint8_t Mode, PcbApiHandle T, TTrackRecord& R) {
        return Api.PcbApi_QueryTrack(Mode, T, &R.Attributes, &R.StateWord, &R.Layer, &R.Net, &R.Moveable, &R.Component,
                                     &R.X1, &R.Y1, &R.X2, &R.Y2, &R.Width, &R.Polygon, &R.Coordinate, &R.Dimension);
    }
    // The tracks the board iterator visits on the top layer.
    std::vector<PcbApiHandle> TopTracks() {
        std::vector<PcbApiHandle> Found;
        // The 4 is the object id of a track, the same number that creates one. Handle 0 ends the
        // walk, and the iterator has to be destroyed by the client.
        const PcbApiHandle It = Api.PcbApi_CreateIterator(Board, 4, 0, 1);
        for (PcbApiHandle O = Api.PcbApi_GetFirstObject(It); O; O = Api.PcbApi_GetNextObject(It)) Found.push_back(O);
        Api.PcbApi_DestroyIterator(It);
        return Found;
    }

    void* Library = nullptr;
    TEntries Api;
    ComPtr<TFakeClient> Client;
    ComPtr<IServerModule> Module;
    ComPtr<IServerDocument> Document;
    PcbApiHandle Board = 0;
};

TEST_F(PcbApiModule, ATrackMadeAndEditedInsideUndoStepsIsQueriedBackAndUndone) {
    EXPECT_EQ(Api.PcbApi_GetObjectIdFromObjectHandle(Board), 20);
    const PcbApiShortString Name = Short("C:\\API.PCB");
    // The lookup by file name goes through the documents the client has open, so the document is
    // listed there first. The answer must be the very handle the fixture already holds.
    Client->OpenDocuments["C:\\API.PCB"] = Document;
    EXPECT_EQ(Api.PcbApi_GetBoardHandleFromFileName(&Name), Board);

    // Made, filled and placed in one step.
    Api.PcbApi_NewUndo(Board);
    const PcbApiHandle T = Api.PcbApi_CreateObject(4);
    ASSERT_NE(T, 0u);
    TTrackRecord R;
    R.X1 = 100000;
    R.Y1 = 200000;
    R.X2 = 900000;
    R.Y2 = 200000;
    R.Width = 120000;
    // The fields are set while the track still belongs to the client, before it is placed, so the
    // board receives it complete.
    ASSERT_EQ(Track(0, T, R), 0);
    EXPECT_EQ(Api.PcbApi_AddObjectToContainer(Board, T), 0);
    Api.PcbApi_EndUndo(Board);
    EXPECT_EQ(TopTracks(), std::vector<PcbApiHandle>{T});
    // The answer 1 is a refusal: once placed, the track is the board's to free. It stays alive,
    // and the rest of the test goes on using T.
    EXPECT_EQ(Api.PcbApi_DestroyObject(T), 1);  // the board's now

    // Changed in a bracket of its own, announced with begin-modify and end-modify.
    Api.PcbApi_NewUndo(Board);
    // The write stands between the two messages, and both stand inside the undo step. The undo
    // further down relies on this bracket to bring back the old end and width.
    Api.PcbApi_EventRouter_SendMessage(T, 0, 1, 0);
    // A write passes the whole record, so the change starts from a copy of R; fields left at other
    // values would be changed on the track too.
    TTrackRecord Changed = R;
    Changed.X2 = 1500000;
    Changed.Width = 250000;
    ASSERT_EQ(Track(2, T, Changed), 0);
    Api.PcbApi_EventRouter_SendMessage(T, 0, 3, 0);
    Api.PcbApi_EndUndo(Board);

    TTrackRecord Back;
    ASSERT_EQ(Track(1, T, Back), 0);
    EXPECT_EQ(Back.X2, 1500000);
    EXPECT_EQ(Back.Width, 250000);
    EXPECT_EQ(Back.Layer, 1);
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    ASSERT_EQ(Api.PcbApi_QueryObjectBoundingRectangle(T, &X1, &Y1, &X2, &Y2), 0);
    // The rectangle covers the track's width as well as its centre line, so its right edge may lie
    // beyond the end at 1500000.
    EXPECT_GE(X2, 1500000);
    // The spatial index follows the change: the new end is found there.
    PcbApiLayerSet Top{};
    // The set has one bit for each layer number: 2 is bit 1, so it holds layer 1 alone. The kinds
    // are given in the same way below, where 1u << 4 stands for object id 4.
    Top.Bytes[0] = 2;
    // The window spans 1400000 to 1600000 across and 100000 to 300000 up. It holds the new end at
    // 1500000, 200000, while the old track ended at 900000, so a hit depends on the index having
    // been updated.
    const PcbApiHandle S = Api.PcbApi_CreateSpatialIterator(Board, 1400000, 100000, 1600000, 300000, &Top, 1u << 4);
    std::uint8_t Id = 0;
    EXPECT_EQ(Api.PcbApi_GetFirstSpatialObject(S, &Id), T);
    EXPECT_EQ(Id, 4);
    Api.PcbApi_DestroySpatialIterator(S);

    // The steps come off in reverse order. The first undo takes back only the second bracket: X2
    // goes from 1500000 to 900000 and the width from 250000 to 120000. The second empties the
    // layer.
    Api.PcbApi_DoUndo(Board);
    ASSERT_EQ(Track(1, T, Back), 0);
    EXPECT_EQ(Back.X2, 900000);
    EXPECT_EQ(Back.Width, 120000);
    Api.PcbApi_DoUndo(Board);
    EXPECT_TRUE(TopTracks().empty());
    Api.PcbApi_DoRedo(Board);
    // The redo brings the track back under the same handle, so a client may keep T across undo and
    // redo.
    EXPECT_EQ(TopTracks(), std::vector<PcbApiHandle>{T});
}

// A client's event handler on the board view: its step callbacks follow the base steps, its
// finish test ends the run, and a handler that destroys itself from a callback is freed after
// the run, not under it.
TEST_F(PcbApiModule, EventHandlerRunsTheClientsStepsAndTests) {
    // The callbacks are plain functions without captures, so everything they count or need reaches
    // them through this struct, passed as the context pointer.
    struct TCounts {
        int Spaces = 0, Commits = 0, Cancels = 0, OtherKeys = 0;
        std::uint16_t LastKey = 0;
        TEntries* Api = nullptr;
        PcbApiHandle Self = 0;
    } Counts;
    Counts.Api = &Api;
    PcbApiEventHandlerCallbacks Callbacks{};
    PcbApiEventHandlerTests Tests{};
    // Pairs a function with its context in the form the callback tables hold, where the function
    // is kept as an untyped pointer.
    auto Step = [](void (*F)(void*), void* Context) { return PcbApiCallback{reinterpret_cast<void*>(F), Context}; };
    // Entry 10 is called for the space key, and entries 30 and 31 count how the run ends, by
    // commit or by cancel.
    Callbacks.Entries[10] = Step(
        [](void* C) {
            ++static_cast<TCounts*>(C)->Spaces;
            platform::AdvanceFakeClock(600);  // longer than the double-click time: a still end commits
        },
        &Counts);
    Callbacks.Entries[30] = Step([](void* C) { ++static_cast<TCounts*>(C)->Commits; }, &Counts);
    Callbacks.Entries[31] = Step([](void* C) { ++static_cast<TCounts*>(C)->Cancels; }, &Counts);
    // The finish test: it answers 1 once two spaces have been counted, which ends the run. The
    // unary plus turns the lambda into a function pointer, since reinterpret_cast does not accept
    // the lambda itself.
    Tests.Entries[1] = PcbApiCallback{
        reinterpret_cast<void*>(+[](void* C) -> std::uint8_t { return static_cast<TCounts*>(C)->Spaces == 2; }),
        &Counts};
    // Gets the keys that have no callback of their own. It destroys the handler while that handler
    // is still running, so the freeing has to wait until the run has returned.
    auto OtherKey = +[](void* C, std::uint16_t Key) -> std::uint8_t {
        auto* Counts = static_cast<TCounts*>(C);
        ++Counts->OtherKeys;
        Counts->LastKey = Key;
        Counts->Api->PcbApi_DestroyEventHandler(Counts->Self);
        return 1;
    };
    // Puts a settable clock in place for this test, which the space callback moves forward by 600
    // at each press.
    platform::ScopedFakeClock Clock;
    const PcbApiHandle Handler =
        Api.PcbApi_CreateEventHandler(Board, &Callbacks, &Tests, reinterpret_cast<void*>(OtherKey), &Counts);
    ASSERT_NE(Handler, 0u);
    // The handle is known only after creation, so it is stored now, before the run can reach the
    // key callback that uses it.
    Counts.Self = Handler;
    // All input is queued beforehand, because the run reads the queue and returns only when it is
    // over. Q comes first, so the handler has already asked for its own end when the two spaces
    // arrive, and they must still be served.
    for (int Vk : {int('Q'), platform::VK_SPACE, platform::VK_SPACE}) {
        platform::PostKeyInput(nullptr, platform::WM_KEYDOWN, Vk);
        platform::PostKeyInput(nullptr, platform::WM_KEYUP, Vk);
    }
    EXPECT_EQ(Api.PcbApi_RunEventHandler(Handler), 1);
    EXPECT_EQ(Counts.Spaces, 2);
    // One, not three: the two spaces went to their own callback and did not reach this one as
    // well.
    EXPECT_EQ(Counts.OtherKeys, 1);
    EXPECT_EQ(Counts.LastKey, 'Q');
    EXPECT_EQ(Counts.Commits, 1);
    EXPECT_EQ(Counts.Cancels, 0);
    // The handler destroyed itself from its key callback: gone once the run ended.
    EXPECT_EQ(Api.PcbApi_RunEventHandler(Handler), 0);
    EXPECT_EQ(Api.PcbApi_CreateEventHandler(0, &Callbacks, &Tests, nullptr, nullptr), 0u);
}

TEST_F(PcbApiModule, HandlesOfDestroyedObjectsAreRefused) {
    const PcbApiHandle T = Api.PcbApi_CreateObject(4);
    TTrackRecord R;
    ASSERT_EQ(Track(1, T, R), 0);
    EXPECT_EQ(Api.PcbApi_DestroyObject(T), 0);
    // A marker value: a refused query must leave the caller's variables as they were, so 77 has to
    // survive the call.
    R.X1 = 77;
    EXPECT_EQ(Track(1, T, R), 1);
    EXPECT_EQ(R.X1, 77);  // untouched
    EXPECT_EQ(Api.PcbApi_GetObjectIdFromObjectHandle(T), 0);
    EXPECT_EQ(Api.PcbApi_DestroyObject(T), 1);

    // A board that goes with its document, a walk that was over it, and a pad of the client's
    // that was given the board.
    const PcbApiHandle It = Api.PcbApi_CreateIterator(Board, 0, 0, 0);
    const PcbApiHandle Pad = Api.PcbApi_CreateObject(2);
    EXPECT_EQ(Api.PcbApi_SetOwnerBoard(Pad, Board), 0);
    // The client drops the view before its document is destroyed, and clearing Document afterwards
    // tells TearDown that the work is done.
    Client->CurrentView = nullptr;
    Module->DestroyServerDocument(Document.Get());
    Document = nullptr;
    EXPECT_EQ(Api.PcbApi_GetObjectIdFromObjectHandle(Board), 0);
    // The iterator has a handle of its own that outlives the board, so the walk must notice the
    // loss and end at once. The client still has to destroy it, as happens below.
    EXPECT_EQ(Api.PcbApi_GetFirstObject(It), 0u);
    EXPECT_EQ(Api.PcbApi_CreateIterator(Board, 0, 0, 0), 0u);
    EXPECT_EQ(Api.PcbApi_GetCurrentBoardHandle(), 0u);
    Api.PcbApi_NewUndo(Board);  // nothing to do, nothing to crash
    Api.PcbApi_DestroyIterator(It);
    std::int32_t XSize = 0, YSize = 0;
    // The pad was never placed on the board, so it did not go with it. It must still answer for
    // its size and be redrawn without reaching for the board it was given.
    EXPECT_EQ(Api.PcbApi_QueryPadOrViaSizeOnLayer(Pad, 1, &XSize, &YSize), 0);
    EXPECT_EQ(Api.PcbApi_QueryObjectGraphicallyInvalidate(Pad), 0);
    // The answer is 0 this time, because the pad was the client's all along.
    EXPECT_EQ(Api.PcbApi_DestroyObject(Pad), 0);
}

// Every entry with nil, stale, forged and wrong-kind handles, every mode, bad layers, nil
// variables and short buffers: each answers its failure and nothing breaks (the run is under
// the address sanitizer).
TEST_F(PcbApiModule, EveryEntrySurvivesBadCalls) {
    // Made and destroyed at once, to have a handle that was valid and is so no longer.
    const PcbApiHandle Stale = Api.PcbApi_CreateObject(4);
    Api.PcbApi_DestroyObject(Stale);
    const PcbApiHandle Iterator = Api.PcbApi_CreateIterator(Board, 0, 0, 0);
    const PcbApiHandle Live = Api.PcbApi_CreateObject(1);  // an arc: the wrong kind for most entries
    // The handles are none, an invented one, a destroyed object, the board, a walk, an arc, all
    // bits set, and the stale handle with one bit of its generation half flipped, which keeps the
    // slot.
    const std::vector<PcbApiHandle> Handles = {
        0, 1, Stale, Board, Iterator, Live, ~PcbApiHandle{0}, Stale ^ (PcbApiHandle{1} << 32)};
    std::uint16_t W = 0;
    std::uint8_t B = 0;
    std::int16_t S16 = 0;
    std::int32_t I = 0;
    double D = 0;
    PcbApiHandle H = 0;
    PcbApiShortString Str = Short("x");
    PcbApiLayerSet Layers{};
    char Text[8] = "";
    std::vector<std::uint8_t> Block(18537);
    std::vector<std::int32_t> Strokes(8);
    PcbApiRoutingDirections Directions{};

    for (PcbApiHandle X : Handles) {
        // Modes 0 and 2 write to the object, while 1 and 7 read from it.
        for (std::uint8_t Mode : {0, 1, 2, 7}) {
            for (std::uint8_t Layer : {0, 1, 76, 200}) {
                // B and H serve both as input and as output. A writing mode takes them as the
                // layer and as the handles of owners, so the bad values get in that way too, and a
                // reading mode may overwrite them. They are therefore set again before the next
                // group of calls.
                B = Layer;
                H = X;
                const std::int32_t Common = Api.PcbApi_QueryPrimitive(Mode, X, &W, &W, &B, &H, &H, &B);
                // Only the board and the arc are live primitives, so they may answer either way;
                // for all other handles the common fields must be refused.
                if (X != Board && X != Live) {
                    EXPECT_EQ(Common, 1);
                }
                // One missing variable is enough to refuse the whole call, even for the board and
                // the arc.
                EXPECT_EQ(Api.PcbApi_QueryPrimitive(Mode, X, nullptr, &W, &B, &H, &H, &B), 1);
                Api.PcbApi_GetObjectBitField2(Mode, X, nullptr);
                Api.PcbApi_GetObjectBitField3(Mode, X, nullptr);
                B = Layer;
                H = X;
                // No handle in the list names a track, so 1 is expected without exception. The arc
                // entry below carries no expectation, because Live really is an arc and may
                // answer.
                EXPECT_EQ(Api.PcbApi_QueryTrack(Mode, X, &W, &W, &B, &H, &B, &H, &I, &I, &I, &I, &I, &H, &H, &H), 1);
                Api.PcbApi_QueryArc(Mode, X, &W, &W, &B, &H, &B, &H, &I, &I, &I, &D, &D, &I, &H);
                Api.PcbApi_QueryArc(Mode, X, &W, &W, &B, &H, &B, &H, &I, &I, &I, nullptr, &D, &I, &H);
                EXPECT_EQ(Api.PcbApi_QueryVia(Mode, X, &W, &W, &B, &H, &B, &H, &I, &I, &I, &I, &B, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryFill(Mode, X, &W, &W, &B, &H, &B, &H, &I, &I, &I, &I, &H, &D), 1);
                EXPECT_EQ(
                    Api.PcbApi_QueryText(Mode, X, &W, &W, &B, &H, &B, &H, &I, &I, &I, &W, &D, &B, &Str, &I, &H, &H), 1);
                EXPECT_EQ(Api.PcbApi_QueryPad(Mode, X, &W, &W, &B, &H, &B, &H, &I, &I, &I, &I, &I, &I, &I, &I, &I, &B,
                                              &B, &B, &Str, &B, &B, &D),
                          1);
                Api.PcbApi_QueryPadConnectToLayer(Mode, X, Layer, &B, &B);
                Api.PcbApi_QueryPadCache(Mode, X, &B, &I, &S16, &I, &I, &I, &I, &I, &B, &B, &B, &B, &B, &B, &B, &B);
                Api.PcbApi_QueryPadOrViaShapeOnLayer(X, Layer, &B);
                Api.PcbApi_QueryPadOrViaSizeOnLayer(X, Layer, &I, nullptr);
                Api.PcbApi_SetPadShapeOnLayer(X, Layer, 3);
                Api.PcbApi_SetPadSizeOnLayer(X, Layer, 1, 1);
                Api.PcbApi_QueryPadStackMode(Mode, X, &B);
                Api.PcbApi_QueryPad_PwrGnd(X, &B);
                EXPECT_EQ(Api.PcbApi_QueryPolygon(Mode, X, &W, &W, &B, &H, &B, &B, &B, &B, &I, &I, &B, &B, &I, &B, &I,
                                                  Block.data(), 100),
                          1);
                EXPECT_EQ(Api.PcbApi_QueryCoordinate(Mode, X, &W, &W, &B, &I, &I, &B, &I, &I, &I, &I, &I, &B), 1);
                // A text size of 0 leaves no room even for the closing zero.
                EXPECT_EQ(Api.PcbApi_QueryEmbedded(Mode, X, &Str, Text, 0), 1);
                EXPECT_EQ(Api.PcbApi_QueryViolation(Mode, X, &Str, &Str, &H, &H, &H), 1);
                Api.PcbApi_QueryObjectParameters(Mode, X, Text, 0);
                Api.PcbApi_QueryCursorLocation(Mode, 1, &I, nullptr);
                Api.PcbApi_TestTrack(X, 0, 0, 1, 1, 1, Layer, X);
                Api.PcbApi_TestArc(X, 0, 0, 1, 0, 90, Layer, X);
                Api.PcbApi_TestFill(X, 0, 0, 1, 1, 0, Layer, X);
                Api.PcbApi_TestPad(X, 0, 0, 1, 1, 1, 0, Layer, X);
                Api.PcbApi_TestVia(X, 0, 0, 1, Layer, Layer, X);
                Api.PcbApi_TestText(X, 0, 0, &Str, 1, 1, 1, 0, Layer, X);
                EXPECT_EQ(Api.PcbApi_QueryRuleExt(Mode, X, &B, &B, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleEx(Mode, X, &B, &B, &W, &B, &Str, nullptr), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleExtEx(Mode, X, &Str), 1);
                Api.PcbApi_QueryRule(Mode, X, &B, &B, &B, &B, &B, &B, &B, &B, &B, &B, &B, &B, &B, &I, &I, &I, &I, &B,
                                     &B, &B, &B, &B, nullptr);
                Api.PcbApi_QueryRuleScopeDescriptions(Mode, X, &Str, &Str);
                // The rule entries are grouped by signature: a braced list can be looped over only
                // if all its function pointers have one type. A new entry belongs in the group
                // whose last parameter matches its own.
                for (auto* Entry :
                     {Api.PcbApi_QueryRuleClearanceConstraint, Api.PcbApi_QueryRuleDaisyChainStubLengthConstraint,
                      Api.PcbApi_QueryRuleRoutingPriorityRule, Api.PcbApi_QueryRulePowerPlaneExpansionRule,
                      Api.PcbApi_QueryRuleSolderMaskExpansionRule, Api.PcbApi_QueryRulePasteMaskExpansionRule,
                      Api.PcbApi_QueryRuleMaximumViaCountRule, Api.PcbApi_QueryRuleMinimumAnnularRingRule,
                      Api.PcbApi_QueryRuleSMDToCorner, Api.PcbApi_QueryRuleComponentRotationsRule}) {
                    EXPECT_EQ(Entry(Mode, X, &I), 1);
                    EXPECT_EQ(Entry(Mode, X, nullptr), 1);
                }
                for (auto* Entry :
                     {Api.PcbApi_QueryRuleMaxOvershootFall, Api.PcbApi_QueryRuleMaxOvershootRise,
                      Api.PcbApi_QueryRuleMaxUndershootFall, Api.PcbApi_QueryRuleMaxUndershootRise,
                      Api.PcbApi_QueryRuleMinSignalTopValue, Api.PcbApi_QueryRuleMaxSignalBaseValue,
                      Api.PcbApi_QueryRuleFlightTime_RisingEdge, Api.PcbApi_QueryRuleFlightTime_FallingEdge,
                      Api.PcbApi_QueryRuleMaxSlope_RisingEdge, Api.PcbApi_QueryRuleMaxSlope_FallingEdge,
                      Api.PcbApi_QueryRuleSupplyNets, Api.PcbApi_QueryRuleAcuteAngleRule})
                    EXPECT_EQ(Entry(Mode, X, &D), 1);
                for (auto* Entry :
                     {Api.PcbApi_QueryRuleRoutingTopologyRule, Api.PcbApi_QueryRuleShortCircuitConstraint,
                      Api.PcbApi_QueryRuleViasUnderSMDConstraint, Api.PcbApi_QueryRulePermittedLayersRule})
                    EXPECT_EQ(Entry(Mode, X, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleParallelSegmentConstraint(Mode, X, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleMaxMinWidthConstraint(Mode, X, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleMaxMinWidthConstraintExt(Mode, X, &I, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleMaxMinLengthConstraint(Mode, X, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleMatchedNetLengthsConstraint(Mode, X, &I, &I, &I, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryRulePowerPlaneConnectStyleRule(Mode, X, &B, &I, &I, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleRoutingLayersRule(Mode, X, &Directions), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleRoutingCornerStyleRule(Mode, X, &B, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleRoutingViaStyleRule(Mode, X, &I, &I, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleRoutingViaStyleRuleExt(Mode, X, &I, &I, &B, &I, &I, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleBrokenNetRule(Mode, X), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleConfinementConstraint(Mode, X, &B, &I, &I, &I, &I, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleComponentClearanceConstraint(Mode, X, &I, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleSignalStimulus(Mode, X, &B, &B, &D, &D, &D), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleMaxMinImpedance(Mode, X, &D, &D), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleTestpointStyle(Mode, X, &B, &B, &I, &I, &I, &I, &I, &I, &I), 1);
                EXPECT_EQ(Api.PcbApi_QueryRuleTestpointUsage(Mode, X, &B, &B), 1);
                EXPECT_EQ(Api.PcbApi_FindDominantRuleForObject(X, Layer), 0u);
                Api.PcbApi_FindDominantRuleForObjectPair(X, Live, Layer);
                Api.PCBAPI_GetUnaryRuleForPrimitive(X, Layer);
                Api.PCBAPI_GetBinaryRuleForPrimitive(X, X, Layer);
                // The board would yield a real iterator on each pass, and nobody would destroy it,
                // so the arc takes its place here.
                EXPECT_EQ(Api.PcbApi_CreateIterator(X == Board ? Live : X, Mode, Layer, Layer), 0u);
            }
        }
        // A board has object id 20 and an arc has 1. Everything else, the iterator included, is no
        // object and answers 0.
        EXPECT_EQ(Api.PcbApi_GetObjectIdFromObjectHandle(X), X == Board ? 20 : X == Live ? 1 : 0);
        Api.PcbApi_GetCurrentComponent(&Str, X);
        Api.PcbApi_GetCurrentComponent(nullptr, X);
        Api.PcbApi_SendCommand(nullptr, Text, sizeof Text, X);
        // The iterator is left out because it is a valid walk over the board: it would find
        // objects, and destroying it would turn it into one more stale handle. It is destroyed
        // after the loop.
        if (X != Iterator) {
            EXPECT_EQ(Api.PcbApi_GetFirstObject(X), 0u);
            EXPECT_EQ(Api.PcbApi_GetNextObject(X), 0u);
            Api.PcbApi_DestroyIterator(X);
        }
        EXPECT_EQ(Api.PcbApi_GetFirstSpatialObject(X, &B), 0u);
        EXPECT_EQ(Api.PcbApi_GetNextSpatialObject(X, nullptr), 0u);
        Api.PcbApi_DestroySpatialIterator(X == Board ? 0 : X);
        EXPECT_EQ(Api.PcbApi_CreateSpatialIterator(X, 0, 0, 1, 1, nullptr, 0), 0u);
        // On the board's view each choice waits for the user: Esc gives it up.
        auto GiveUp = [&] {
            if (X != Board) return;
            platform::PostKeyInput(nullptr, platform::WM_KEYDOWN, platform::VK_ESCAPE);
            platform::PostKeyInput(nullptr, platform::WM_KEYUP, platform::VK_ESCAPE);
        };
        GiveUp();
        Api.PcbApi_ChooseLocation(X, &I, &I, &Str);
        // No Esc is queued for this second call: with its missing variable it has to return
        // without waiting for the user.
        Api.PcbApi_ChooseLocation(X, nullptr, &I, nullptr);
        GiveUp();
        Api.PcbApi_ChooseRectangleByCorners(X, &Str, nullptr, &I, &I, &I, &I);
        GiveUp();
        Api.PcbApi_GetObjectAtCursor(X, 0, nullptr, &Str);
        // Takes out whatever the calls above left in the queue, so that no leftover key is read by
        // a later call.
        for (platform::MSG Left{}; platform::PeekMessage(&Left, nullptr, 0, 0, platform::PM_REMOVE);) {}
        Api.PcbApi_GetObjectAtXYAskUserIfAmbiguous(X, 0, 0, ~0u, &Layers, 9);
        Api.PcbApi_QueryFocusedPrimitive(X, X, nullptr);
        Api.PcbApi_QueryObjectSetState_Default(X == Board ? 0 : X);
        Api.PcbApi_QueryObjectImport_FromUser(X);
        Api.PcbApi_QueryObjectGraphicallyInvalidate(X);
        Api.PcbApi_QueryObjectBoundingRectangle(X, &I, &I, nullptr, &I);
        // The three live handles are kept, since later passes and the checks after the loop need
        // them. Handle 0 is accepted as nothing to do and answers 0, while an unknown handle
        // answers 1.
        if (X != Board && X != Live && X != Iterator) {
            EXPECT_EQ(Api.PcbApi_DestroyObject(X), X == 0 ? 0 : 1);
        }
        // Adding an object to itself must not make it its own container. The arc is then added and
        // taken out again, and it has to be alive after the loop, where its id is asked for.
        Api.PcbApi_AddObjectToContainer(X, X);
        Api.PcbApi_AddObjectToContainer(X, Live);
        Api.PcbApi_DeleteObjectFromContainer(X, Live);
        Api.PcbApi_DeleteObjectFromContainer(Live, X);
        Api.PcbApi_SetOwnerBoard(X, X);
        Api.PcbApi_PushStateOfObject(X);
        Api.PcbApi_PopStateOfObject(X);
        Api.PcbApi_LoadComponentFromLibrary(X, &Str);
        Api.PcbApi_LoadComponentFromLibrary(X, nullptr);
        Api.PcbApi_AddMemberToClass(X, &Str);
        Api.PcbApi_GetMemberFromClassAt(X, -1, &Str);
        Api.PcbApi_RemoveAllMembersFromClass(X);
        Api.PcbApi_ShowObject(X);
        Api.PcbApi_HideObject(X);
        Api.PcbApi_InvertObject(X);
        Api.PcbApi_ScreenDisplay(X, 255, 255);
        Api.PcbApi_AnalyzeNet(X);
        Api.PcbApi_RunNetAnalyser(X);
        Api.PcbApi_ConvertTextToStrokeArray(X, &I, Strokes.data(), 2);
        // Without variables and with a negative count there is nothing that may be written.
        Api.PcbApi_ConvertTextToStrokeArray(X, nullptr, nullptr, -5);
        // On the board these calls would really step through its undo history or clear it, so only
        // the other handles are tried.
        if (X != Board) {
            Api.PcbApi_DoUndo(X);
            Api.PcbApi_DoRedo(X);
            Api.PcbApi_ClearUndoRedo(X);
            Api.PcbApi_NewUndo(X);
            Api.PcbApi_EndUndo(X);
        }
        // The last code is 0x10001, whose low 16 bits equal 1, the begin-modify message. Cutting
        // the code to 16 bits would mistake it for that one.
        for (std::uint32_t Code : {0u, 1u, 2u, 3u, 4u, 12u, 15u, 16u, 99u, 0x10001u})
            Api.PcbApi_EventRouter_SendMessage(X, X, Code, X);
        Api.PcbApi_DeleteRobot(X);
        Api.PcbApi_AddRobotToRobotsList(X);
        Api.PcbApi_RemoveRobotFromRobotsList(X);
        // Starts as null and has to stay so through both calls, the one with a name to fill and
        // the one without.
        PcbApiRobotCallback Callback = nullptr;
        Api.PcbApi_GetRobotNameAndCallback(X, &Str, &Callback);
        Api.PcbApi_GetRobotNameAndCallback(X, nullptr, &Callback);
        EXPECT_EQ(Callback, nullptr);
        EXPECT_EQ(Api.PcbApi_Scope1_Includes(X, Live), 0);
        EXPECT_EQ(Api.PcbApi_Scope2_Includes(Live, X), 0);
        Api.PcbApi_SetState_DeleteAllSubScopes(X, 1);
        Api.PcbApi_SetState_AddSubscope(X, 1, 2, 3, 4, 5, 6, 7, 8, 9);
        EXPECT_EQ(Api.PcbApi_GetState_SubScopesCount(X, 0), 0);
        Api.PcbApi_GetState_SubscopeAt(X, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        Api.PCBAPI_CheckPrimitivesOverlapWithClearance(X, Live, 100);
        // The board with its view current makes a handler (EventHandlerRunsTheClientsStepsAndTests).
        if (X != Board) EXPECT_EQ(Api.PcbApi_CreateEventHandler(X, nullptr, nullptr, nullptr, nullptr), 0u);
        // No handle in the list is an event handler, so a run answers 0 without starting.
        EXPECT_EQ(Api.PcbApi_RunEventHandler(X), 0);
        Api.PcbApi_DestroyEventHandler(X);
        EXPECT_EQ(Api.PcbApi_EventHandlerPerformanceIsPoor(X), 0);
    }
    // One index below the list and one far beyond it.
    for (std::int32_t Index : {-1, 1000000}) EXPECT_EQ(Api.PcbApi_GetRobotAt(Index), 0u);
    EXPECT_EQ(Api.PcbApi_CreateRobot(&Str, nullptr, 1), 0u);
    EXPECT_EQ(Api.PcbApi_GetRobotObjectHandleByName(nullptr), 0u);
    // Ids for which no object can be made on its own; 20 is the board, which comes only with its
    // document.
    for (std::uint8_t Id : {0, 13, 14, 16, 18, 20, 255}) EXPECT_EQ(Api.PcbApi_CreateObject(Id), 0u) << int(Id);
    for (std::uint8_t Kind : {0, 11, 255}) EXPECT_EQ(Api.PcbApi_CreateDimensionObject(Kind), 0u);
    EXPECT_EQ(Api.PcbApi_CreateClassObject(4), 0u);
    for (std::uint8_t Kind : {38, 50, 255}) EXPECT_EQ(Api.PcbApi_CreateRuleObject(Kind), 0u);
    EXPECT_EQ(Api.PcbApi_CreateClassObjectEx(6), 0u);
    // A negative depth is not kept: the depth reads back as 0.
    Api.PcbApi_SetState_ProcessDepth(-3);
    EXPECT_EQ(Api.PcbApi_GetState_ProcessDepth(), 0);
    EXPECT_EQ(Api.PcbApi_GetBoardHandleFromFileName(nullptr), 0u);
    // Offers a destroyed track as the current board.
    Api.PcbApi_SetCurrentBoardHandle(Stale);
    Api.PcbApi_DestroyIterator(Iterator);
    // The board is still whole: its walk and its record answer as before.
    EXPECT_EQ(Api.PcbApi_GetObjectIdFromObjectHandle(Board), 20);
    EXPECT_EQ(Api.PcbApi_GetObjectIdFromObjectHandle(Live), 1);
}

TEST_F(PcbApiModule, SystemLayerAndLibraryEntriesSurviveBadCalls) {
    const PcbApiHandle Stale = Api.PcbApi_CreateObject(4);
    Api.PcbApi_DestroyObject(Stale);
    const PcbApiHandle Live = Api.PcbApi_CreateObject(1);
    std::uint8_t B = 0;
    std::int32_t I = 0;
    double D = 0;
    PcbApiShortString Str = Short("x");
    // The option entries take no handle, so a missing variable or a bad position is what makes
    // each call fail. This also protects the options themselves: with all variables present, modes
    // 0 and 2 would write the values given here.
    for (std::uint8_t Mode : {0, 1, 2, 7}) {
        EXPECT_EQ(Api.PcbApi_QuerySystemOptions(Mode, &B, nullptr, &I, &B, &B, &B, &B, &B, &B, &B, &B, &B, &B, &B, &B,
                                                &I, &B),
                  1);
        EXPECT_EQ(Api.PcbApi_QuerySystemOptionsPlaceArray(Mode, &B, &B, &D, nullptr, &D, &B, &B, &I, &Str), 1);
        EXPECT_EQ(Api.PcbApi_QuerySystemOptionsPorts(Mode, &B, nullptr, &B, &B), 1);
        EXPECT_EQ(Api.PcbApi_QuerySystemOptionsMiscellaneousEx(Mode, nullptr, &B, &B, &B, &B), 1);
        EXPECT_EQ(Api.PcbApi_QuerySystemOptionsPolygon(Mode, &I, nullptr, &B), 1);
        EXPECT_EQ(Api.PcbApi_QuerySystemOptionsProtection(Mode, nullptr), 1);
        for (std::int32_t Position : {-1, 83, 1 << 30})
            EXPECT_EQ(Api.PcbApi_QuerySystemOptionsLayerDrawingOrder(Mode, Position, &B), 1);
        // Here the position is not one of the bad ones above, so the refusal comes from the
        // missing variable alone.
        EXPECT_EQ(Api.PcbApi_QuerySystemOptionsLayerDrawingOrder(Mode, 0, nullptr), 1);
        for (PcbApiHandle X : {PcbApiHandle{0}, PcbApiHandle{1}, Stale, Live, ~PcbApiHandle{0}, Board}) {
            for (std::uint8_t Layer : {0, 1, 33, 39, 83, 255}) {
                const std::int32_t Got = Api.PcbApi_QueryLayer(Mode, Layer, X, &Str, &I, &B, &B, &B, &B, &B);
                // On the board, layers 1 to 82 may answer, so their result is left open. Layer 0
                // and the numbers from 83 up must be refused there too.
                if (X != Board || Layer == 0 || Layer > 82) {
                    EXPECT_EQ(Got, 1);
                }
                EXPECT_EQ(Api.PcbApi_QueryLayer(Mode, Layer, X, &Str, &I, &B, &B, &B, nullptr, &B), 1);
                EXPECT_EQ(Api.PcbApi_QueryInternalPlane(Mode, Layer, X, &Str, &I, &B, &B, &B, &B, nullptr), 1);
                EXPECT_EQ(Api.PcbApi_QueryLayerDielectric(Mode, Layer, X, &Str, &B, nullptr, &I), 1);
                // On the board these calls could succeed and rearrange its layer stack, so they
                // are tried with the other handles only.
                if (X != Board) {
                    EXPECT_EQ(Api.PcbApi_QueryInternalPlane(Mode, Layer, X, &Str, &I, &B, &B, &B, &B, &Str), 1);
                    EXPECT_EQ(Api.PcbApi_QueryLayerDielectric(Mode, Layer, X, &Str, &B, &D, &I), 1);
                    EXPECT_EQ(Api.PcbApi_InsertLayerInStack(X, Layer, 1), 1);
                    EXPECT_EQ(Api.PcbApi_RemoveLayerFromStack(X, Layer), 1);
                }
            }
        }
    }
    Api.PcbApi_SetState_AddComponentTypeMapping(nullptr, 1);
    for (std::int32_t Index : {-1, 0, 1 << 30}) Api.PcbApi_GetState_ComponentTypeMappingAt(Index, nullptr, &B);
    for (std::uint8_t Kind : {0, 8, 11, 255}) EXPECT_EQ(Api.PcbApi_QuerySystemGetGlobalDimension(Kind, nullptr), 1);
    // This entry reports in the opposite sense to the one above: 0 here means that nothing was
    // given.
    for (std::uint8_t Id : {0, 4, 11, 255}) EXPECT_EQ(Api.PcbApi_QuerySystemGetGlobalPrimitive(Id, nullptr), 0);
    // Previews and readers: only what the module made is followed.
    char Name[4] = "";
    // Its address stands in for a form. Calling through it would read a number as an interface, so
    // the entry has to recognise its own forms before it uses the pointer.
    int NotAForm = 0;
    for (IExternalForm* Form : {static_cast<IExternalForm*>(nullptr), reinterpret_cast<IExternalForm*>(&NotAForm)})
        Api.PcbApi_Export_ToPainter(Form, "X", "/nowhere.lib");
    Api.PcbApi_CreatePainter(nullptr);
    // A missing file still gives a valid, empty reader, so the calls below reach the checks on the
    // buffer and the index instead of failing on the handle.
    const PcbApiHandle Reader = Api.PcbApi_CreateLibReader("/nowhere.lib");
    // None of these is a reader, though some are live objects of another kind, so they must
    // neither be read as one nor be destroyed.
    for (PcbApiHandle X : {PcbApiHandle{0}, PcbApiHandle{1}, Stale, Live, Board, ~PcbApiHandle{0}}) {
        EXPECT_EQ(Api.PcbApi_GetLibReaderCount(X), 0);
        Api.PcbApi_GetLibReaderPattern(X, 0, Name, sizeof Name);
        Api.PcbApi_DestroyLibReader(X);
    }
    for (std::int32_t Index : {-1, 0, 1 << 30}) {
        // A missing buffer is combined with a claimed size of 256, and then a real buffer with a
        // size of 0; neither may be written to.
        Api.PcbApi_GetLibReaderPattern(Reader, Index, nullptr, 256);
        Api.PcbApi_GetLibReaderPattern(Reader, Index, Name, 0);
    }
    Api.PcbApi_DestroyLibReader(Reader);
    // The second call gets the handle the first has just made stale and must do nothing.
    Api.PcbApi_DestroyLibReader(Reader);
    // Starts a run without a caption and with a negative total. The steps that follow are far
    // below and far above any sensible count, and the second Finish comes when the run is already
    // over.
    Api.PcbApi_Percent_Init(nullptr, -5);
    Api.PcbApi_Percent_UpdateByNumber(-1000);
    Api.PcbApi_Percent_UpdateByNumber(1 << 30);
    Api.PcbApi_Percent_Finish();
    Api.PcbApi_Percent_Finish();
    EXPECT_EQ(Api.PcbApi_RunColorDialog(nullptr), 0);
    // The stack is whole: TopLayer still heads it and BottomLayer ends it.
    std::uint8_t Prev = 9, Next = 9;
    ASSERT_EQ(Api.PcbApi_QueryLayer(1, 1, Board, &Str, &I, &B, &B, &Prev, &Next, &B), 0);
    EXPECT_EQ(Prev, 0);
    // The arc was never placed in a container, so it is still the client's to destroy.
    Api.PcbApi_DestroyObject(Live);
}

}  // namespace
