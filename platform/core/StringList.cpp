#include "platform/core/StringList.h"

#include "platform/core/ScopeExit.h"

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

// Upper case of a Windows-1252 byte: ASCII letters and the accented letters of the upper half
// (0xE0..0xFE without the division sign 0xF7; 0x9A, 0x9C, 0x9E, 0xFF map to their capitals).
unsigned char FoldUpper(unsigned char C) {
    if (C >= 'a' && C <= 'z') return static_cast<unsigned char>(C - 32);
    if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return static_cast<unsigned char>(C - 32);
    switch (C) {
        case 0x9A: return 0x8A;
        case 0x9C: return 0x8C;
        case 0x9E: return 0x8E;
        case 0xFF: return 0x9F;
        default: return C;
    }
}

}  // namespace

int CompareAnsiText(const std::string& A, const std::string& B, bool CaseSensitive) {
    const size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        unsigned char CA = static_cast<unsigned char>(A[I]);
        unsigned char CB = static_cast<unsigned char>(B[I]);
        if (!CaseSensitive) {
            CA = FoldUpper(CA);
            CB = FoldUpper(CB);
        }
        if (CA != CB) return CA < CB ? -1 : 1;
    }
    if (A.size() == B.size()) return 0;
    return A.size() < B.size() ? -1 : 1;
}

// ---- TStrings ----

void TStrings::IndexError(Integer Index) {
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TStrings::Put(Integer Index, const std::string& S) {
    TObject* Obj = GetObject(Index);
    BeginUpdate();
    auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
    Delete(Index);
    InsertObject(Index, S, Obj);
}

TObject* TStrings::GetObject(Integer) const { return nullptr; }
void TStrings::PutObject(Integer, TObject*) {}

void TStrings::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

Integer TStrings::Add(const std::string& S) {
    const Integer Result = GetCount();
    Insert(Result, S);
    return Result;
}

Integer TStrings::AddObject(const std::string& S, TObject* AObject) {
    const Integer Result = Add(S);
    PutObject(Result, AObject);
    return Result;
}

Integer TStrings::IndexOf(const std::string& S) const {
    const Integer N = GetCount();
    for (Integer I = 0; I < N; ++I)
        if (CompareStrings(Get(I), S) == 0) return I;
    return -1;
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
    BeginUpdate();
    auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
    const std::string S1 = Get(Index1);
    TObject* O1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, S1);
    PutObject(Index2, O1);
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
    const std::string S = Get(CurIndex);
    TObject* Obj = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, S, Obj);
}

void TStrings::AddStrings(const TStrings& Source) {
    BeginUpdate();
    auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
    const Integer N = Source.GetCount();
    for (Integer I = 0; I < N; ++I) AddObject(Source.Get(I), Source.GetObject(I));
}

void TStrings::Assign(const TStrings& Source) {
    if (&Source == this) return;
    BeginUpdate();
    auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
    Clear();
    Delimiter = Source.Delimiter;
    QuoteChar = Source.QuoteChar;
    NameValueSeparator = Source.NameValueSeparator;
    AddStrings(Source);
}

bool TStrings::Equals(const TStrings& Other) const {
    const Integer N = GetCount();
    if (N != Other.GetCount()) return false;
    for (Integer I = 0; I < N; ++I)
        if (Get(I) != Other.Get(I)) return false;
    return true;
}

Integer TStrings::IndexOfName(const std::string& Name) const {
    const Integer N = GetCount();
    for (Integer I = 0; I < N; ++I) {
        const std::string S = Get(I);
        const size_t P = S.find(NameValueSeparator);
        if (P != std::string::npos && CompareStrings(S.substr(0, P), Name) == 0) return I;
    }
    return -1;
}

Integer TStrings::IndexOfObject(const TObject* AObject) const {
    const Integer N = GetCount();
    for (Integer I = 0; I < N; ++I)
        if (GetObject(I) == AObject) return I;
    return -1;
}

std::string TStrings::Names(Integer Index) const {
    const std::string S = Get(Index);
    const size_t P = S.find(NameValueSeparator);
    return P == std::string::npos ? std::string() : S.substr(0, P);
}

std::string TStrings::ValueFromIndex(Integer Index) const {
    const std::string S = Get(Index);
    const size_t P = S.find(NameValueSeparator);
    return P == std::string::npos ? std::string() : S.substr(P + 1);
}

std::string TStrings::Values(const std::string& Name) const {
    const Integer I = IndexOfName(Name);
    return I < 0 ? std::string() : ValueFromIndex(I);
}

void TStrings::SetValue(const std::string& Name, const std::string& Value) {
    const Integer I = IndexOfName(Name);
    if (Value.empty()) {
        if (I >= 0) Delete(I);
        return;
    }
    const std::string Line = Name + NameValueSeparator + Value;
    if (I < 0)
        Add(Line);
    else
        Put(I, Line);
}

std::string TStrings::Text() const {
    const Integer N = GetCount();
    std::string Result;
    for (Integer I = 0; I < N; ++I) {
        Result += Get(I);
        Result += "\r\n";
    }
    return Result;
}

void TStrings::SetText(const std::string& Value) {
    BeginUpdate();
    auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
    Clear();
    size_t P = 0;
    const size_t N = Value.size();
    while (P < N) {
        size_t E = P;
        while (E < N && Value[E] != '\r' && Value[E] != '\n') ++E;
        Add(Value.substr(P, E - P));
        if (E < N && Value[E] == '\r') ++E;
        if (E < N && Value[E] == '\n') ++E;
        P = E;
    }
}

std::string TStrings::DelimitedText() const {
    const Integer N = GetCount();
    if (N == 1 && Get(0).empty()) return std::string(2, QuoteChar);
    std::string Result;
    for (Integer I = 0; I < N; ++I) {
        std::string S = Get(I);
        const bool NeedsQuotes = std::any_of(S.begin(), S.end(), [this](char C) {
            return static_cast<unsigned char>(C) <= ' ' || C == QuoteChar || C == Delimiter;
        });
        if (NeedsQuotes) {
            std::string Q(1, QuoteChar);
            for (char C : S) {
                Q += C;
                if (C == QuoteChar) Q += C;
            }
            Q += QuoteChar;
            S = std::move(Q);
        }
        if (I > 0) Result += Delimiter;
        Result += S;
    }
    return Result;
}

void TStrings::SetDelimitedText(const std::string& Value) {
    auto IsBlank = [](char C) {
        const auto U = static_cast<unsigned char>(C);
        return U >= 1 && U <= ' ';
    };
    BeginUpdate();
    auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
    Clear();
    size_t P = 0;
    const size_t N = Value.size();
    while (P < N && IsBlank(Value[P])) ++P;
    while (P < N) {
        std::string S;
        if (Value[P] == QuoteChar) {
            ++P;
            while (P < N) {
                if (Value[P] == QuoteChar) {
                    if (P + 1 < N && Value[P + 1] == QuoteChar) {
                        S += QuoteChar;
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                S += Value[P++];
            }
        } else {
            const size_t Start = P;
            while (P<N&& static_cast<unsigned char>(Value[P])> ' ' && Value[P] != Delimiter) ++P;
            S = Value.substr(Start, P - Start);
        }
        Add(S);
        while (P < N && IsBlank(Value[P])) ++P;
        if (P < N && Value[P] == Delimiter) {
            if (P + 1 == N) Add(std::string());
            do {
                ++P;
            } while (P < N && IsBlank(Value[P]));
        }
    }
}

std::string TStrings::CommaText() const {
    TStrings& Self = const_cast<TStrings&>(*this);
    const char D = Delimiter, Q = QuoteChar;
    Self.Delimiter = ',';
    Self.QuoteChar = '"';
    std::string Result = DelimitedText();
    Self.Delimiter = D;
    Self.QuoteChar = Q;
    return Result;
}

void TStrings::SetCommaText(const std::string& Value) {
    const char D = Delimiter, Q = QuoteChar;
    Delimiter = ',';
    QuoteChar = '"';
    auto Cleanup = platform::ScopeExit([&] {
        Delimiter = D;
        QuoteChar = Q;
    });
    SetDelimitedText(Value);
}

void TStrings::BeginUpdate() {
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
    return CompareAnsiText(S1, S2, false);
}

// ---- TStringList ----

TStringList::~TStringList() {
    // No change events while the list goes away.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
}

std::string TStringList::Get(Integer Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].Text;
}

void TStringList::Put(Integer Index, const std::string& S) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    Changing();
    FList[static_cast<size_t>(Index)].Text = S;
    Changed();
}

TObject* TStringList::GetObject(Integer Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].Object;
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    FList[static_cast<size_t>(Index)].Object = AObject;
    Changed();
}

void TStringList::Insert(Integer Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > GetCount()) IndexError(Index);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(Integer Index, const std::string& S, TObject* AObject) {
    Changing();
    FList.insert(FList.begin() + Index, Item{S, AObject});
    Changed();
}

void TStringList::Delete(Integer Index) {
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

Integer TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const std::string& S, TObject* AObject) {
    Integer Result;
    if (!FSorted) {
        Result = GetCount();
    } else if (Find(S, Result)) {
        switch (Duplicates) {
            case TDuplicates::dupIgnore: return Result;
            case TDuplicates::dupError: throw EStringListError("String list does not allow duplicates");
            case TDuplicates::dupAccept: break;
        }
    }
    InsertItem(Result, S, AObject);
    return Result;
}

Integer TStringList::IndexOf(const std::string& S) const {
    if (!FSorted) return TStrings::IndexOf(S);
    Integer Result;
    return Find(S, Result) ? Result : -1;
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
    Changed();
}

void TStringList::Assign(const TStrings& Source) {
    if (auto* L = dynamic_cast<const TStringList*>(&Source)) {
        if (L == this) return;
        BeginUpdate();
        auto Cleanup = platform::ScopeExit([&] { EndUpdate(); });
        Clear();
        Duplicates = L->Duplicates;
        FCaseSensitive = L->FCaseSensitive;
        FSorted = L->FSorted;
        Delimiter = L->Delimiter;
        QuoteChar = L->QuoteChar;
        NameValueSeparator = L->NameValueSeparator;
        Changing();
        FList = L->FList;
        Changed();
        return;
    }
    TStrings::Assign(Source);
}

bool TStringList::Find(const std::string& S, Integer& Index) const {
    bool Result = false;
    Integer L = 0, H = GetCount() - 1;
    while (L <= H) {
        const Integer I = L + (H - L) / 2;
        const int C = CompareStrings(FList[static_cast<size_t>(I)].Text, S);
        if (C < 0) {
            L = I + 1;
        } else {
            H = I - 1;
            if (C == 0) {
                Result = true;
                if (Duplicates != TDuplicates::dupAccept) L = I;
            }
        }
    }
    Index = L;
    return Result;
}

void TStringList::Sort() {
    Changing();
    std::stable_sort(FList.begin(), FList.end(),
                     [this](const Item& A, const Item& B) { return CompareStrings(A.Text, B.Text) < 0; });
    Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    if (FSorted || FList.size() < 2) return;
    // The comparer is given indexes into the list as it stands; sort a permutation and apply it.
    std::vector<Integer> Order(FList.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&](Integer A, Integer B) { return Compare(*this, A, B) < 0; });
    Changing();
    std::vector<Item> Sorted;
    Sorted.reserve(FList.size());
    for (Integer I : Order) Sorted.push_back(std::move(FList[static_cast<size_t>(I)]));
    FList = std::move(Sorted);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (FCaseSensitive == Value) return;
    FCaseSensitive = Value;
    if (FSorted) Sort();
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
    return CompareAnsiText(S1, S2, FCaseSensitive);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

}  // namespace platform
