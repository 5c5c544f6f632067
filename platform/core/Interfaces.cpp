#include "platform/core/Interfaces.h"

#include <cstdio>

namespace platform {

bool TryParseGuid(std::string_view Text, GUID& Out) {
    GUID g{};
    if (!detail::ParseGuid(Text, g)) return false;
    Out = g;
    return true;
}

std::string GuidToString(const GUID& Value) {
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Value.Data1,
                  unsigned(Value.Data2), unsigned(Value.Data3), unsigned(Value.Data4[0]), unsigned(Value.Data4[1]),
                  unsigned(Value.Data4[2]), unsigned(Value.Data4[3]), unsigned(Value.Data4[4]),
                  unsigned(Value.Data4[5]), unsigned(Value.Data4[6]), unsigned(Value.Data4[7]));
    return buf;
}

std::size_t GuidHash::operator()(const GUID& g) const noexcept {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the 16 bytes
    auto mix = [&](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (int i = 0; i < 4; ++i) mix(std::uint8_t(g.Data1 >> (8 * i)));
    for (int i = 0; i < 2; ++i) mix(std::uint8_t(g.Data2 >> (8 * i)));
    for (int i = 0; i < 2; ++i) mix(std::uint8_t(g.Data3 >> (8 * i)));
    for (std::uint8_t b : g.Data4) mix(b);
    return static_cast<std::size_t>(h);
}

namespace {
HRESULT Answer(IUnknown* Self, void* Found, void** Object) {
    if (!Object) return E_POINTER;
    *Object = Found;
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
    const ULONG left = --Count;
    if (left == 0) delete this;
    return left;
}

void* TInterfacedObjectNoRef::GetInterface(const GUID& Iid) {
    return SameGuid(Iid, IUnknown::IID) ? static_cast<IUnknown*>(this) : nullptr;
}

HRESULT TInterfacedObjectNoRef::QueryInterface(const GUID& Iid, void** Object) {
    return Answer(this, GetInterface(Iid), Object);
}

}  // namespace platform
