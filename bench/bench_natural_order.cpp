// Natural-order sorting as the dialogs use it: the comparison itself, a tree-list column sort on
// two keys, the flat list box filling in sorted order and the own list box's comparison.
#include "platform/gui/TreeList.h"
#include "server/AlphaSorter.h"
#include "server/MarvekStdCtrls.h"
#include "server/XPLists.h"
#include "server/XPUtils.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times four users of natural ordering on generated names. Designators supplies the names ahead of
// every timed loop, so building them is not measured. The list controls run on Qt, and the
// constant below chooses its platform during static initialization, before main starts a
// benchmark; the zero argument keeps a platform the caller has already set.
const bool Offscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

// The fixed seed makes every call return the same sequence, so a shorter list is a prefix of a
// longer one. Unsigned arithmetic wraps by definition. With 32-bit unsigned the first step gives
// 3554416254, which yields "Pad4438" without the trailing letter.
std::vector<std::string> Designators(int N) {
    std::vector<std::string> Out;
    const char* Prefixes[] = {"R", "C", "U", "Net", "Pad"};
    unsigned Seed = 12345;
    for (int I = 0; I < N; ++I) {
        Seed = Seed * 1103515245u + 12345u;
        Out.push_back(std::string(Prefixes[Seed % 5]) + std::to_string((Seed >> 8) % 5000) +
                      ((Seed >> 4) % 3 ? "" : "A"));
    }
    return Out;
}

void BM_AlphaNumericCompare(benchmark::State& State) {
    const auto Names = Designators(1024);
    std::size_t I = 0;
    for (auto _ : State) {
        // The two indexes differ by 6 * I + 3, which is odd and so never a multiple of 1024: no
        // entry is compared with itself.
        benchmark::DoNotOptimize(trazelle::AlphaNumericCompare(Names[I % 1024], Names[(I * 7 + 3) % 1024]));
        ++I;
    }
}
BENCHMARK(BM_AlphaNumericCompare);

void BM_ListBoxNaturalCompare(benchmark::State& State) {
    const auto Names = Designators(1024);
    std::size_t I = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(trazelle::ListBoxNaturalCompare(Names[I % 1024], Names[(I * 7 + 3) % 1024]));
        ++I;
    }
}
BENCHMARK(BM_ListBoxNaturalCompare);

void BM_TreeListTwoKeySort(benchmark::State& State) {
    trazelle::InstallAlphaSorter();
    const auto Names = Designators(int(State.range(0)));
    platform::TTreeList List(nullptr);
    List.AddColumn("Name");
    List.AddColumn("Pin");
    for (std::size_t I = 0; I < Names.size(); ++I) {
        platform::TTreeListNode* N = List.Add();
        N->SetValues(0, Names[I]);
        // In 1,000 rows each pin value occurs 58 or 59 times, which leaves many ties on this
        // column.
        N->SetValues(1, std::to_string(I % 17));
    }
    List.SetColumnSort(0, platform::TTreeListSortOrder::soAscending);
    for (auto _ : State) {
        // The direction flips on each call, so neither asks for the order already in place; hence
        // the factor of two in the item count.
        List.SetColumnSort(1, platform::TTreeListSortOrder::soDescending);
        List.SetColumnSort(1, platform::TTreeListSortOrder::soAscending);
    }
    State.SetItemsProcessed(State.iterations() * 2 * State.range(0));
}
BENCHMARK(BM_TreeListTwoKeySort)->Arg(1000)->Arg(10000);

void BM_XPListBoxSortedFill(benchmark::State& State) {
    const auto Names = Designators(int(State.range(0)));
    for (auto _ : State) {
        trazelle::TXPListBox List(nullptr);
        List.SetSorted(true);
        List.Items().BeginUpdate();
        for (const auto& N : Names) List.Items().Add(N);
        List.Items().EndUpdate();
        benchmark::DoNotOptimize(List.Items().Count());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_XPListBoxSortedFill)->Arg(2000);

}  // namespace
