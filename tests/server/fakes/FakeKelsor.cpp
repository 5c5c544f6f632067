// A fake schematic server: objects by handle with the fields of components and model
// implementations, and the query entries the board module calls (but the redraw entry, which
// it lacks).
#include "FakeSiblings.h"

#include <cstring>

using namespace trazelle;

namespace {

// Keeps schematic objects in a map by handle and lets the module read and write their fields
// through C entries. The query entries with a named Direction share one convention: 1 copies from
// the object to the caller's variables, and any other value copies them back into the object.
// Queries answer 0 on success and 1 for an unknown handle, leaving the output variables alone in
// that case. A test fills Objects first, then checks the fields, Calls and the count in Writes.
fakes::TKelsorState State;

fakes::TFakeSchObject* Find(TSchHandle Handle) {
    // Looks up without inserting, so asking for an unknown handle does not create an object. The
    // pointer stays valid while other objects are added, as map nodes do not move.
    const auto It = State.Objects.find(Handle);
    return It == State.Objects.end() ? nullptr : &It->second;
}

// The schematic server's own buffers are 1024 bytes; the long ones are the shared buffer.
void Put(char* Buffer, const std::string& Text, std::size_t Size = SchTextBufferSize) {
    // One byte is kept for the terminator: with Size 8, a ten-character text is cut to seven. The
    // caller's buffer must really hold Size bytes.
    const std::size_t N = std::min(Text.size(), Size - 1);
    std::memcpy(Buffer, Text.data(), N);
    Buffer[N] = '\0';
}

}  // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT fakes::TKelsorState* FakeKelsor_State() { return &State; }

FAKE_EXPORT Boolean SchAPI_ImportFromUser(TSchHandle Handle) {
    // Recorded before the lookup, so a call with an unknown handle shows up as well.
    State.Calls.push_back("ImportFromUser");
    if (fakes::TFakeSchObject* O = Find(Handle)) {
        // The shift by 10 is a visible change, by which a test can tell whether the module read
        // the object again after the import.
        O->Graf.LocationX += 10;
        return true;
    }
    return false;
}

FAKE_EXPORT void SchAPI_GetObjectBoundingRectangle(TSchHandle Handle, Integer* X1, Integer* Y1, Integer* X2,
                                                   Integer* Y2) {
    // There is no result to report a bad handle, so the caller's four variables just keep their
    // values.
    if (!Find(Handle)) return;
    *X1 = 1;
    *Y1 = 2;
    *X2 = 3;
    *Y2 = 4;
}

FAKE_EXPORT Integer SchAPIQuery_WorkspaceObject(Byte, TSchHandle Handle, TSchWorkspaceRecord* Record) {
    if (!Find(Handle)) return 1;
    Record->ObjectId = 1;
    return 0;
}

FAKE_EXPORT Integer SchAPIQuery_GrafObject(Byte Direction, TSchHandle Handle, Integer* X, Integer* Y, Byte* Part,
                                           Byte* Mode, Byte* Selection, Byte* Enabled, Byte* Locked) {
    fakes::TFakeSchObject* O = Find(Handle);
    if (!O) return 1;
    TSchGrafFields& G = O->Graf;
    if (Direction == 1) {
        *X = G.LocationX, *Y = G.LocationY, *Part = G.OwnerPartId, *Mode = G.OwnerPartDisplayMode;
        *Selection = G.Selection, *Enabled = G.Enabled, *Locked = G.GraphicallyLocked;
    } else {
        // All seven fields are stored together, so a caller that wants to change one must read the
        // others first. This write is not counted in Writes.
        G.LocationX = *X, G.LocationY = *Y, G.OwnerPartId = *Part, G.OwnerPartDisplayMode = *Mode;
        G.Selection = *Selection, G.Enabled = *Enabled, G.GraphicallyLocked = *Locked;
    }
    return 0;
}

FAKE_EXPORT Integer SchApiQuery_SchComponent(Byte Direction, TSchHandle Handle, char* T1, Integer* V1, Integer* V2,
                                             Integer* V3, Integer* V4, Integer* V5, Integer* V6, Integer* V7,
                                             Integer* V8, Integer* V9, Integer* V10, Integer* V11, Integer* V12,
                                             Integer* V13, char* T2, char* T3, char* T4, char* T5, char* T6,
                                             Integer* V14, Integer* V15, Integer* V16, Integer* V17, Integer* V18) {
    fakes::TFakeSchObject* O = Find(Handle);
    if (!O) return 1;
    // The arrays put the scattered parameters in one order, so T2 is Texts[1] and V14, which
    // follows the texts in the signature, is Values[13].
    char* T[6] = {T1, T2, T3, T4, T5, T6};
    Integer* V[18] = {V1, V2, V3, V4, V5, V6, V7, V8, V9, V10, V11, V12, V13, V14, V15, V16, V17, V18};
    // Relies on Texts having at least 6 entries and Values at least 18, as a new object has by
    // default.
    for (int I = 0; I < 6; ++I) {
        if (Direction == 1)
            Put(T[I], O->Texts[I]);
        else
            O->Texts[I] = T[I];
    }
    for (int I = 0; I < 18; ++I) {
        if (Direction == 1)
            *V[I] = O->Values[I];
        else
            O->Values[I] = *V[I];
    }
    // Counts one write for the whole call, not one per field.
    if (Direction != 1) ++O->Writes;
    return 0;
}

FAKE_EXPORT Integer SchAPIQuery_ComponentDesignatorLocks(Byte Direction, TSchHandle Handle, Boolean* L1, Boolean* L2) {
    fakes::TFakeSchObject* O = Find(Handle);
    if (!O) return 1;
    if (Direction == 1) {
        *L1 = O->Locks[0];
        *L2 = O->Locks[1];
    } else {
        O->Locks[0] = *L1;
        O->Locks[1] = *L2;
    }
    return 0;
}

FAKE_EXPORT Integer SchApiQuery_Implementation(Byte Direction, TSchHandle Handle, char* Name, char* Second,
                                               Boolean* Available, Boolean* Use, char* Description, Integer* Value1,
                                               char* PinMap, Integer* Value2) {
    fakes::TFakeSchObject* O = Find(Handle);
    // PinMap is read before anything is written to it, so it must hold a terminated text even when
    // Direction asks for a read. The record shows what the caller left in the buffer.
    State.Calls.push_back("Implementation(" + std::to_string(Direction) + "," + std::string(PinMap) + ")");
    if (!O) return 1;
    if (Direction == 1) {
        Put(Name, O->ModelName);
        Put(Second, O->SecondText);
        Put(Description, O->Description);
        // The pin map is the one text here that goes into the long shared buffer; the others use
        // the default size.
        Put(PinMap, O->PinMap, SchSharedBufferSize);
        *Available = O->IntegratedAvailable;
        *Use = O->UseIntegrated;
        *Value1 = O->Value1;
        *Value2 = O->Value2;
    } else {
        O->ModelName = Name;
        O->SecondText = Second;
        O->Description = Description;
        O->PinMap = PinMap;
        O->IntegratedAvailable = *Available;
        O->UseIntegrated = *Use;
        O->Value1 = *Value1;
        O->Value2 = *Value2;
        ++O->Writes;
    }
    return 0;
}

FAKE_EXPORT Integer SchApiQuery_EditImplementationMap(TSchHandle Handle, char* PinMap) {
    // Must come before the Put below, which replaces the incoming map in the same buffer.
    State.Calls.push_back("EditMap(" + std::string(PinMap) + ")");
    if (!Find(Handle)) return 1;
    // Only the caller's buffer changes. The object keeps its old PinMap until the caller stores
    // the new one through SchApiQuery_Implementation.
    Put(PinMap, State.EditedPinMap, SchSharedBufferSize);
    return 0;
}

FAKE_EXPORT Integer SchApiQuery_ImplementationDatafileCount(Byte Direction, TSchHandle Handle, Integer* Count) {
    fakes::TFakeSchObject* O = Find(Handle);
    if (!O) return 1;
    // Writing a count makes room: a larger one appends empty links and a smaller one drops links
    // from the end. It has to precede the writing of new links.
    if (Direction == 1)
        *Count = static_cast<Integer>(O->Links.size());
    else
        O->Links.resize(static_cast<std::size_t>(*Count));
    return 0;
}

FAKE_EXPORT Integer SchApiQuery_ImplementationDatafile(Byte Direction, TSchHandle Handle, Integer Index, char* Location,
                                                       char* Name, char* Kind) {
    fakes::TFakeSchObject* O = Find(Handle);
    // The range check holds for writes too, so a link cannot be appended here: with two links,
    // index 2 answers 1.
    if (!O || Index < 0 || static_cast<std::size_t>(Index) >= O->Links.size()) return 1;
    TModelDatafileLink& L = O->Links[static_cast<std::size_t>(Index)];
    if (Direction == 1) {
        Put(Location, L.Location, SchSharedBufferSize);
        Put(Name, L.ModelName);
        Put(Kind, L.Kind);
    } else {
        L.Location = Location;
        L.ModelName = Name;
        L.Kind = Kind;
    }
    return 0;
}
