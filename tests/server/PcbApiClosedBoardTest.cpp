// A client's robot closes the board's document from its callback: the board's handles are
// refused from then on by every entry, and nothing reads the freed board or undo stack.
#include "ModuleBoardFixture.h"
#include "ServerFakes.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "server/Main.h"
#include "server/api/PcbApiEntries.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace trazelle;
using namespace trazelle::api;
using namespace fakes;

namespace {

// ---- Calling any entry with the same handle in every handle parameter ----------------------------

// What one call did: its answer and every byte of the caller's variables afterwards.
struct TCallRecord {
    std::string Bytes;
    bool operator==(const TCallRecord&) const = default;
};

// The caller's variables of one call: a zeroed block per pointer parameter.
class TCallVariables {
public:
    void* Block() { return Blocks.emplace_back(BlockSize, '\0').data(); }
    void AppendTo(std::string& Out) const {
        for (const std::string& B : Blocks) Out += B;
    }

private:
    static constexpr std::size_t BlockSize = 16384;
    std::vector<std::string> Blocks;
};

template <class T>
constexpr bool IsVariablePointer = std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>;

template <class T>
T ArgumentOf(TCallVariables& Variables, PcbApiHandle Handle, std::int32_t Number) {
    if constexpr (std::is_same_v<T, PcbApiHandle>) {
        return Handle;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<T>(Number);
    } else if constexpr (IsVariablePointer<T>) {
        return static_cast<T>(Variables.Block());
    } else {
        return T{};  // a code address (never called when nil) or a value record
    }
}

template <class R, class... A>
constexpr bool TakesHandle(R (*)(A...)) {
    return (std::is_same_v<A, PcbApiHandle> || ...);
}

template <class R, class... A>
TCallRecord Call(R (*Entry)(A...), [[maybe_unused]] PcbApiHandle Handle, [[maybe_unused]] std::int32_t Number) {
    TCallVariables Variables;
    // Braces: the arguments are made in order.
    std::tuple<A...> Arguments{ArgumentOf<A>(Variables, Handle, Number)...};
    TCallRecord Record;
    if constexpr (std::is_void_v<R>) {
        std::apply(Entry, Arguments);
    } else {
        const R Answer = std::apply(Entry, Arguments);
        Record.Bytes.assign(reinterpret_cast<const char*>(&Answer), sizeof Answer);
    }
    Variables.AppendTo(Record.Bytes);
    return Record;
}

// An entry that takes a handle, and its call with the same handle in every handle parameter.
struct TEntry {
    const char* Name;
    TCallRecord (*Run)(PcbApiHandle Handle, std::int32_t Number);
};

#define TRAZELLE_API_ENTRY(Name)        \
    if constexpr (TakesHandle(&::Name)) \
        List.push_back({#Name, [](PcbApiHandle Handle, std::int32_t Number) { return Call(&::Name, Handle, Number); }});
std::vector<TEntry> EntriesTakingHandles() {
    std::vector<TEntry> List;
    PCBAPI_ENTRIES(TRAZELLE_API_ENTRY)
    return List;
}
#undef TRAZELLE_API_ENTRY

// ---- The module with a board document and a robot that closes it --------------------------------

class PcbApiClosedBoard : public ModuleBoardFixture {
protected:
    void SetUp() override {
        ModuleBoardFixture::SetUp();
        auto* Track = new TTrack;
        Track->X2 = 100000;
        Track->Layer = eTopLayer;
        BoardObject->AddPrimitive(Track);
        TrackHandle = HandleOfPrimitive(Track);
        Current = this;
        const PcbApiShortString Name{};
        Robot = PcbApi_CreateRobot(&Name, &CloseOnEvent, 10);
        PcbApi_AddRobotToRobotsList(Robot);
    }
    void TearDown() override {
        PcbApi_DeleteRobot(Robot);
        Current = nullptr;
        ModuleBoardFixture::TearDown();
    }

    // The host closes the document for the client, as its close command does.
    static void CloseOnEvent(PcbApiHandle, PcbApiHandle, std::uint16_t, PcbApiHandle) {
        PcbApiClosedBoard& Self = *Current;
        ++Self.Events;
        if (!Self.Document || !Self.CloseNow) return;
        Self.Client->CurrentView = nullptr;
        Self.Module->DestroyServerDocument(Self.Document.Get());
        Self.Document = nullptr;
        // The rest of the call sees the board's handles refused already.
        Self.RefusedInCallback = PcbApi_GetObjectIdFromObjectHandle(Self.Board) == 0;
    }

    static inline PcbApiClosedBoard* Current = nullptr;
    PcbApiHandle TrackHandle = 0, Robot = 0;
    bool CloseNow = true, RefusedInCallback = false;
    int Events = 0;
};

// The undo step's process start tells the robots; the document goes under it.
TEST_F(PcbApiClosedBoard, ClosedWhileTheUndoStepStartsTheStepIsNotTakenAndTheProcessEnds) {
    PcbApi_NewUndo(Board);
    EXPECT_GT(Events, 0);
    EXPECT_FALSE(Document);
    EXPECT_TRUE(RefusedInCallback);
    EXPECT_FALSE(IsLive(Board));
    EXPECT_FALSE(IsLive(TrackHandle));
    EXPECT_EQ(PcbApi_GetState_ProcessDepth(), 0);
    PcbApi_NewUndo(Board);
    PcbApi_EndUndo(Board);
    EXPECT_EQ(PcbApi_GetState_ProcessDepth(), 0);

    // Another document's undo steps are bracketed as before.
    CloseNow = false;
    Document = Module->CreateServerDocument("PCB", "C:\\Other.PCB");
    Client->CurrentView = Document->GetView(0);
    const PcbApiHandle Other = PcbApi_GetCurrentBoardHandle();
    ASSERT_NE(Other, 0u);
    EXPECT_NE(Other, Board);
    PcbApi_NewUndo(Other);
    EXPECT_EQ(PcbApi_GetState_ProcessDepth(), 1);
    PcbApi_EndUndo(Other);
    EXPECT_EQ(PcbApi_GetState_ProcessDepth(), 0);
}

// The document goes inside an undo step the client opened: the step's end is refused, and the
// process of the step ends with the call.
TEST_F(PcbApiClosedBoard, ClosedInsideAnOpenStepEndsItsProcess) {
    CloseNow = false;
    PcbApi_NewUndo(Board);
    ASSERT_EQ(PcbApi_GetState_ProcessDepth(), 1);
    CloseNow = true;
    PcbApi_EventRouter_SendMessage(TrackHandle, 0, 1, 0);  // begin-modify of the track
    PcbApi_EventRouter_SendMessage(TrackHandle, 0, 3, 0);  // its end: the track is gone with the board
    EXPECT_FALSE(Document);
    EXPECT_FALSE(IsLive(Board));
    EXPECT_EQ(PcbApi_GetState_ProcessDepth(), 0);
    PcbApi_EndUndo(Board);
    PcbApi_DoUndo(Board);
    EXPECT_EQ(PcbApi_GetState_ProcessDepth(), 0);
}

// The module's own code sends the event (no entry is under way): the board lives on for that
// code, its handles are refused at once, and the document is let go at the latest when the
// module's units end.
TEST_F(PcbApiClosedBoard, ClosedUnderTheModulesOwnEventIsHeldUntilTheModuleEnds) {
    DispatchPCBEvent(BoardObject, nullptr, TPCBEventCode::ViewChanged, nullptr);
    EXPECT_FALSE(Document);
    EXPECT_FALSE(IsLive(Board));
    EXPECT_EQ(HandleOfPrimitive(BoardObject), 0u);  // none issued again while it lives
    EXPECT_EQ(BoardObject->ObjectId, eBoardObject);  // still there for the code that sent the event
    EXPECT_FALSE(IsLive(TrackHandle));
    Module = nullptr;  // the host lets the module go: the held document keeps it until then
}

// Every entry that takes a handle answers the closed board's handles, and those of its objects,
// as it answers a handle that was never issued, and leaves the caller's variables so.
TEST_F(PcbApiClosedBoard, EveryEntryRefusesTheHandlesOfTheClosedBoard) {
    PcbApi_EventRouter_SendMessage(Board, 0, 15, 0);  // a view change: the robot closes the document
    ASSERT_FALSE(Document);
    ASSERT_FALSE(IsLive(Board));
    ASSERT_FALSE(IsLive(TrackHandle));
    const PcbApiHandle NeverIssued = (PcbApiHandle{0x7fffffff} << 32) | 0xffffff;
    CloseNow = false;
    for (const TEntry& E : EntriesTakingHandles())
        for (const PcbApiHandle Stale : {Board, TrackHandle})
            for (const std::int32_t Number : {0, 1}) {
                const TCallRecord Refused = E.Run(NeverIssued, Number);
                EXPECT_TRUE(E.Run(Stale, Number) == Refused)
                    << E.Name << " with the " << (Stale == Board ? "board" : "track") << "'s handle and numbers "
                    << Number;
            }
}

}  // namespace
