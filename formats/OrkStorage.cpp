/*
 * Wraps the platform's structured storage calls in owning handles for storages and streams, and
 * turns failed calls into EOrkStgException. Each storage handle refers to a counted record that
 * holds one IStorage, and owns a private chain of handles up to the root, so the whole path stays
 * open as long as the handle lives. Records also form a tree through Parent and Children, which
 * lets a second open of a child reuse the record already there. Paths are resolved on a clone of
 * the starting handle, one component at a time, and the finished chain passes to the new storage
 * or stream. Teardown runs from the element towards the root.
 */
#include "formats/OrkStorage.h"

#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace trazelle {

using namespace platform;

namespace {

// One byte becomes one UTF-16 unit, so the length checked by CheckName on the bytes is also the
// length of the wide name.
std::u16string WideName(std::string_view Name) {
    std::u16string W;
    W.reserve(Name.size());
    for (unsigned char C : Name) W.push_back(static_cast<char16_t>(AnsiCharToCodePoint(C)));
    return W;
}

std::string NarrowName(const char16_t* Name) {
    std::string S;
    if (Name == nullptr) return S;
    for (; *Name != 0; ++Name) {
        // A character without an 8-bit equivalent becomes '?', so the conversion can lose
        // information and may not convert back to the same name.
        const int B = CodePointToAnsiChar(*Name);
        S.push_back(B < 0 ? '?' : static_cast<char>(B));
    }
    return S;
}

// The element, when there is one, is put in quotes and replaces %1 in the template: "%1 not found"
// with Data gives "Data" in quotes, then not found. The original code travels in the exception, so
// callers can test it.
[[noreturn]] void Raise(HRESULT Code, std::string_view Element) {
    const std::string Template = StgErrorText(Code);
    std::string Text;
    if (Element.empty())
        Text = FormatStrPos(Template, {""});
    else
        Text = FormatStrPos(Template, {"\"" + std::string(Element) + "\""});
    throw EOrkStgException("STG: " + Text, static_cast<std::int32_t>(Code));
}

void Check(HRESULT Code, std::string_view Element) {
    // Anything but S_OK raises, including other success codes such as S_FALSE.
    if (Code != S_OK) Raise(Code, Element);
}

// Checked before the platform is called, so a long name is refused with code 0 rather than a
// platform error: by the limit in the message, 31 characters pass and 32 raise.
void CheckName(std::string_view Name) {
    if (Name.size() > OrkStgMaxNameLength)
        throw EOrkStgException("STG: Name greater than 31 characters - \"" + std::string(Name) + "\"", 0);
}

// The components of a backslash-separated path (8-bit system text: a backslash never stands
// inside a character).
std::vector<std::string_view> SplitPath(std::string_view Path) {
    // The parts are views into Path, so its text must outlive them. There is at least one part:
    // "A\B" gives A and B, "A\" gives A and an empty part, and an empty path gives one empty part.
    std::vector<std::string_view> Parts;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t Pos = Path.find('\\', Start);
        if (Pos == std::string_view::npos) {
            Parts.push_back(Path.substr(Start));
            return Parts;
        }
        Parts.push_back(Path.substr(Start, Pos - Start));
        Start = Pos + 1;
    }
}

// A new handle on a new record for Storage, registered as a child of Parent's record (a root
// without a parent); the handle holds the only reference.
std::unique_ptr<TOrkStgStorage> AdoptChild(std::unique_ptr<TOrkStgStorage> Parent, IStorage* Storage) {
    // The record is made while Parent is still held here, because the handle below takes Parent
    // over.
    auto* Record = new TInternalStorage(Parent ? Parent->Internal() : nullptr, Storage);
    // Drops the reference from creation once the handle has added its own. If the handle cannot be
    // made, this is the last reference, and the record goes together with its Storage.
    auto Released = platform::ScopeExit([&] { Record->Release(); });
    return std::make_unique<TOrkStgStorage>(Record, std::move(Parent));
}

// Opens the child storage Name of Parent (taking ownership of Parent): an open child is reused,
// else the platform opens it with Mode, or without write access when that fails.
std::unique_ptr<TOrkStgStorage> OpenChild(std::unique_ptr<TOrkStgStorage> Parent, std::string_view Name, DWORD Mode) {
    CheckName(Name);
    // Handles on the same child share one record and one IStorage. Mode has no effect on a child
    // found here: it keeps the access it was first opened with.
    for (TInternalStorage* Child : Parent->Internal()->Children) {
        if (SameText(Child->PlatformName(), Name)) {
            return std::make_unique<TOrkStgStorage>(Child, std::move(Parent));
        }
    }
    const std::u16string W = WideName(Name);
    IStorage* Storage = nullptr;
    HRESULT R = Parent->Internal()->Storage->OpenStorage(W.c_str(), nullptr, Mode, nullptr, 0, &Storage);
    if (R != S_OK)
        R = Parent->Internal()->Storage->OpenStorage(W.c_str(), nullptr, Mode & ~STGM_READWRITE, nullptr, 0, &Storage);
    // After two failed attempts the error reported is that of the second, the one without write
    // access.
    Check(R, Name);
    return AdoptChild(std::move(Parent), Storage);
}

// Resolves every component of Path but the last; answers the holder and the last name.
std::unique_ptr<TOrkStgStorage> ResolvePath(const TOrkStgStorage& Start, std::string_view Path,
                                            std::string_view& Last) {
    const std::vector<std::string_view> Parts = SplitPath(Path);
    // Work on a clone, since OpenChild consumes the handle it is given and Start must stay usable.
    std::unique_ptr<TOrkStgStorage> Handle = Start.ClonePath();
    // For "A\B\C" this opens A, then B inside A, and leaves C in Last for the caller. With a
    // single component the loop does not run and the holder is the clone itself.
    for (std::size_t I = 0; I + 1 < Parts.size(); ++I)
        Handle = OpenChild(std::move(Handle), Parts[I], OrkStgReadWriteMode);
    // SplitPath gives at least one part, so back() is valid. Last points into the caller's Path.
    Last = Parts.back();
    CheckName(Last);
    return Handle;
}

std::unique_ptr<TOrkStgStorage> RootHandle(IStorage* Storage) { return AdoptChild(nullptr, Storage); }

// A private copy of Handle's path for a new element; the element is released when the copy
// cannot be made.
template <class T>
std::unique_ptr<TOrkStgStorage> HolderFor(const TOrkStgStorage& Handle, T* Element) {
    auto ReleaseElement = platform::ScopeFailure([&] { Element->Release(); });
    return Handle.ClonePath();
}

// When no existing file matches, the plain translation is answered, so the failure comes from the
// platform call that uses the path.
std::string PosixForRead(std::string_view FileName) {
    std::string Posix;
    if (FindExistingPath(FileName, Posix)) return Posix;
    return ToPosixPath(FileName);
}

}  // namespace

// ---- TInternalStorage ------------------------------------------------------------------------

TInternalStorage::TInternalStorage(TInternalStorage* AParent, IStorage* AStorage) : Parent(AParent), Storage(AStorage) {
    // The parent's list holds plain pointers and no references; the destructor takes the entry out
    // again.
    if (Parent != nullptr) Parent->Children.push_back(this);
}

TInternalStorage::~TInternalStorage() {
    if (Parent != nullptr) {
        auto& Siblings = Parent->Children;
        Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    }
    // Children outlive their handles only through a fault; free them with their parent.
    while (!Children.empty()) {
        TInternalStorage* Child = Children.back();
        // Cut the link first, so that the child's destructor does not search and change the list
        // being emptied here.
        Child->Parent = nullptr;
        Children.pop_back();
        delete Child;
    }
    // Released last, after the child storages that were opened from it.
    if (Storage != nullptr) Storage->Release();
}

void TInternalStorage::Release() {
    // The record may be gone after this call, so callers must not touch it again without a
    // reference of their own.
    if (--RefCount == 0) delete this;
}

std::string TInternalStorage::PlatformName() const {
    STATSTG Stat{};
    // A failed Stat gives an empty name instead of an exception.
    if (Storage->Stat(&Stat, STATFLAG_DEFAULT) != S_OK) return {};
    std::string Name = NarrowName(Stat.pwcsName);
    // Stat allocates the name for the caller, who must free it with CoTaskMemFree.
    CoTaskMemFree(Stat.pwcsName);
    return Name;
}

// ---- TOrkStgInfo -----------------------------------------------------------------------------

void TOrkStgInfo::Clear() {
    if (Stat.pwcsName != nullptr) CoTaskMemFree(Stat.pwcsName);
    // Set to null so that a second Clear does not free the name twice; Name then answers an empty
    // text.
    Stat.pwcsName = nullptr;
}

std::string TOrkStgInfo::Name() const { return NarrowName(Stat.pwcsName); }

std::uint8_t TOrkStgInfo::Kind() const {
    if (Stat.type == STGTY_STORAGE) return OrkStgStorage;
    if (Stat.type == STGTY_STREAM) return OrkStgStream;
    return OrkStgOther;
}

TOrkStgSearch::~TOrkStgSearch() {
    if (Enumerator != nullptr) Enumerator->Release();
}

// ---- TOrkStgStorage --------------------------------------------------------------------------

TOrkStgStorage::TOrkStgStorage(TInternalStorage* AInternal, std::unique_ptr<TOrkStgStorage> AParent)
    : Record(AInternal), Parent(std::move(AParent)) {
    // Each handle counts once on its record, whether the record is new, reused by OpenChild or
    // shared through ClonePath.
    Record->AddRef();
}

TOrkStgStorage::~TOrkStgStorage() {
    // The record must go before the parent handle. Its destructor removes it from the parent
    // record's list, and a parent record that went first would delete this one while the handle
    // still refers to it.
    Record->Release();
    Parent.reset();
}

std::unique_ptr<TOrkStgStorage> TOrkStgStorage::ClonePath() const {
    std::vector<const TOrkStgStorage*> Stack;
    // Collects the chain from this handle up to the root; popping it then rebuilds from the root
    // down, as each new handle needs its parent ready. For root, A, B the copies are made in that
    // order. They share the existing records, so nothing is reopened.
    for (const TOrkStgStorage* H = this; H != nullptr; H = H->Parent.get()) Stack.push_back(H);
    std::unique_ptr<TOrkStgStorage> Copy;
    while (!Stack.empty()) {
        const TOrkStgStorage* H = Stack.back();
        Stack.pop_back();
        Copy = std::make_unique<TOrkStgStorage>(H->Record, std::move(Copy));
    }
    return Copy;
}

std::unique_ptr<TOrkStgStream> TOrkStgStorage::CreateStream(std::string_view Name, bool Overwrite) {
    CheckName(Name);
    const std::u16string W = WideName(Name);
    IStream* Stream = nullptr;
    Check(Record->Storage->CreateStream(W.c_str(), Overwrite ? OrkStgCreateMode : OrkStgReadWriteMode, 0, 0, &Stream),
          Name);
    // The stream gets its own copy of the path, so it stays usable after this handle is destroyed.
    return std::make_unique<TOrkStgStream>(HolderFor(*this, Stream), Stream);
}

std::unique_ptr<TOrkStgStream> TOrkStgStorage::OpenStream(std::string_view Path) {
    std::string_view Last;
    std::unique_ptr<TOrkStgStorage> Holder = ResolvePath(*this, Path, Last);
    const std::u16string W = WideName(Last);
    IStream* Stream = nullptr;
    HRESULT R = Holder->Record->Storage->OpenStream(W.c_str(), nullptr, OrkStgReadWriteMode, 0, &Stream);
    // Only STG_E_INVALIDFLAG leads to a read-only attempt; other errors, such as a missing stream,
    // are raised at once.
    if (R == STG_E_INVALIDFLAG)
        R = Holder->Record->Storage->OpenStream(W.c_str(), nullptr, OrkStgReadOnlyMode, 0, &Stream);
    Check(R, Last);
    return std::make_unique<TOrkStgStream>(std::move(Holder), Stream);
}

std::unique_ptr<TOrkStgStorage> TOrkStgStorage::CreateStorage(std::string_view Name, bool Overwrite) {
    // Name is a single element name here and is not split at backslashes, unlike the path in
    // OpenStorage.
    CheckName(Name);
    const std::u16string W = WideName(Name);
    IStorage* Storage = nullptr;
    Check(Record->Storage->CreateStorage(W.c_str(), Overwrite ? OrkStgCreateMode : OrkStgReadWriteMode, 0, 0, &Storage),
          Name);
    return AdoptChild(HolderFor(*this, Storage), Storage);
}

std::unique_ptr<TOrkStgStorage> TOrkStgStorage::OpenStorage(std::string_view Path) {
    std::string_view Last;
    std::unique_ptr<TOrkStgStorage> Holder = ResolvePath(*this, Path, Last);
    return OpenChild(std::move(Holder), Last, OrkStgReadWriteMode);
}

bool TOrkStgStorage::FindFirst(std::uint8_t Filter, TOrkStgSearch& Search) {
    // Ends a search still running in Search, so the same object can be reused. It has to come
    // before Filter is set, because FindClose resets it to 0.
    FindClose(Search);
    Check(Record->Storage->EnumElements(0, nullptr, 0, &Search.Enumerator), {});
    Search.Filter = Filter;
    Search.Info = std::make_unique<TOrkStgInfo>();
    return FindNext(Search);
}

bool TOrkStgStorage::FindNext(TOrkStgSearch& Search) {
    if (Search.Enumerator == nullptr || Search.Info == nullptr) return false;
    for (;;) {
        // Frees the previous name before Next overwrites the pointer, which would otherwise leak
        // it.
        Search.Info->Clear();
        ULONG Fetched = 0;
        // The end of the list and a failed Next both answer false, so a caller cannot tell them
        // apart.
        if (Search.Enumerator->Next(1, &Search.Info->Stat, &Fetched) != S_OK || Fetched != 1) return false;
        const std::uint8_t Kind = Search.Info->Kind();
        // Filter is a bit set: 1 asks for storages, 2 for streams, 3 for both. Elements of another
        // kind are skipped whatever the filter.
        if ((Kind == OrkStgStorage && (Search.Filter & 1) != 0) || (Kind == OrkStgStream && (Search.Filter & 2) != 0))
            return true;
    }
}

void TOrkStgStorage::FindClose(TOrkStgSearch& Search) {
    Search.Info.reset();
    if (Search.Enumerator != nullptr) Search.Enumerator->Release();
    // Null marks the search as closed: FindNext then answers false and the destructor does not
    // release the enumerator again.
    Search.Enumerator = nullptr;
    Search.Filter = 0;
}

void TOrkStgStorage::Commit() { Check(Record->Storage->Commit(STGC_DEFAULT), {}); }

void TOrkStgStorage::WriteInPlace(std::string_view FileName) {
    Check(platform::StgWriteDocfileInPlace(Record->Storage, ResolvePathForWrite(FileName).c_str()), FileName);
}

std::vector<std::vector<std::uint8_t>> TOrkStgStorage::TakeStreamBuffers() {
    std::vector<std::vector<std::uint8_t>> Buffers;
    Check(platform::StgTakeStreamBuffers(Record->Storage, Buffers), {});
    return Buffers;
}

// ---- TOrkStgStream ---------------------------------------------------------------------------

TOrkStgStream::TOrkStgStream(std::unique_ptr<TOrkStgStorage> AHolder, IStream* AStream)
    : Holder(std::move(AHolder)), Stream(AStream) {}

TOrkStgStream::~TOrkStgStream() {
    // The stream is released while the storages on its path are still open; the holder follows.
    if (Stream != nullptr) Stream->Release();
    Holder.reset();
}

std::uint32_t TOrkStgStream::Read(void* Buffer, std::uint32_t Count) {
    if (Count == 0) return 0;
    ULONG Done = 0;
    Check(Stream->Read(Buffer, Count, &Done), {});
    // Can be less than Count without an exception; ReadBuffer is the variant that insists on the
    // full count.
    return Done;
}

std::uint32_t TOrkStgStream::Write(const void* Buffer, std::uint32_t Count) {
    if (Count == 0) return 0;
    ULONG Done = 0;
    Check(Stream->Write(Buffer, Count, &Done), {});
    return Done;
}

std::uint32_t TOrkStgStream::Seek(std::int32_t Offset, int Origin) {
    // The origins are 0 for the start, 1 for the current position and 2 for the end. Another value
    // answers 0 and leaves the position alone.
    if (Origin < 0 || Origin > 2) return 0;
    std::uint64_t Position = 0;
    // Offset is widened with its sign, so -4 with origin 2 moves to four bytes before the end.
    Check(Stream->Seek(static_cast<std::int64_t>(Offset), static_cast<DWORD>(Origin), &Position), {});
    return static_cast<std::uint32_t>(Position);
}

void TOrkStgStream::SetSize(std::int32_t NewSize) {
    Check(Stream->SetSize(static_cast<std::uint64_t>(static_cast<std::int64_t>(NewSize))), {});
}

void TOrkStgStream::ReadBuffer(void* Buffer, std::uint32_t Count) {
    // A short read raises, but the bytes that did arrive are already in Buffer and the position
    // has moved.
    if (Read(Buffer, Count) != Count)
        throw EOrkStgException("STG: Stream read error", static_cast<std::int32_t>(STG_E_READFAULT));
}

void TOrkStgStream::WriteBuffer(const void* Buffer, std::uint32_t Count) {
    if (Write(Buffer, Count) != Count)
        throw EOrkStgException("STG: Stream write error", static_cast<std::int32_t>(STG_E_WRITEFAULT));
}

// Bytes is handed over, so the caller must not rely on its contents afterwards.
void TOrkStgStream::WriteWhole(std::vector<std::uint8_t>&& Bytes) {
    Check(platform::StgWriteStreamBytes(Stream, std::move(Bytes)), {});
}

// ---- Files -----------------------------------------------------------------------------------

std::unique_ptr<TOrkStgStorage> CreateStorageFile(std::string_view FileName) {
    const std::string Posix = FileName.empty() ? std::string() : ResolvePathForWrite(FileName);
    IStorage* Storage = nullptr;
    // An empty file name reaches the platform as a null pointer, not as an empty path.
    Check(StgCreateDocfile(Posix.empty() ? nullptr : Posix.c_str(), OrkStgCreateMode, 0, &Storage), FileName);
    return RootHandle(Storage);
}

std::unique_ptr<TOrkStgStorage> OpenStorageFile(std::string_view FileName) {
    const std::string Posix = PosixForRead(FileName);
    IStorage* Storage = nullptr;
    HRESULT R = StgOpenStorage(Posix.c_str(), nullptr, OrkStgReadWriteMode, nullptr, 0, &Storage);
    // Read-only access is tried only when write access was denied. Errors name the file as the
    // caller gave it, not the translated path.
    if (R == STG_E_ACCESSDENIED) R = StgOpenStorage(Posix.c_str(), nullptr, OrkStgReadOnlyMode, nullptr, 0, &Storage);
    Check(R, FileName);
    return RootHandle(Storage);
}

bool IsStorageFile(std::string_view FileName) {
    if (FileName.empty()) return false;
    // Every result but S_OK counts as no, so a missing or unreadable file answers false without an
    // exception.
    return StgIsStorageFile(PosixForRead(FileName).c_str()) == S_OK;
}

// Replaces %1 to %99 by the argument of that number, counted from 1. An empty format gives the
// text "Exception", and more than 50 arguments raise.
std::string FormatStrPos(std::string_view Format, const std::vector<std::string>& Arguments) {
    if (Arguments.size() > 50) throw Exception("FormatStrPos: Too many substitution strings");
    if (Format.empty()) return "Exception";
    std::string Result;
    Result.reserve(Format.size() + 64);
    for (std::size_t I = 0; I < Format.size(); ++I) {
        if (Format[I] == '%' && I + 1 < Format.size() && Format[I + 1] >= '1' && Format[I + 1] <= '9') {
            std::size_t J = I + 1;
            std::size_t N = 0;
            // Takes at most two digits: %12 means argument 12, while %100 means argument 10
            // followed by a literal 0.
            while (J < Format.size() && J < I + 3 && Format[J] >= '0' && Format[J] <= '9')
                N = N * 10 + (Format[J++] - '0');
            // A number beyond the arguments adds nothing, so its placeholder vanishes from the
            // text.
            if (N >= 1 && N <= Arguments.size()) Result += Arguments[N - 1];
            // Stops on the last digit, because the loop's own increment steps past it.
            I = J - 1;
        } else {
            // A percent sign not followed by 1 to 9 is copied as it stands, so "%0" and a trailing
            // "%" survive.
            Result.push_back(Format[I]);
        }
    }
    return Result;
}

}  // namespace trazelle
