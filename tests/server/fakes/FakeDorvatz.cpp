// A fake dialog library: it records each call with the handles and texts it was given and
// answers as scripted. Like the real library it does not export the connection dialog; it
// also lacks the via, options, board report and teardrop dialogs, so that the module's
// answers for missing entries can be seen beside present ones.
#include "FakeSiblings.h"
#include "server/DialogLibraryBinding.h"

#include <cstring>
#include <string>

namespace {

// Stands in for a dialog library by writing each recorded call into a text such as
// "RunChangeArcDialog(3,7)" and answering at once from values set beforehand. The exported entries
// share this one State, which a test reaches through FakeDorvatz_State. A test sets the answers
// before the module calls in and reads Calls afterwards. Nothing here resets State between calls,
// so records and scripted answers stay until the test changes them.
fakes::TDorvatzState State;

// A null pointer is recorded as "<nil>", so it can be told from an empty text. The characters are
// taken by the length byte, not up to a terminator.
std::string Text(const PcbApiShortString* S) { return S ? std::string(S->Chars, S->Length) : "<nil>"; }
void Put(PcbApiShortString* S, const std::string& T) {
    S->Length = static_cast<std::uint8_t>(T.size());
    std::memcpy(S->Chars, T.data(), T.size());
}

// Common body of the dialogs that take just a board and an object; Name is the entry's name
// without its prefix.
std::int32_t Change(const char* Name, PcbApiHandle Board, PcbApiHandle Object) {
    State.Calls.push_back(std::string(Name) + "(" + std::to_string(Board) + "," + std::to_string(Object) + ")");
    return State.Answer;
}

}  // namespace

// C linkage keeps the names unmangled so they can be looked up by plain name, and default
// visibility exports them even in a build that hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
// The name serves twice: pasted onto the prefix it forms the exported symbol, and as a string it
// becomes the recorded call.
#define FAKE_CHANGE(Name) \
    FAKE_EXPORT std::int32_t DORVATZ_##Name(PcbApiHandle B, PcbApiHandle O) { return Change(#Name, B, O); }

FAKE_EXPORT fakes::TDorvatzState* FakeDorvatz_State() { return &State; }

FAKE_CHANGE(RunChangeTrackDialog)
FAKE_CHANGE(RunChangeArcDialog)
FAKE_CHANGE(RunChangeFillDialog)
FAKE_CHANGE(RunChangeCoordinateDialog)
FAKE_CHANGE(RunChangeStringDialog)
FAKE_CHANGE(RunChangeDimensionDialog)
FAKE_CHANGE(RunChangeLinearDimensionDialog)
FAKE_CHANGE(RunChangeRadialDiameterDimensionDialog)

FAKE_EXPORT std::int32_t DORVATZ_RunChangeDesignatorDialog(PcbApiHandle B, PcbApiHandle T, PcbApiHandle C) {
    State.Calls.push_back("RunChangeDesignatorDialog(" + std::to_string(B) + "," + std::to_string(T) + "," +
                          std::to_string(C) + ")");
    return State.Answer;
}

FAKE_EXPORT std::int32_t DORVATZ_RunChangeComponentDialog(PcbApiHandle B, PcbApiHandle C, PcbApiHandle D,
                                                          PcbApiHandle M, PcbApiShortString* S) {
    // The text is only read here, so the caller finds its buffer as it passed it.
    State.Calls.push_back("RunChangeComponentDialog(" + std::to_string(B) + "," + std::to_string(C) + "," +
                          std::to_string(D) + "," + std::to_string(M) + "," + Text(S) + ")");
    return State.Answer;
}

FAKE_EXPORT std::uint8_t DORVATZ_RunPolygonPlaneDialog(PcbApiHandle P, PcbApiHandle B) {
    State.Calls.push_back("RunPolygonPlaneDialog(" + std::to_string(P) + "," + std::to_string(B) + ")");
    // Accepts regardless of State.Answer, which serves the change dialogs only.
    return 1;
}

FAKE_EXPORT std::uint8_t DORVATZ_RunPCBInformationDialog(
    const PcbApiShortString* S1, const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
    const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
    const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
    const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString* S15) {
    // Of the fifteen texts only the first and the last are recorded.
    State.Calls.push_back("RunPCBInformationDialog(" + Text(S1) + "," + Text(S15) + ")");
    return 1;
}

FAKE_EXPORT void DORVATZ_RunSetupAnnotateDialog(std::uint8_t* Ok, std::uint8_t* Order) {
    // Ok is recorded before it is overwritten, so the entry in Calls shows the value the caller
    // passed in.
    State.Calls.push_back("RunSetupAnnotateDialog(" + std::to_string(*Ok) + ")");
    *Ok = State.AnnotateOk;
    *Order = State.AnnotateOrder;
}

FAKE_EXPORT void DORVATZ_RunJumpLocationDialog(PcbApiHandle, std::int32_t* X, std::int32_t* Y, std::uint8_t* Ok) {
    *X = State.JumpX;
    *Y = State.JumpY;
    *Ok = 1;
}

FAKE_EXPORT std::int32_t DORVATZ_RunInfoListDialog(const PcbApiShortString* Title, std::int32_t* Index,
                                                   PcbApiShortString* Name) {
    State.Calls.push_back("RunInfoListDialog(" + Text(Title) + "," + Text(Name) + ")");
    // An index outside the list acts as a cancelled dialog: Index becomes -1 and Name keeps its
    // text. With two strings, 0 and 1 are accepted and 2 is refused; an empty list refuses even
    // the default 0.
    if (State.ListIndex < 0 || static_cast<std::size_t>(State.ListIndex) >= State.SortList.size()) {
        *Index = -1;
        return 0;
    }
    *Index = State.ListIndex;
    Put(Name, State.SortList[static_cast<std::size_t>(State.ListIndex)]);
    return 1;
}

// ListIndex is left as it was, so RunInfoListDialog refuses until strings are added again.
FAKE_EXPORT void DORVATZ_ResetSortList() { State.SortList.clear(); }

FAKE_EXPORT void DORVATZ_AddStringToSortList(const PcbApiShortString* S) {
    // Strings keep the order they were added in. Each is cut to 20 characters, and once 3000 are
    // held further ones are dropped without a sign to the caller.
    if (State.SortList.size() < 3000) State.SortList.push_back(Text(S).substr(0, 20));
}

// Flag comes back through E, so a test can see that it arrived; the other four answers are fixed.
FAKE_EXPORT std::uint8_t DORVATZ_RunPasteSpecialDialog(std::uint8_t Flag, std::uint8_t* A, std::uint8_t* B,
                                                       std::uint8_t* C, std::uint8_t* D, std::uint8_t* E) {
    *A = 1, *B = 0, *C = 1, *D = 0, *E = Flag;
    return 1;
}

// Sets every other flag.
FAKE_EXPORT std::uint8_t DORVATZ_RunChangeComponentRuleCheck(std::uint8_t** Cell) {
    // Cell points to the caller's pointer, which must lead to at least nine bytes. Flags 0, 2, 4,
    // 6 and 8 become 1 and the others 0.
    for (int I = 0; I < 9; ++I) (*Cell)[I] = I % 2 == 0;
    return 1;
}
