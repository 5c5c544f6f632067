/*
 * Converts GUIDs to and from text, hashes them, and answers interface queries for two object
 * bases. Each QueryInterface asks its GetInterface for a pointer and passes it to Answer, which
 * adds the reference a successful caller then owns.
 */
#include "platform/core/Interfaces.h"

#include <cstdio>

namespace platform {

bool TryParseGuid(std::string_view Text, GUID& Out) {
    // Parsed into a local, so Out keeps its value when the text is no GUID.
    GUID G{};
    if (!detail::ParseGuid(Text, G)) return false;
    Out = G;
    return true;
}

std::string GuidToString(const GUID& Value) {
    // 32 digits, 4 hyphens, 2 braces and the closing zero make 39.
    char Buf[39];
    std::snprintf(Buf, sizeof Buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Value.Data1,
                  unsigned(Value.Data2), unsigned(Value.Data3), unsigned(Value.Data4[0]), unsigned(Value.Data4[1]),
                  unsigned(Value.Data4[2]), unsigned(Value.Data4[3]), unsigned(Value.Data4[4]),
                  unsigned(Value.Data4[5]), unsigned(Value.Data4[6]), unsigned(Value.Data4[7]));
    return Buf;
}

std::size_t GuidHash::operator()(const GUID& g) const noexcept {
    std::uint64_t H = 1469598103934665603ull;  // FNV-1a over the 16 bytes
    auto Mix = [&](std::uint8_t b) { H = (H ^ b) * 1099511628211ull; };
    // Shifting feeds the low byte first whatever the byte order of the machine.
    for (int I = 0; I < 4; ++I) Mix(std::uint8_t(g.Data1 >> (8 * I)));
    for (int I = 0; I < 2; ++I) Mix(std::uint8_t(g.Data2 >> (8 * I)));
    for (int I = 0; I < 2; ++I) Mix(std::uint8_t(g.Data3 >> (8 * I)));
    for (std::uint8_t B : g.Data4) Mix(B);
    return static_cast<std::size_t>(H);
}

namespace {
HRESULT Answer(IUnknown* Self, void* Found, void** Object) {
    if (!Object) return E_POINTER;
    *Object = Found;
    // The caller's pointer has already been set to null here, so a failed query leaves no stale
    // one behind.
    if (!Found) return E_NOINTERFACE;
    Self->AddRef();
    return S_OK;
}
}  // namespace

void* TInterfacedObject::GetInterface(const GUID& Iid) {
    return SameGuid(Iid, IUnknown::IID) ? static_cast<IUnknown*>(this) : nullptr;
}

HRESULT TInterfacedObject::QueryInterface(const GUID& Iid, void** Object) {
    return Answer(this, GetInterface(Iid), Object);
}

ULONG TInterfacedObject::AddRef() { return ++Count; }

ULONG TInterfacedObject::Release() {
    // The count is kept in a local because the object, and Count with it, is gone after the
    // delete.
    const ULONG Left = --Count;
    if (Left == 0) delete this;
    return Left;
}

void* TInterfacedObjectNoRef::GetInterface(const GUID& Iid) {
    return SameGuid(Iid, IUnknown::IID) ? static_cast<IUnknown*>(this) : nullptr;
}

HRESULT TInterfacedObjectNoRef::QueryInterface(const GUID& Iid, void** Object) {
    return Answer(this, GetInterface(Iid), Object);
}

}  // namespace platform
