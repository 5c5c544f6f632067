/*
 * Keeps the list of routing strategies, each a name, a description, an ordered list of passes and
 * a via bias. Built-in ones come from a fixed table; the user's are stored in the registry as one
 * parameter text per strategy, written by WriteParameters and read back by ReadParameters. Load
 * puts the user's strategies first and the built-in ones after them, and Save takes the built-in
 * ones out while it writes. The strategy unit at the end offers the same create, free, read and
 * write operations through the service interface.
 */
#include "autoroute/Strategies.h"

#include "model/base/Rt_FastParam.h"
#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"
#include "services/autoroute/StrategyServices.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace trazelle {

namespace {

struct TBuiltInEntry {
    const char* Name;
    const char* Description;
    const char* Passes;
    Integer ViaBias;
};

// Pass names that contain spaces are quoted, so that each stays one item when SetPassesText splits
// the text.
constexpr const char* TwoLayerPasses =
    "Memory,\"Fan out to Plane\",\"Layer Patterns\",Main,Completion,Straighten,Smooth";
constexpr const char* MultiLayerPasses =
    "Memory,\"Fan out to Plane\",\"Fan out Signal\",\"Layer Patterns\",Main,Completion,Straighten,Smooth";

// The position of a row is its entry number, so inserting or moving one renumbers those after it.
// Row 0 is the blank start for strategies that are filled in later, and the fallback for entry
// numbers out of range.
constexpr std::array<TBuiltInEntry, 9> BuiltIns{{
    {"", "", "", 100},
    {"New Strategy", "Enter description of new strategy", TwoLayerPasses, 100},
    {"Default 2 Layer Board", "Default strategy for routing two-layer boards", TwoLayerPasses, 100},
    {"Default Multi Layer Board", "Default strategy for routing multilayer boards", MultiLayerPasses, 100},
    {"Default 2 Layer With Edge Connectors", "Default strategy for two-layer boards with edge connectors",
     MultiLayerPasses, 100},
    {"Via Miser", "Strategy for routing multilayer boards with aggressive via minimization", MultiLayerPasses, 300},
    {"Simple Cleanup", "Default cleanup strategy", "Straighten,Smooth,Spread", 100},
    {"Extra Clean", "Mutli-pass cleanup strategy", "Straighten,Smooth,Smooth,Smooth,Spread,Straighten", 100},
    {"Extreme Clean", "Aggressive clean up strategy",
     "Straighten,Smooth,Smooth,Smooth,Straighten,Spread,Smooth,Smooth,Smooth,Spread,Straighten", 100},
}};

// These keys are part of the stored format: after renaming one, strategies already saved would
// lose that field on reading. They are written in upper case but looked up as spelled here, so the
// lookup has to ignore case.
constexpr const char* NameKey = "ZeltaStrategyName";
constexpr const char* DescriptionKey = "ZeltaStrategyDescription";
constexpr const char* PassesKey = "ZeltaStrategyPasses";
constexpr const char* ViaBiasKey = "ZeltaStrategyViaBias";

// The whole value of the key, trimmed; false when the key is not there.
bool ReadValue(std::string_view Text, std::string_view Key, std::string& Value) {
    if (!GetParameterBuffer(Text, Key, &Value)) return false;
    Value = platform::Trim(Value);
    return true;
}

}  // namespace

TZeltaStrategy::TZeltaStrategy(Integer Entry) { LoadBuiltIn(Entry); }

void TZeltaStrategy::LoadBuiltIn(Integer Entry) {
    // An unknown entry is not an error; 42, for instance, gives the blank row 0.
    if (Entry < 0 || Entry >= static_cast<Integer>(BuiltIns.size())) Entry = 0;
    const TBuiltInEntry& E = BuiltIns[static_cast<std::size_t>(Entry)];
    Name = E.Name;
    Description = E.Description;
    Passes.clear();
    SetPassesText(E.Passes);
    ViaBias = E.ViaBias;
    // Set from the entry number alone. RemoveBuiltIns relies on it, so it stays put even if the
    // strategy is renamed.
    BuiltIn = Entry >= autoroute::FirstBuiltInStrategy;
}

std::string TZeltaStrategy::PassesText() const {
    platform::TStringList List;
    for (const std::string& P : Passes) List.Add(P);
    return List.CommaText();
}

// Replaces the passes rather than adding to them. Order and repeats are kept: "Smooth,Smooth"
// gives two passes.
void TZeltaStrategy::SetPassesText(std::string_view Text) {
    platform::TStringList List;
    List.SetCommaText(std::string(Text));
    Passes.clear();
    for (Integer I = 0; I < List.Count(); ++I) Passes.push_back(List[I]);
}

// Appends to Text without clearing it; each field comes out as |KEY=value, for example
// |ZELTASTRATEGYVIABIAS=300. The BuiltIn flag is not written.
void TZeltaStrategy::WriteParameters(std::string& Text) const {
    const auto Field = [&](const char* Key, const std::string& Value) {
        Text += '|';
        Text += platform::UpperCase(Key);
        Text += '=';
        Text += Value;
    };
    Field(NameKey, Name);
    Field(DescriptionKey, Description);
    Field(PassesKey, PassesText());
    Field(ViaBiasKey, std::to_string(ViaBias));
}

// A key that is absent leaves its field as it was, so the result depends on what the strategy held
// before; Load therefore starts from a blank one.
void TZeltaStrategy::ReadParameters(std::string_view Text) {
    std::string Value;
    if (ReadValue(Text, NameKey, Value)) Name = Value;
    if (ReadValue(Text, DescriptionKey, Value)) Description = Value;
    if (ReadValue(Text, PassesKey, Value)) SetPassesText(Value);
    if (ReadValue(Text, ViaBiasKey, Value)) {
        std::int32_t Bias = 0;
        // A bias that is there but is not a number becomes 100: "250" gives 250, "abc" gives 100.
        ViaBias = platform::TryStrToInt(Value, Bias) ? Bias : 100;
    }
}

std::unique_ptr<TZeltaStrategy> TZeltaStrategy::Clone() const {
    // The copy keeps the BuiltIn flag of entry 0, not that of the source; it is the one field not
    // carried over.
    auto Copy = std::make_unique<TZeltaStrategy>(0);
    Copy->Name = Name;
    Copy->Description = Description;
    Copy->ViaBias = ViaBias;
    Copy->Passes = Passes;
    return Copy;
}

}  // namespace trazelle

namespace trazelle::autoroute {

// Gives an empty name for an entry out of range, where LoadBuiltIn would fall back to row 0.
std::string BuiltInStrategyName(Integer Entry) {
    return Entry >= 0 && Entry < static_cast<Integer>(BuiltIns.size()) ? BuiltIns[static_cast<std::size_t>(Entry)].Name
                                                                       : "";
}

bool IsBuiltInStrategyName(std::string_view Name) {
    // Indexes the table without a check, so both bounds must stay inside it. Rows before the first
    // built-in strategy do not count.
    for (Integer E = FirstBuiltInStrategy; E <= LastBuiltInStrategy; ++E)
        if (platform::SameText(Name, BuiltIns[static_cast<std::size_t>(E)].Name)) return true;
    return false;
}

TZeltaStrategies::TZeltaStrategies() { AddBuiltIns(); }

void TZeltaStrategies::AddBuiltIns() {
    for (Integer E = FirstBuiltInStrategy; E <= LastBuiltInStrategy; ++E)
        Items.push_back(std::make_unique<TZeltaStrategy>(E));
}

// Removes the first match only, comparing without regard to case. The strategy is destroyed with
// its entry, so a pointer to it from Find is dead afterwards.
bool TZeltaStrategies::RemoveByName(std::string_view Name) {
    const auto It = std::find_if(Items.begin(), Items.end(), [&](const std::unique_ptr<TZeltaStrategy>& S) {
        return platform::SameText(S->Name, Name);
    });
    if (It == Items.end()) return false;
    Items.erase(It);
    return true;
}

void TZeltaStrategies::RemoveBuiltIns() {
    // by what each strategy is, not by its name, so that a user's strategy called like a
    // built-in one is kept
    std::erase_if(Items, [](const std::unique_ptr<TZeltaStrategy>& S) { return S->BuiltIn; });
}

// The list keeps ownership of the result. After Load, a user's strategy is found before a built-in
// one of the same name, as it stands earlier in the list.
TZeltaStrategy* TZeltaStrategies::Find(std::string_view Name) const {
    for (const auto& S : Items)
        if (platform::SameText(S->Name, Name)) return S.get();
    return nullptr;
}

void TZeltaStrategies::Load() {
    // Destroys the strategies held so far; pointers to them must not be used after a Load.
    Items.clear();
    platform::TRegIniFile Registry(StrategyRegistryKey);
    const std::vector<std::string> Names = Registry.ReadSection(StrategySection);
    std::unordered_set<std::string> Present;
    // Names are folded to upper case on both sides, so a stored "STRATEGY1" is found too.
    for (const std::string& N : Names) Present.insert(platform::UpperCase(N));
    // The numbering ends at the first gap: with Strategy1, Strategy2 and Strategy4 stored, only
    // two are read. An entry that exists but is empty is skipped without ending the loop.
    for (Integer N = 1; Present.count(platform::UpperCase("Strategy" + std::to_string(N))); ++N) {
        const std::string Text = Registry.ReadString(StrategySection, "Strategy" + std::to_string(N), "");
        if (Text.empty()) continue;
        auto S = std::make_unique<TZeltaStrategy>(0);
        S->ReadParameters(Text);
        Items.push_back(std::move(S));
    }
    AddBuiltIns();
}

void TZeltaStrategies::Save() {
    // The built-in strategies are destroyed here and created anew at the end, so pointers to them
    // do not survive a Save.
    RemoveBuiltIns();
    platform::TRegIniFile Registry(StrategyRegistryKey);
    // Erased first because the list may have become shorter: after five strategies, saving three
    // would leave Strategy4 and Strategy5 behind, and Load would bring them back.
    Registry.EraseSection(StrategySection);
    Integer N = 0;
    for (const auto& S : Items) {
        std::string Text;
        S->WriteParameters(Text);
        // Numbers run from 1 without gaps, as Load requires.
        Registry.WriteString(StrategySection, "Strategy" + std::to_string(++N), Text);
    }
    AddBuiltIns();
}

// ---- The board's strategy ------------------------------------------------------------------------

namespace {

class TStrategyUnit : public TStrategyServices {
public:
    // The caller owns the new strategy and hands it back through FreeStrategy.
    TZeltaStrategy* CreateStrategy(Integer Entry) override { return new TZeltaStrategy(Entry); }
    void FreeStrategy(TZeltaStrategy* Strategy) override { delete Strategy; }
    void WriteStrategyParameters(const TZeltaStrategy& Strategy, std::string& Text) override {
        Strategy.WriteParameters(Text);
    }
    void ReadStrategyParameters(TZeltaStrategy& Strategy, std::string_view Text) override {
        Strategy.ReadParameters(Text);
    }
};

// Has static storage because the service registry is handed its address.
TStrategyUnit Unit;

}  // namespace

void InstallStrategyUnit() { InstallStrategyServices(&Unit); }
void ResetStrategyUnit() {
    // Resets only while this unit is the one installed, so that services put in by others stay in
    // place.
    if (&StrategyServices() == &Unit) ResetStrategyServices();
}

}  // namespace trazelle::autoroute
