// A fake editor module (libtrazelle.so of a folder of its own) that exports a few of the
// editor's entries and records each call, so that the order and the arguments of the dialog
// library's transfers can be seen. It exports none of the names the real module lacks.
#include "FakeEditorState.h"
#include "server/api/PcbApi.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// One state for the whole module: the entries write into it and the tests reach it through
// FakeEditor_State, so whatever a test sets stays until it is set again.
fakeeditor::TState State;
void Log(std::string S) { State.Calls.push_back(std::move(S)); }
// A short string carries its length in one byte and gets no terminator here, so a longer text is
// cut to 255. Characters beyond the new length keep their old content.
void Put(PcbApiShortString* S, const std::string& T) {
    S->Length = static_cast<std::uint8_t>(std::min<std::size_t>(T.size(), 255));
    std::memcpy(S->Chars, T.data(), S->Length);
}
}  // namespace

// C linkage keeps the plain entry name, by which a symbol lookup can find it, and default
// visibility exports it even where the build hides symbols.
#define FAKE extern "C" __attribute__((visibility("default")))
using B = std::uint8_t;
using I = std::int32_t;
using W = std::uint16_t;
using H = PcbApiHandle;

// The pointer leads into the module's own static storage and is valid only while the module stays
// loaded.
FAKE fakeeditor::TState* FakeEditor_State() { return &State; }

// The handle is ignored here as in the other entries: every object has the kind the test has set.
FAKE B PcbApi_GetObjectIdFromObjectHandle(H) { return State.ObjectId; }
// Mode 1 is a read and fills the output; in other modes the call is only recorded. The 0x11 is
// what the tests expect to find as Ownership.
FAKE I PcbApi_GetObjectBitField2(B M, H, B* O) {
    Log("BitField2(" + std::to_string(M) + ")");
    if (M == 1) *O = 0x11;
    return 0;
}
FAKE I PcbApi_GetObjectBitField3(B M, H, W* E) {
    Log("BitField3(" + std::to_string(M) + ")");
    if (M == 1) *E = 0x0002;
    return 0;
}
// Nothing is filled in, even on a read, so the caller keeps the values it passed.
FAKE I PcbApi_QueryPadCache(B M, H, B*, I*, std::int16_t*, I*, I*, I*, I*, I*, B*, B*, B*, B*, B*, B*, B*, B*) {
    Log("PadCache(" + std::to_string(M) + ")");
    return 0;
}
// Layer 39 is the only one that answers as connected, while the mode is the same for every layer.
FAKE I PcbApi_QueryPadConnectToLayer(B M, H, B L, B* Connects, B* Mode) {
    Log("ConnectToLayer(" + std::to_string(M) + "," + std::to_string(L) + ")");
    if (M == 1) {
        *Connects = L == 39;
        *Mode = State.ConnectMode;
    }
    return 0;
}
FAKE I PcbApi_QueryPad(B M, H, W*, W*, B*, H*, B*, H*, I* X, I*, I*, I*, I*, I*, I*, I*, I*, B*, B*, B*,
                       PcbApiShortString* Name, B*, B*, double*) {
    Log("Pad(" + std::to_string(M) + ")");
    // The call is recorded before the refusal and no output is touched, so a test can see both
    // that the query was made and that nothing was read.
    if (State.PadAnswer) return State.PadAnswer;
    if (M == 1) {
        *X = 500;
        // Longer than the 20 characters a pad name keeps, to exercise the cut in the proxy.
        Put(Name, std::string(30, 'P'));
    }
    return 0;
}
// A written mode is not stored; later reads still answer what the test has set.
FAKE I PcbApi_QueryPadStackMode(B M, H, B* S) {
    Log("StackMode(" + std::to_string(M) + ")");
    if (M == 1) *S = State.StackMode;
    return 0;
}
FAKE I PcbApi_QueryPadOrViaShapeOnLayer(H, B L, B* S) {
    Log("ShapeOnLayer(" + std::to_string(L) + ")");
    *S = 1;
    return 0;
}
// The sizes are derived from the layer, 5000 by 2500 for layer 5, so a value stored under the
// wrong layer shows up.
FAKE I PcbApi_QueryPadOrViaSizeOnLayer(H, B L, I* XS, I* YS) {
    Log("SizeOnLayer(" + std::to_string(L) + ")");
    *XS = 1000 * L;
    *YS = 500 * L;
    return 0;
}
// Writing has entries of its own instead of a mode argument, and the Set in the record tells the
// two directions apart.
FAKE I PcbApi_SetPadShapeOnLayer(H, B L, B) {
    Log("SetShapeOnLayer(" + std::to_string(L) + ")");
    return 0;
}
FAKE I PcbApi_SetPadSizeOnLayer(H, B L, I, I) {
    Log("SetSizeOnLayer(" + std::to_string(L) + ")");
    return 0;
}
FAKE I PcbApi_QueryDimension(B M, H, W*, W*, B*, I*, I*, I*, I*, B*, I*, I*, I*, I*, I*, B*) {
    Log("Dimension(" + std::to_string(M) + ")");
    return 0;
}
FAKE I PcbApi_QueryExtDimension(B M, H, B*, I*, I*, I*, B*, I*, PcbApiShortString*, B*, I*, PcbApiShortString*,
                                PcbApiShortString*, double*, I*, I*, I*, B*, I*, I*, I*) {
    Log("ExtDimension(" + std::to_string(M) + ")");
    return 0;
}
// Not recorded, so the list of calls shows the single references but not the request for their
// count.
FAKE I PcbApi_References_Count(H, I* Count) {
    *Count = State.ReferenceCount;
    return 0;
}
FAKE I PcbApi_References_At(B, H, I Index, H* Prim, I*, I*, I*) {
    // The mode is left out of the record, so reads and writes of a reference look the same.
    Log("Reference(" + std::to_string(Index) + ")");
    *Prim = static_cast<H>(Index + 1);
    return 0;
}
FAKE I PcbApi_QueryLinearDimension(B M, H, double* Angle) {
    Log("Linear(" + std::to_string(M) + ")");
    // Answered before the angle is written, so a refused read leaves the caller's angle as it was.
    if (State.KindAnswer) return State.KindAnswer;
    if (M == 1) *Angle = 45;
    return 0;
}
FAKE I PcbApi_QueryAngularDimension(B M, H) {
    Log("Angular(" + std::to_string(M) + ")");
    return State.KindAnswer;
}
FAKE I PcbApi_QueryClass(B M, H, W*, B*, B*, PcbApiShortString* Name) {
    Log("Class(" + std::to_string(M) + ")");
    if (M == 1) Put(Name, "Power");
    return 0;
}
FAKE I PcbApi_GetMemberFromClassAt(H, I Index, PcbApiShortString* Name) {
    // An index outside the list answers 1 and leaves the name untouched. These reads are not
    // recorded.
    if (Index < 0 || static_cast<std::size_t>(Index) >= State.Members.size()) return 1;
    Put(Name, State.Members[static_cast<std::size_t>(Index)]);
    return 0;
}
FAKE I PcbApi_RemoveAllMembersFromClass(H) {
    Log("RemoveAllMembers");
    State.Members.clear();
    return 0;
}
// The name is stored before the answer is chosen: after A, B and C the list holds three names and
// the third call has answered 1.
FAKE I PcbApi_AddMemberToClass(H, const PcbApiShortString* Name) {
    Log("AddMember(" + std::string(Name->Chars, Name->Length) + ")");
    State.Members.emplace_back(Name->Chars, Name->Length);
    return State.Members.size() > 2 ? 1 : 0;  // refuses to grow beyond two
}
FAKE I PcbApi_QueryText(B M, H, W*, W*, B*, H*, B*, H*, I*, I*, I*, W*, double*, B*, PcbApiShortString* S, I*, H*, H*) {
    Log("Text(" + std::to_string(M) + ")");
    if (M == 1) Put(S, State.Text);
    return 0;
}
// Answers 1 on every call and is not recorded; a test controls only the colour.
FAKE B PcbApi_RunColorDialog(std::uint32_t* Color) {
    *Color = State.ChosenColor;
    return 1;
}

// ---- The board --------------------------------------------------------------------------------
namespace {
// With a stack of 1, 39, 32 the neighbours of 39 are 1 and 32. Layer 1 has 0 above it and layer 32
// has 0 below it. A layer that is not found gives 0 too, so the caller has to tell these cases
// apart.
std::uint8_t Neighbour(std::uint8_t L, int Step) {
    for (std::size_t I = 0; I < State.Stack.size(); ++I)
        if (State.Stack[I] == L) {
            // Signed, because a step of -1 from index 0 would wrap round to a huge value in an
            // unsigned type.
            const long J = static_cast<long>(I) + Step;
            return J >= 0 && J < static_cast<long>(State.Stack.size()) ? State.Stack[static_cast<std::size_t>(J)] : 0;
        }
    return 0;
}
// A layer not in the stack answers as linked nowhere: its neighbours are given as itself, so
// that it is not taken for the top of the stack.
void Links(std::uint8_t L, B* Prev, B* Next) {
    // The previous layer of the topmost layer is 0. A layer outside the stack gets its own number
    // there instead, and 0 as its next layer.
    const bool InStack = std::find(State.Stack.begin(), State.Stack.end(), L) != State.Stack.end();
    *Prev = InStack ? Neighbour(L, -1) : L;
    *Next = InStack ? Neighbour(L, +1) : 0;
}
}  // namespace

FAKE I PcbApi_QueryBoard(B M, H, std::uint64_t*, PcbApiShortString*, B*, I*, I*, I*, I*, B* Unit, B*, H*) {
    Log("Board(" + std::to_string(M) + ")");
    if (M == 1) *Unit = 1;
    return 0;
}
FAKE I PcbApi_QueryBoardGridsEx(B M, H, B*, B*, B*, B*, double*, double*, double* SX, double* SY, I*, B*, double*,
                                double*, double*, double*) {
    Log("Grids(" + std::to_string(M) + ")");
    // The comma operator keeps both assignments under the one condition.
    if (M == 1) *SX = State.SnapX, *SY = State.SnapY;
    return 0;
}
FAKE I PcbApi_QueryLayer(B M, B L, H, PcbApiShortString* Name, I*, B*, B*, B* Prev, B* Next, B*) {
    // Only writes are recorded, so reading through many layers does not fill the list of calls.
    if (M != 1) Log("Layer(" + std::to_string(M) + "," + std::to_string(L) + ")");
    if (M == 1) {
        Put(Name, "L" + std::to_string(L));
        Links(L, Prev, Next);
    }
    return 0;
}
FAKE I PcbApi_QueryInternalPlane(B M, B L, H, PcbApiShortString* Name, I*, B*, B*, B* Prev, B* Next,
                                 PcbApiShortString* Net) {
    if (M != 1) Log("Plane(" + std::to_string(M) + "," + std::to_string(L) + ")");
    if (M == 1) {
        Put(Name, "P" + std::to_string(L));
        Links(L, Prev, Next);
        // Every plane reports the same net, whichever layer is asked for.
        Put(Net, State.PlaneNet);
    }
    return 0;
}
FAKE I PcbApi_QueryBoardLayerPairsCount(H, I* Count) {
    *Count = static_cast<I>(State.Pairs.size());
    return 0;
}
FAKE I PcbApi_QueryBoardLayerPairAt(B M, H, I Index, B* Low, B* High, B*, B*) {
    // The range is checked before the mode, so a write past the last pair is refused without a
    // record.
    if (Index < 0 || static_cast<std::size_t>(Index) >= State.Pairs.size()) return 1;
    if (M == 1)
        *Low = State.Pairs[static_cast<std::size_t>(Index)].first,
        *High = State.Pairs[static_cast<std::size_t>(Index)].second;
    else
        Log("PairAt(" + std::to_string(M) + "," + std::to_string(Index) + ")");
    return 0;
}

// ---- The component type map of the system options ---------------------------------------------
FAKE I PcbApi_GetState_ComponentTypeMappingsCount() { return static_cast<I>(State.TypeMappings.size()); }
FAKE void PcbApi_GetState_ComponentTypeMappingAt(I Index, PcbApiShortString* Prefix, B* Type) {
    // There is no answer to refuse with, so an index out of range leaves both outputs as the
    // caller passed them.
    if (Index < 0 || static_cast<std::size_t>(Index) >= State.TypeMappings.size()) return;
    Put(Prefix, State.TypeMappings[static_cast<std::size_t>(Index)].first);
    *Type = State.TypeMappings[static_cast<std::size_t>(Index)].second;
}
// Unlike the writes of layers and pairs, this one changes the state, so a later count or read sees
// the emptied list.
FAKE void PcbApi_SetState_DeleteAllComponentTypeMappings() {
    Log("DeleteAllMappings");
    State.TypeMappings.clear();
}
// Entries are appended without a check for duplicates: the same prefix added twice is stored
// twice.
FAKE void PcbApi_SetState_AddComponentTypeMapping(const PcbApiShortString* Prefix, B Type) {
    Log("AddMapping(" + std::string(Prefix->Chars, Prefix->Length) + ")");
    State.TypeMappings.emplace_back(std::string(Prefix->Chars, Prefix->Length), Type);
}
