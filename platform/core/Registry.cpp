/*
 * Keeps a tree of named keys and typed values in memory, mirrors it to one text file and gives
 * access to it through key handles and an INI-style layer. The handles hold a key path rather than
 * a node, and look it up again in the single shared store on each call, so a reload that rebuilds
 * the tree does not leave them dangling. A change goes into the tree and into a journal at once;
 * the journal is replayed when the file turns out to have changed and is emptied once a save
 * succeeds. Opening, creating, testing or deleting a key first brings the tree up to date with the
 * file, while calls on an open key's values use the tree as it stands. Closing a handle that
 * changed something writes the whole journal, including changes made through other handles.
 */
#include "platform/core/Registry.h"

#include "platform/core/FileLock.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <list>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unordered_map>

namespace platform {

namespace {

// Type decides which field counts: rdInteger uses Int, and the text and binary types use Data.
struct TRegValue {
    TRegDataType Type = TRegDataType::rdUnknown;
    std::string Data;  // text or bytes
    std::int32_t Int = 0;
};

// Values sit in a list so that the iterators kept in ValueIndex stay valid while other values are
// added or erased; a vector would break them when it grows. Each list entry has exactly one index
// entry, so the two must change together.
struct TRegNode {
    using TValues = std::list<std::pair<std::string, TRegValue>>;
    std::string Name;
    std::map<std::string, std::unique_ptr<TRegNode>> Children;  // upper-cased name -> node
    TValues Values;  // write order
    std::unordered_map<std::string, TValues::iterator> ValueIndex;  // upper-cased name -> its value

    // The pointer leads into the list and is good until that value is deleted or the tree is
    // loaded again.
    TRegValue* FindValue(std::string_view N) {
        const auto It = ValueIndex.find(UpperCase(N));
        return It == ValueIndex.end() ? nullptr : &It->second->second;
    }

    // Stores the value under its name: in place when the name is there, else after the others.
    void SetValue(std::string_view N, TRegValue V) {
        // A single lookup both finds the entry and reserves a new one. The first spelling of a
        // name stays: writing "Count" and then "COUNT" leaves one value, still listed as "Count"
        // in its old place, with the new data.
        const auto [It, Made] = ValueIndex.try_emplace(UpperCase(N));
        if (Made)
            It->second = Values.emplace(Values.end(), std::string(N), std::move(V));
        else
            It->second->second = std::move(V);
    }

    bool DeleteValue(std::string_view N) {
        const auto It = ValueIndex.find(UpperCase(N));
        if (It == ValueIndex.end()) return false;
        // The list entry goes first, because the iterator to it is stored in the index entry that
        // is erased next.
        Values.erase(It->second);
        ValueIndex.erase(It);
        return true;
    }

    void ClearValues() {
        Values.clear();
        ValueIndex.clear();
    }
};

// Runs of separators and those at either end yield no empty parts, so "\Software\\Zelta\" gives
// "Software" and "Zelta". An empty path or a lone "\" gives no parts, which the store takes as the
// root.
std::vector<std::string> SplitKey(std::string_view Path) {
    std::vector<std::string> Parts;
    std::size_t I = 0;
    while (I < Path.size()) {
        while (I < Path.size() && Path[I] == '\\') ++I;
        const std::size_t S = I;
        while (I < Path.size() && Path[I] != '\\') ++I;
        if (I > S) Parts.emplace_back(Path.substr(S, I - S));
    }
    return Parts;
}

// Makes a text fit on one line between its delimiters: "a=b" becomes "a%3Db", as "=" is 0x3D. The
// "%" has to be escaped too, or a text that already holds "%3D" would come back as "=".
std::string Escape(std::string_view S) {
    std::string Out;
    Out.reserve(S.size());
    for (char C : S) {
        // Without the unsigned cast a byte from 0x80 up could be negative where char is signed; it
        // would then pass the test below 0x20 and index outside the digit string.
        const auto U = static_cast<unsigned char>(C);
        if (U < 0x20 || C == '%' || C == '"' || C == ']' || C == '=') {
            Out += '%';
            Out += "0123456789ABCDEF"[U >> 4];
            Out += "0123456789ABCDEF"[U & 15];
        } else {
            Out += C;
        }
    }
    return Out;
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Reverses Escape. A "%" not followed by two hex digits is kept as it stands, so "50%" reads as
// "50%".
std::string Unescape(std::string_view S) {
    std::string Out;
    Out.reserve(S.size());
    for (std::size_t I = 0; I < S.size(); ++I) {
        if (S[I] == '%' && I + 2 < S.size() && HexDigit(S[I + 1]) >= 0 && HexDigit(S[I + 2]) >= 0) {
            Out += static_cast<char>(HexDigit(S[I + 1]) * 16 + HexDigit(S[I + 2]));
            // Skips the two digits; the loop's own step passes the "%".
            I += 2;
        } else {
            Out += S[I];
        }
    }
    return Out;
}

// Windows keeps keys at most 512 levels deep; deeper keys are refused when made and when read.
constexpr std::size_t MaxKeyDepth = 512;

// One change of this process not yet written, kept so that it can be laid again over what
// other processes wrote meanwhile.
struct TRegOp {
    // The key operations use just Path, DeleteValue also uses Name, and SetValue uses all three
    // fields. Path is a full path from the root, so a replay does not depend on which key is open.
    enum TKind { CreateKey, DeleteKey, SetValue, DeleteValue } Kind;
    std::string Path;
    std::string Name;
    TRegValue Value;
};

class TStore {
public:
    // The store is built on the first call and shared by the whole process.
    static TStore& Get() {
        static TStore S;
        return S;
    }

    // Makes sure the store mirrors the file of the current settings folder, with the changes
    // of this process on top.
    void Sync() {
        const std::string File = GetSettingsFolder() + "\\Registry.txt";
        if (File != FileName) {
            // Pending changes belong to the old file, so they are saved while FileName still names
            // it. If that save throws, FileName and Journal are unchanged and the next Sync tries
            // again.
            if (Dirty()) Save();
            FileName = File;
            Journal.clear();
            LoadFile();
            return;
        }
        // An unchanged file costs a look at its status here, not another read.
        if (Signature() != LoadedSig) Reload();
    }

    // An empty path gives the root. Do not keep the pointer across Sync or Save, since a reload
    // frees the nodes below the root.
    TRegNode* Find(const std::string& Path) {
        TRegNode* N = &Root;
        for (const std::string& P : SplitKey(Path)) {
            auto It = N->Children.find(UpperCase(P));
            if (It == N->Children.end()) return nullptr;
            N = It->second.get();
        }
        return N;
    }

    // Applies a change and keeps it for the next save; false when it changed nothing.
    bool Change(TRegOp Op) {
        // Changes without effect, such as creating a key that exists, stay out of the journal and
        // cause no write. Setting a value counts as a change even when the data is the same.
        if (!Apply(Op)) return false;
        Journal.push_back(std::move(Op));
        return true;
    }

    bool Dirty() const { return !Journal.empty(); }

    // Writes the changes of this process: under the file's lock the file is read afresh, the
    // changes are laid over it and the result is renamed into place.
    void Save() {
        // FileName is empty until the first Sync and after Reset, so there is nothing to save to
        // then.
        if (FileName.empty() || Journal.empty()) return;
        std::string Posix;
        if (!FindExistingPath(FileName, Posix)) Posix = ResolvePathForWrite(FileName);
        // The lock object lives until the method returns, so it spans the reload, the write and
        // the taking of the new signature.
        const TFileLock Lock(Posix);
        if (Lock.Failed()) throw ERegistryException("The registry file " + FileName + " is locked by another program");
        // Another program's changes are read only when it wrote the file since it was read here.
        if (Signature() != LoadedSig) Reload();
        // Tested after the reload, because LoadFile sets Broken afresh from what the file holds
        // now. The journal is kept when this throws.
        if (!Broken.empty()) throw ERegistryException(Broken);
        WriteFileAtomic(FileName, Serialize());
        // Reached only when the write did not throw, so a failed write leaves the changes pending
        // for a later save.
        Journal.clear();
        // Records the file just written, so that the next Sync does not take this process's own
        // write for another program's and read it back.
        LoadedSig = Signature();
    }

    // Unwritten changes are lost here. With FileName empty, the next Sync sees a different name
    // and loads the file.
    void Reset() {
        Root.Children.clear();
        Root.ClearValues();
        FileName.clear();
        Journal.clear();
        LoadedSig.clear();
        Broken.clear();
    }

private:
    // A missing file gives an empty signature, so a file that appears or vanishes counts as
    // changed, while one that stays missing does not.
    std::string Signature() const {
        std::string Posix;
        struct stat St;
        if (!FindExistingPath(FileName, Posix) || ::stat(Posix.c_str(), &St) != 0) return {};
        // A write renames a new file into place: another inode, change time and, mostly, size.
        return std::to_string(St.st_dev) + ":" + std::to_string(St.st_ino) + ":" + std::to_string(St.st_size) + ":" +
               std::to_string(St.st_mtim.tv_sec) + "." + std::to_string(St.st_mtim.tv_nsec) + ":" +
               std::to_string(St.st_ctim.tv_sec) + "." + std::to_string(St.st_ctim.tv_nsec);
    }

    void Reload() {
        LoadFile();
        // Results are ignored because a change may have nothing left to do on the new content, for
        // instance when another program already deleted the same value.
        for (const TRegOp& Op : Journal) Apply(Op);
    }

    // The node of a path, made with its parents where missing; null beyond the depth limit.
    TRegNode* Create(const std::vector<std::string>& Parts, bool& Made) {
        Made = false;
        // Tested before the walk, so a refused path leaves no half-made parents behind.
        if (Parts.size() > MaxKeyDepth) return nullptr;
        TRegNode* N = &Root;
        for (const std::string& P : Parts) {
            // Indexing adds an empty slot for an unknown name, so one lookup serves both cases. An
            // existing key keeps the spelling it was first made with.
            auto& Slot = N->Children[UpperCase(P)];
            if (!Slot) {
                Slot = std::make_unique<TRegNode>();
                Slot->Name = P;
                Made = true;
            }
            N = Slot.get();
        }
        return N;
    }

    // Performs one change on the tree alone, without touching the journal, so that Change and
    // Reload can share it.
    bool Apply(const TRegOp& Op) {
        const std::vector<std::string> Parts = SplitKey(Op.Path);
        bool Made = false;
        switch (Op.Kind) {
            // Made tells a new key from one that was already there; an existing key, or the root,
            // counts as no change.
            case TRegOp::CreateKey: return Create(Parts, Made) && Made;
            case TRegOp::DeleteKey: {
                // The root has no parent to be erased from, so it cannot be deleted.
                if (Parts.empty()) return false;
                TRegNode* N = &Root;
                // Stops one part short to reach the parent: for A\B\C it walks A and B, and C is
                // then erased from B. The nodes own their children, so the subtree goes with it.
                for (std::size_t I = 0; I + 1 < Parts.size() && N; ++I) {
                    auto It = N->Children.find(UpperCase(Parts[I]));
                    N = It == N->Children.end() ? nullptr : It->second.get();
                }
                return N && N->Children.erase(UpperCase(Parts.back())) > 0;
            }
            case TRegOp::SetValue: {
                // Missing keys are made on the way. In a replay this brings back a key that
                // another program deleted while a value written to it was still pending.
                TRegNode* N = Create(Parts, Made);
                if (!N) return false;
                N->SetValue(Op.Name, Op.Value);
                return true;
            }
            case TRegOp::DeleteValue: {
                TRegNode* N = Find(Op.Path);
                return N && N->DeleteValue(Op.Name);
            }
        }
        return false;
    }

    static void WriteValues(const TRegNode& N, std::string& Out) {
        for (const auto& [Name, V] : N.Values) {
            Out += "\"" + Escape(Name) + "\"=";
            switch (V.Type) {
                case TRegDataType::rdInteger: Out += "dword:" + std::to_string(V.Int); break;
                case TRegDataType::rdBinary:
                    Out += "hex:";
                    for (char C : V.Data) {
                        const auto U = static_cast<unsigned char>(C);
                        Out += "0123456789abcdef"[U >> 4];
                        Out += "0123456789abcdef"[U & 15];
                    }
                    break;
                case TRegDataType::rdExpandString: Out += "expand:" + Escape(V.Data); break;
                default: Out += "sz:" + Escape(V.Data); break;
            }
            Out += "\r\n";
        }
    }

    // The file text: every key in tree order, each by its full path. A key without values
    // that has subkeys is left out (reading its subkeys makes it again), so the text grows
    // with the keys that hold something, not with the square of the depth.
    std::string Serialize() const {
        std::string Out = "; Per-user registry (keys in brackets, values \"name\"=type:data)\r\n";
        // One level of the walk. An explicit stack takes the place of recursion, and Next
        // remembers which child to visit when the walk returns to this node.
        struct TFrame {
            const TRegNode* Node;
            std::map<std::string, std::unique_ptr<TRegNode>>::const_iterator Next;
            std::size_t PathSize;  // of Path before this node's name
        };
        // Values of the root itself stand under "[\]", which reads back as the root.
        if (!Root.Values.empty()) {
            Out += "[\\]\r\n";
            WriteValues(Root, Out);
        }
        std::string Path;  // escaped; "\" itself is never escaped
        std::vector<TFrame> Stack{{&Root, Root.Children.begin(), 0}};
        while (!Stack.empty()) {
            TFrame& F = Stack.back();
            if (F.Next == F.Node->Children.end()) {
                // Cuts off this node's name together with its separator: leaving B in "A\B"
                // shortens Path to length 1, which is "A".
                Path.resize(F.PathSize);
                Stack.pop_back();
                continue;
            }
            // Next is advanced before the push at the end of the loop, because growing the stack
            // may move the frames and leave F dangling.
            const TRegNode& Child = *(F.Next++)->second;
            const std::size_t Before = Path.size();
            if (!Path.empty()) Path += '\\';
            Path += Escape(Child.Name);
            // A key with neither values nor subkeys still gets its line, as nothing else in the
            // file would bring it back.
            if (!Child.Values.empty() || Child.Children.empty()) {
                Out += "[" + Path + "]\r\n";
                WriteValues(Child, Out);
            }
            Stack.push_back({&Child, Child.Children.begin(), Before});
        }
        return Out;
    }

    // Reads the file into the tree. A file that cannot be read, or holds a key deeper than
    // the limit, reads as far as it can and is marked broken: it is never written over.
    void LoadFile() {
        // The journal is left alone: Sync empties it before loading, and Reload replays it
        // afterwards.
        Root.Children.clear();
        Root.ClearValues();
        Broken.clear();
        std::string Data;
        try {
            // A false result means an empty tree that may still be saved, whereas an exception
            // sets Broken and so blocks saving.
            if (!ReadWholeFile(FileName, Data)) Data.clear();
        } catch (const Exception& E) {
            Data.clear();
            Broken = std::string("The registry file cannot be read and is left as it is: ") + E.what();
        }
        LoadedSig = Signature();
        // Null means that value lines have no key to go to and are skipped: before the first key
        // line, and after a malformed or refused one.
        TRegNode* Cur = nullptr;
        std::size_t Start = 0;
        while (Start < Data.size()) {
            std::size_t End = Data.find('\n', Start);
            // The last line may lack its line end.
            if (End == std::string::npos) End = Data.size();
            std::string_view L(Data.data() + Start, End - Start);
            Start = End + 1;
            if (!L.empty() && L.back() == '\r') L.remove_suffix(1);
            if (L.empty() || L[0] == ';') continue;
            if (L[0] == '[') {
                // The last "]" closes the key, and anything behind it is ignored. Escaped names
                // hold no "]" of their own.
                const std::size_t Close = L.rfind(']');
                if (Close == std::string_view::npos || Close == 0) {
                    Cur = nullptr;
                    continue;
                }
                bool Made = false;
                // For "[\]" the text between the brackets is "\", which splits into no parts and
                // so yields the root.
                Cur = Create(SplitKey(Unescape(L.substr(1, Close - 1))), Made);
                // The first reason is kept, and loading goes on with the remaining keys.
                if (!Cur && Broken.empty())
                    Broken = "The registry file " + FileName + " holds a key nested deeper than " +
                             std::to_string(MaxKeyDepth) + " levels and is left as it is";
                continue;
            }
            if (!Cur || L[0] != '"') continue;
            // Quotes inside a name are escaped, so the next one ends it. In "Count"=dword:-12 the
            // closing quote is at 6, Rest starts at 8 as dword:-12, and the colon at 5 splits it
            // into type dword and body -12.
            const std::size_t Quote = L.find('"', 1);
            if (Quote == std::string_view::npos || Quote + 1 >= L.size() || L[Quote + 1] != '=') continue;
            const std::string Name = Unescape(L.substr(1, Quote - 1));
            std::string_view Rest = L.substr(Quote + 2);
            // The first colon ends the type, so the data may contain colons itself.
            const std::size_t Colon = Rest.find(':');
            if (Colon == std::string_view::npos) continue;
            const std::string_view Type = Rest.substr(0, Colon);
            const std::string_view Body = Rest.substr(Colon + 1);
            TRegValue V;
            if (Type == "sz") {
                V.Type = TRegDataType::rdString;
                V.Data = Unescape(Body);
            } else if (Type == "expand") {
                V.Type = TRegDataType::rdExpandString;
                V.Data = Unescape(Body);
            } else if (Type == "dword") {
                V.Type = TRegDataType::rdInteger;
                if (!TryStrToInt(Body, V.Int)) continue;
            } else if (Type == "hex") {
                V.Type = TRegDataType::rdBinary;
                // Each byte takes two digits, so an odd length cannot be valid and the entry is
                // skipped.
                if (Body.size() % 2 != 0) continue;
                bool Ok = true;
                for (std::size_t I = 0; I < Body.size(); I += 2) {
                    const int H = HexDigit(Body[I]), Lo = HexDigit(Body[I + 1]);
                    if (H < 0 || Lo < 0) {
                        Ok = false;
                        break;
                    }
                    // For "1b" the digits are 1 and 11, which give 1 * 16 + 11 = 27.
                    V.Data += static_cast<char>(H * 16 + Lo);
                }
                if (!Ok) continue;
            } else {
                continue;
            }
            // If a name occurs twice under a key, the later line's data wins in the first one's
            // place.
            Cur->SetValue(Name, std::move(V));
        }
    }

    // The nameless top of the tree, which the empty path stands for. It is emptied on a reload but
    // never replaced.
    TRegNode Root;
    std::string FileName;
    // Signature of the file that the tree was last loaded from or saved to.
    std::string LoadedSig;
    // In the order the changes were made, which a replay must keep: deleting a key and then
    // writing to it ends differently the other way round.
    std::vector<TRegOp> Journal;
    std::string Broken;  // why the file must not be written over; empty when it may
};

// Gives the normal form of a path, without leading, trailing or doubled separators.
std::string Joined(const std::vector<std::string>& Parts) {
    std::string Out;
    for (const std::string& P : Parts) {
        if (!Out.empty()) Out += '\\';
        Out += P;
    }
    return Out;
}

// Being noreturn, it lets the readers use the value pointer straight after their null check.
[[noreturn]] void GetFailed(std::string_view Name) {
    throw ERegistryException("Failed to get data for '" + std::string(Name) + "'");
}

[[noreturn]] void BadType(std::string_view Name) {
    throw ERegistryException("Invalid data type for '" + std::string(Name) + "'");
}

}  // namespace

// Does not call Sync first, so the changes go to the file the store was loaded from, even if the
// settings folder has changed since.
void FlushRegistry() {
    TStore& S = TStore::Get();
    if (S.Dirty()) S.Save();
}

void ResetRegistry() { TStore::Get().Reset(); }

// ---- TRegistry ------------------------------------------------------------------------------

TRegistry::~TRegistry() {
    // An exception leaving a destructor would end the program.
    try {
        CloseKey();
    } catch (const Exception&) {
        // A destructor cannot report; the changes stay pending for the next flush.
    }
}

// Gives a full path without a leading "\". With "Software" open, "Zelta\View" becomes
// "Software\Zelta\View", while "\Zelta" becomes "Zelta". An empty Key means the open key itself.
std::string TRegistry::Resolve(std::string_view Key) const {
    if (!Key.empty() && Key[0] == '\\') return Joined(SplitKey(Key));
    if (!Open) return Joined(SplitKey(Key));
    std::vector<std::string> Parts = SplitKey(FCurrentPath);
    for (std::string& P : SplitKey(Key)) Parts.push_back(std::move(P));
    return Joined(Parts);
}

bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
    TStore& S = TStore::Get();
    // Has to come before the lookup, since a reload would free the node found.
    S.Sync();
    const std::string Path = Resolve(Key);
    TRegNode* N = S.Find(Path);
    if (!N && CanCreate && S.Change({TRegOp::CreateKey, Path, {}, {}})) {
        Changed = true;
        N = S.Find(Path);
    }
    // On failure the key that was open before stays open, with its read-only state.
    if (!N) return false;
    Open = true;
    // Changed is not reset here, so edits under a previously opened key are still written when
    // this object closes.
    ReadOnly = false;
    FCurrentPath = Path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view Key) {
    if (!OpenKey(Key, false)) return false;
    ReadOnly = true;
    return true;
}

bool TRegistry::CreateKey(std::string_view Key) {
    TStore& S = TStore::Get();
    S.Sync();
    const std::string Path = Resolve(Key);
    // An empty path is the root, which is never created.
    if (Path.empty()) return false;
    if (S.Find(Path)) return true;
    if (!S.Change({TRegOp::CreateKey, Path, {}, {}})) return false;  // deeper than keys go
    Changed = true;
    return true;
}

bool TRegistry::KeyExists(std::string_view Key) const {
    TStore& S = TStore::Get();
    S.Sync();
    return S.Find(Resolve(Key)) != nullptr;
}

bool TRegistry::DeleteKey(std::string_view Key) {
    TStore& S = TStore::Get();
    S.Sync();
    const std::string Path = Resolve(Key);
    // False for a missing key and for the root. An empty Key deletes the open key itself.
    if (!S.Change({TRegOp::DeleteKey, Path, {}, {}})) return false;
    Changed = true;
    // The open key may have gone with it.
    if (Open && S.Find(FCurrentPath) == nullptr) {
        Open = false;
        FCurrentPath.clear();
    }
    return true;
}

void TRegistry::CloseKey() {
    // The state is cleared before the flush, so the object is properly closed even when the save
    // throws; the changes themselves wait in the store's journal.
    const bool WasChanged = Changed;
    Open = false;
    ReadOnly = false;
    FCurrentPath.clear();
    Changed = false;
    if (WasChanged) FlushRegistry();
}

// Children are ordered by upper-cased name, but the names are returned in the spelling they were
// made with.
std::vector<std::string> TRegistry::GetKeyNames() const {
    std::vector<std::string> Names;
    if (!Open) return Names;
    TStore& S = TStore::Get();
    if (TRegNode* N = S.Find(FCurrentPath))
        for (const auto& [Upper, Child] : N->Children) Names.push_back(Child->Name);
    return Names;
}

std::vector<std::string> TRegistry::GetValueNames() const {
    std::vector<std::string> Names;
    if (!Open) return Names;
    if (TRegNode* N = TStore::Get().Find(FCurrentPath))
        for (const auto& [Name, V] : N->Values) Names.push_back(Name);
    return Names;
}

bool TRegistry::HasSubKeys() const {
    if (!Open) return false;
    TRegNode* N = TStore::Get().Find(FCurrentPath);
    return N && !N->Children.empty();
}

// Works because the loader and the writers always store a real type, which leaves rdUnknown to
// mean that nothing was found.
bool TRegistry::ValueExists(std::string_view Name) const { return GetDataType(Name) != TRegDataType::rdUnknown; }

bool TRegistry::DeleteValue(std::string_view Name) {
    if (!Open || ReadOnly) return false;
    if (!TStore::Get().Change({TRegOp::DeleteValue, FCurrentPath, std::string(Name), {}})) return false;
    Changed = true;
    return true;
}

// A closed handle, a vanished key and a missing value all answer rdUnknown, which is what lets the
// readers with a default avoid raising.
TRegDataType TRegistry::GetDataType(std::string_view Name) const {
    if (!Open) return TRegDataType::rdUnknown;
    TRegNode* N = TStore::Get().Find(FCurrentPath);
    const TRegValue* V = N ? N->FindValue(Name) : nullptr;
    return V ? V->Type : TRegDataType::rdUnknown;
}

std::string TRegistry::ReadString(std::string_view Name) const {
    if (!Open) GetFailed(Name);
    TRegNode* N = TStore::Get().Find(FCurrentPath);
    const TRegValue* V = N ? N->FindValue(Name) : nullptr;
    // A missing value gives an empty text, but calling this without an open key raises.
    if (!V) return {};
    if (V->Type != TRegDataType::rdString && V->Type != TRegDataType::rdExpandString) BadType(Name);
    return V->Data;
}

std::int32_t TRegistry::ReadInteger(std::string_view Name) const {
    if (!Open) GetFailed(Name);
    TRegNode* N = TStore::Get().Find(FCurrentPath);
    const TRegValue* V = N ? N->FindValue(Name) : nullptr;
    if (!V) GetFailed(Name);
    if (V->Type != TRegDataType::rdInteger) BadType(Name);
    return V->Int;
}

bool TRegistry::ReadBool(std::string_view Name) const { return ReadInteger(Name) != 0; }

std::string TRegistry::ReadBinaryData(std::string_view Name) const {
    if (!Open) GetFailed(Name);
    TRegNode* N = TStore::Get().Find(FCurrentPath);
    const TRegValue* V = N ? N->FindValue(Name) : nullptr;
    if (!V) GetFailed(Name);
    if (V->Type != TRegDataType::rdBinary) BadType(Name);
    return V->Data;
}

std::string TRegistry::ReadString(std::string_view Name, std::string_view Default) const {
    // The type is checked first, so the strict reader below is called only for a value it accepts.
    const TRegDataType T = GetDataType(Name);
    if (T != TRegDataType::rdString && T != TRegDataType::rdExpandString) return std::string(Default);
    return ReadString(Name);
}

std::int32_t TRegistry::ReadInteger(std::string_view Name, std::int32_t Default) const {
    return GetDataType(Name) == TRegDataType::rdInteger ? ReadInteger(Name) : Default;
}

bool TRegistry::ReadBool(std::string_view Name, bool Default) const {
    return GetDataType(Name) == TRegDataType::rdInteger ? ReadInteger(Name) != 0 : Default;
}

// The writers call this before they touch the store, so a refused write leaves no trace in the
// tree or the journal.
void TRegistry::RequireWritable(std::string_view Name) const {
    if (!Open || ReadOnly) throw ERegistryException("Failed to set data for '" + std::string(Name) + "'");
}

namespace {
// Path is the handle's full path. If that key was deleted through another handle in the meantime,
// the write makes it again.
void Put(const std::string& Path, std::string_view Name, TRegValue V) {
    TStore::Get().Change({TRegOp::SetValue, Path, std::string(Name), std::move(V)});
}
}  // namespace

void TRegistry::WriteString(std::string_view Name, std::string_view Value) {
    RequireWritable(Name);
    Put(FCurrentPath, Name, {TRegDataType::rdString, std::string(Value), 0});
    Changed = true;
}

void TRegistry::WriteExpandString(std::string_view Name, std::string_view Value) {
    RequireWritable(Name);
    Put(FCurrentPath, Name, {TRegDataType::rdExpandString, std::string(Value), 0});
    Changed = true;
}

void TRegistry::WriteInteger(std::string_view Name, std::int32_t Value) {
    RequireWritable(Name);
    Put(FCurrentPath, Name, {TRegDataType::rdInteger, {}, Value});
    Changed = true;
}

// Stored as the integer 1 or 0, the form that ReadBool expects.
void TRegistry::WriteBool(std::string_view Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TRegistry::WriteBinaryData(std::string_view Name, std::string_view Data) {
    RequireWritable(Name);
    Put(FCurrentPath, Name, {TRegDataType::rdBinary, std::string(Data), 0});
    Changed = true;
}

// ---- TRegIniFile ----------------------------------------------------------------------------

TRegIniFile::TRegIniFile(std::string_view FileName) : FFileName(FileName), FPath("\\" + Joined(SplitKey(FileName))) {
    // The temporary handle saves when it is destroyed, so constructing this object writes the file
    // if the key was new. An empty FileName makes FPath "\", the root, and creates nothing.
    TRegistry R;
    R.CreateKey(FPath);
}

// An empty section, or one made of separators alone, means the file's own key.
std::string TRegIniFile::SectionPath(std::string_view Section) const {
    if (SplitKey(Section).empty()) return FPath;
    return FPath + "\\" + Joined(SplitKey(Section));
}

std::string TRegIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) {
    // Each call opens a handle of its own, which syncs the store, so values written by other
    // programs in between are seen.
    TRegistry R;
    if (!R.OpenKeyReadOnly(SectionPath(Section))) return std::string(Default);
    switch (R.GetDataType(Ident)) {
        case TRegDataType::rdString:
        case TRegDataType::rdExpandString: return R.ReadString(Ident);
        case TRegDataType::rdInteger: return IntToStr(R.ReadInteger(Ident));
        default: return std::string(Default);
    }
}

std::int32_t TRegIniFile::ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) {
    TRegistry R;
    if (!R.OpenKeyReadOnly(SectionPath(Section))) return Default;
    switch (R.GetDataType(Ident)) {
        case TRegDataType::rdString:
        // Text that is not a number gives the default.
        case TRegDataType::rdExpandString: return StrToIntDef(R.ReadString(Ident), Default);
        case TRegDataType::rdInteger: return R.ReadInteger(Ident);
        default: return Default;
    }
}

bool TRegIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) {
    TRegistry R;
    if (!R.OpenKeyReadOnly(SectionPath(Section))) return Default;
    switch (R.GetDataType(Ident)) {
        case TRegDataType::rdInteger: return R.ReadInteger(Ident) != 0;
        case TRegDataType::rdString:
        case TRegDataType::rdExpandString: {
            // Numbers are tried before words: " 2 " is true, "0" is false, "TRUE" is true whatever
            // its case, and "yes" gives the default.
            const std::string T = Trim(R.ReadString(Ident));
            std::int32_t V = 0;
            if (TryStrToInt(T, V)) return V != 0;
            if (SameText(T, "True")) return true;
            if (SameText(T, "False")) return false;
            return Default;
        }
        default: return Default;
    }
}

void TRegIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
    TRegistry R;
    // If the key would be too deep, nothing is open and the write below raises. Otherwise the
    // handle's destructor saves at the end of this call, so each write is saved on its own.
    R.OpenKey(SectionPath(Section), true);
    R.WriteString(Ident, Value);
}

void TRegIniFile::WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) {
    // The value is stored as text, so reading it with the strict TRegistry::ReadInteger raises;
    // the reader of this class converts it.
    WriteString(Section, Ident, IntToStr(Value));
}

void TRegIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

std::vector<std::string> TRegIniFile::ReadSection(std::string_view Section) {
    TRegistry R;
    if (!R.OpenKeyReadOnly(SectionPath(Section))) return {};
    return R.GetValueNames();
}

std::vector<std::string> TRegIniFile::ReadSections() {
    TRegistry R;
    if (!R.OpenKeyReadOnly(FPath)) return {};
    return R.GetKeyNames();
}

std::vector<std::string> TRegIniFile::ReadSectionValues(std::string_view Section) {
    std::vector<std::string> Out;
    // A binary value appears as "Name=" with nothing behind it, since ReadString gives its default
    // for that type.
    for (const std::string& Name : ReadSection(Section)) Out.push_back(Name + "=" + ReadString(Section, Name, ""));
    return Out;
}

void TRegIniFile::EraseSection(std::string_view Section) {
    // Without this test an empty section would resolve to FPath, and the whole file key would be
    // deleted.
    if (SplitKey(Section).empty()) return;
    TRegistry R;
    R.DeleteKey(SectionPath(Section));
}

void TRegIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
    TRegistry R;
    // Opened without creating, so deleting from a section that does not exist leaves no empty key
    // behind.
    if (R.OpenKey(SectionPath(Section), false)) R.DeleteValue(Ident);
}

}  // namespace platform
