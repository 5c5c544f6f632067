// Reference-counted interfaces identified by GUIDs: the GUID type with its text form, the
// IUnknown base (QueryInterface, AddRef, Release), the implementation bases for counted and
// uncounted objects, and ComPtr, the smart pointer that holds one reference.
//
// Declaring an interface: derive virtually from IUnknown (or from the interface it extends,
// named as Base), give its identifier as IID and declare its operations in the documented
// order:
//
//     struct INotification : virtual IUnknown {
//         static constexpr GUID IID = MakeGuid("{467DF16E-5433-43C2-8B16-7A64603811F2}");
//     };
//     struct IViewNotification : INotification {
//         using Base = INotification;
//         static constexpr GUID IID = MakeGuid("{B307F273-F4D7-4CA8-8118-C4A50255A271}");
//         virtual int Code() = 0;               // operations in their documented order
//     };
//
// Implementing it: list the interfaces after the base class; QueryInterface then answers each
// of them, the interfaces they extend, IUnknown, and whatever the base class answers.
//
//     class TNotificationWithCode : public TImplements<TInterfacedObject, INotification> { ... };
//     class TViewNotification : public TImplements<TNotificationWithCode, IViewNotification> {
//         int Code() override;
//     };
//     ComPtr<IViewNotification> n = MakeInterfaced<TViewNotification>(...);
//     ComPtr<INotification> base = n.As<INotification>();
#pragma once

#include "platform/core/Exception.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

using ULONG = std::uint32_t;

// The result type of interface operations.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int I = 0; I < 8; ++I)
        if (a.Data4[I] != b.Data4[I]) return false;
    return true;
}
using CLSID = GUID;
using IID = GUID;

// A text that is not a GUID in the form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
class EGuidError : public Exception {
public:
    using Exception::Exception;
};

namespace detail {
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
// Parses the braced form; false when Text is not exactly that form.
constexpr bool ParseGuid(std::string_view Text, GUID& Out) {
    if (Text.size() != 38 || Text.front() != '{' || Text.back() != '}') return false;
    std::uint8_t Bytes[16] = {};
    std::size_t Pos = 1;
    for (int I = 0; I < 16; ++I) {
        if (I == 4 || I == 6 || I == 8 || I == 10) {
            if (Text[Pos] != '-') return false;
            ++Pos;
        }
        const int Hi = HexDigit(Text[Pos]);
        const int Lo = HexDigit(Text[Pos + 1]);
        if (Hi < 0 || Lo < 0) return false;
        Bytes[I] = static_cast<std::uint8_t>(Hi * 16 + Lo);
        Pos += 2;
    }
    Out.Data1 =
        (std::uint32_t(Bytes[0]) << 24) | (std::uint32_t(Bytes[1]) << 16) | (std::uint32_t(Bytes[2]) << 8) | Bytes[3];
    Out.Data2 = static_cast<std::uint16_t>((Bytes[4] << 8) | Bytes[5]);
    Out.Data3 = static_cast<std::uint16_t>((Bytes[6] << 8) | Bytes[7]);
    for (int I = 0; I < 8; ++I) Out.Data4[I] = Bytes[8 + I];
    return true;
}
}  // namespace detail

// The GUID of a braced text (hex digits of either case); raises EGuidError for anything else.
// Usable in constant expressions, where a bad text fails to compile.
constexpr GUID MakeGuid(std::string_view Text) {
    GUID G{};
    if (!detail::ParseGuid(Text, G)) throw EGuidError("'" + std::string(Text) + "' is not a valid GUID value");
    return G;
}
// Parses without raising: false for a bad text.
bool TryParseGuid(std::string_view Text, GUID& Out);
// The braced upper-case text of a GUID.
std::string GuidToString(const GUID& Value);
constexpr bool SameGuid(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int I = 0; I < 8; ++I)
        if (a.Data4[I] != b.Data4[I]) return false;
    return true;
}

struct GuidHash {
    std::size_t operator()(const GUID& g) const noexcept;
};

// ---- IUnknown -----------------------------------------------------------------------------------
// The base of every interface. Interfaces derive from it virtually, so an object that implements
// several of them has one set of reference-counting operations.
struct IUnknown {
    static constexpr GUID IID = MakeGuid("{00000000-0000-0000-C000-000000000046}");
    // On success *Object holds a counted reference to the interface IID (cast the pointer to
    // that interface type) and the answer is S_OK; otherwise *Object is null and the answer is
    // E_NOINTERFACE (E_POINTER when Object is null).
    virtual HRESULT QueryInterface(const GUID& Iid, void** Object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

namespace detail {
template <class I, class = void>
struct HasBase : std::false_type {};
template <class I>
struct HasBase<I, std::void_t<typename I::Base>> : std::true_type {};

// The pointer for Iid when interface I (or one it extends) has that identifier.
template <class I>
void* FindInterface(I* Self, const GUID& Iid) {
    if (SameGuid(Iid, I::IID)) return Self;
    if constexpr (HasBase<I>::value) return FindInterface<typename I::Base>(static_cast<typename I::Base*>(Self), Iid);
    return nullptr;
}
}  // namespace detail

// Reference counting and QueryInterface for objects owned through their interfaces: a new
// object has count 0, the first ComPtr makes it 1, the last Release frees it.
class TInterfacedObject : public virtual IUnknown {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;
    virtual ~TInterfacedObject() = default;

    HRESULT QueryInterface(const GUID& Iid, void** Object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    ULONG RefCount() const { return Count.load(); }

protected:
    // The pointer for Iid, or null; TImplements extends it per class.
    virtual void* GetInterface(const GUID& Iid);

private:
    std::atomic<ULONG> Count{0};
};

// For objects that hand out interfaces but are owned by someone else: AddRef and Release do
// nothing and answer 0; the owner frees the object.
class TInterfacedObjectNoRef : public virtual IUnknown {
public:
    TInterfacedObjectNoRef() = default;
    TInterfacedObjectNoRef(const TInterfacedObjectNoRef&) = delete;
    TInterfacedObjectNoRef& operator=(const TInterfacedObjectNoRef&) = delete;
    virtual ~TInterfacedObjectNoRef() = default;

    HRESULT QueryInterface(const GUID& Iid, void** Object) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

protected:
    virtual void* GetInterface(const GUID& Iid);
};

// Adds interfaces Is... to the implementation base Base (TInterfacedObject,
// TInterfacedObjectNoRef or a class derived from them).
template <class BaseClass, class... Is>
class TImplements : public BaseClass, public Is... {
public:
    using BaseClass::BaseClass;
    HRESULT QueryInterface(const GUID& Iid, void** Object) override { return BaseClass::QueryInterface(Iid, Object); }
    ULONG AddRef() override { return BaseClass::AddRef(); }
    ULONG Release() override { return BaseClass::Release(); }

protected:
    void* GetInterface(const GUID& Iid) override {
        void* Found = nullptr;
        ((Found = Found ? Found : detail::FindInterface<Is>(static_cast<Is*>(this), Iid)), ...);
        return Found ? Found : BaseClass::GetInterface(Iid);
    }
};

// ---- ComPtr -------------------------------------------------------------------------------------
// Holds one reference to an interface: copying adds a reference, destruction and reset release
// it.
template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a new reference to Raw.
    explicit ComPtr(T* Raw) noexcept : Ptr(Raw) {
        if (Ptr) Ptr->AddRef();
    }
    ComPtr(const ComPtr& Other) noexcept : ComPtr(Other.Ptr) {}
    ComPtr(ComPtr&& Other) noexcept : Ptr(std::exchange(Other.Ptr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& Other) noexcept : ComPtr(static_cast<T*>(Other.Get())) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& Other) noexcept {
        ComPtr(Other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& Other) noexcept {
        ComPtr(std::move(Other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }

    T* Get() const noexcept { return Ptr; }
    T* operator->() const noexcept { return Ptr; }
    T& operator*() const noexcept { return *Ptr; }
    explicit operator bool() const noexcept { return Ptr != nullptr; }

    void Reset() noexcept {
        if (T* P = std::exchange(Ptr, nullptr)) P->Release();
    }
    // Takes over a reference the caller already holds (no AddRef).
    void Attach(T* Raw) noexcept {
        Reset();
        Ptr = Raw;
    }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(Ptr, nullptr); }
    // For out parameters: releases the current reference and exposes the slot.
    T** ReleaseAndGetAddressOf() noexcept {
        Reset();
        return &Ptr;
    }
    void Swap(ComPtr& Other) noexcept { std::swap(Ptr, Other.Ptr); }

    // Asks for another interface of the same object: empty when it has none.
    template <class U>
    ComPtr<U> As() const {
        ComPtr<U> Result;
        if (Ptr) {
            void* Raw = nullptr;
            if (Ptr->QueryInterface(U::IID, &Raw) == S_OK) Result.Attach(static_cast<U*>(Raw));
        }
        return Result;
    }
    template <class U>
    HRESULT QueryInterface(ComPtr<U>& Out) const {
        Out = As<U>();
        if (!Ptr) return E_POINTER;
        return Out ? S_OK : E_NOINTERFACE;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.Ptr == b.Ptr; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.Ptr == nullptr; }

private:
    T* Ptr = nullptr;
};

// Queries any interface pointer for interface U.
template <class U, class T>
ComPtr<U> QueryInterfaceAs(T* Object) {
    return ComPtr<T>(Object).template As<U>();
}

// Creates an object owned through its interfaces and answers the first reference to it.
template <class T, class... Args>
ComPtr<T> MakeInterfaced(Args&&... A) {
    return ComPtr<T>(new T(std::forward<Args>(A)...));
}

}  // namespace platform

template <>
struct std::hash<platform::GUID> : platform::GuidHash {};
