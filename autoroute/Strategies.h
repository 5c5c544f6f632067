// Routing strategies: a named, ordered list of pass names with a via bias. Seven built-in
// strategies come from a fixed table; the user's own live in the registry under
// "\Software\Quorva\Zelta", section "ZeltaStrategies" (values "Strategy1", "Strategy2" ...,
// each one strategy's parameter text); the strategy a board routes with travels in its file's
// header through the same parameter text.
//
//     autoroute::TZeltaStrategies List;   // the built-ins
//     List.Load();                         // the user's first, then the built-ins
//     List.Items.push_back(std::make_unique<TZeltaStrategy>(1));
//     List.Save();
#pragma once

#include "model/base/BaseType.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TZeltaStrategy {
public:
    // Loaded from an entry of the built-in table (0 the empty template, 1 a new strategy, 2 to 8
    // the built-in strategies); an entry outside the table gives the empty template.
    explicit TZeltaStrategy(Integer Entry = 0);

    void LoadBuiltIn(Integer Entry);
    // Appends "|ZELTASTRATEGYNAME=...|ZELTASTRATEGYDESCRIPTION=...|ZELTASTRATEGYPASSES=...|
    // ZELTASTRATEGYVIABIAS=...".
    void WriteParameters(std::string& Text) const;
    // Each key present sets its member (a via bias that is no whole number gives 100); absent
    // keys leave the member as it is.
    void ReadParameters(std::string_view Text);
    std::unique_ptr<TZeltaStrategy> Clone() const;
    // The passes in their comma text (multi-word names in double quotes).
    std::string PassesText() const;
    void SetPassesText(std::string_view Text);

    std::string Name;
    std::string Description;
    std::vector<std::string> Passes;
    Integer ViaBias = 100;  // percent of every via cost
    // one of the table's strategies (never stored in the registry)
    bool BuiltIn = false;
};

}  // namespace trazelle

namespace trazelle::autoroute {

inline constexpr Integer FirstBuiltInStrategy = 2;
inline constexpr Integer LastBuiltInStrategy = 8;
inline constexpr const char* StrategyRegistryKey = "\\Software\\Quorva\\Zelta";
inline constexpr const char* StrategySection = "ZeltaStrategies";

// The name of an entry of the built-in table; "" outside it.
std::string BuiltInStrategyName(Integer Entry);
// The name is one of the built-in strategies' (without regard to case).
bool IsBuiltInStrategyName(std::string_view Name);

class TZeltaStrategies {
public:
    // The built-in strategies.
    TZeltaStrategies();

    void AddBuiltIns();
    // Removes and frees the first strategy of that name (without regard to case); false when
    // there is none.
    bool RemoveByName(std::string_view Name);
    // Removes and frees the table's strategies; a user strategy of the same name stays.
    void RemoveBuiltIns();
    // The user's strategies in registry order, then the built-ins; a missing key or section
    // gives the built-ins only.
    void Load();
    // The user's strategies, numbered from 1 in list order, in place of the stored ones.
    void Save();
    TZeltaStrategy* Find(std::string_view Name) const;

    std::vector<std::unique_ptr<TZeltaStrategy>> Items;
};

// The board's strategy objects as the model makes and frees them.
void InstallStrategyUnit();
void ResetStrategyUnit();

}  // namespace trazelle::autoroute
