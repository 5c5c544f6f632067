// A recursive folder walker: lists the ordinary files that match a set of patterns in a
// root folder (and, when asked, in every folder below it, depth first) and hands each one
// to a hook. Subclasses override the hooks they need; the importer list of the file formats
// overrides `FileFound`.
#pragma once

#include "model/base/BaseType.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trazelle {

class TDirectory {
public:
    static constexpr Integer MaxPatterns = 100;

    TDirectory() = default;
    virtual ~TDirectory() = default;

    // Sets the root folder and the recursion flag and forgets all patterns.
    void SetRoot(std::string_view Path, Boolean ARecurse);
    // Appends a file pattern ("*.LIB"); a pattern beyond the hundredth is ignored.
    void AddPattern(std::string_view Pattern);
    // `BeginScan`, `Scan`(RootPath), `EndScan`.
    void Run();

    // Hooks, in slot order; all empty here.
    virtual void FileFound(const std::string& Path) { (void)Path; }
    virtual void DirectoryEntered(const std::string& Path) { (void)Path; }
    virtual void BeginScan() {}
    virtual void EndScan() {}
    virtual void BeforeDirectory() {}
    virtual void AfterDirectory() {}

    std::string RootPath;  // short string
    Boolean Recurse = false;
    Integer PatternCount = 0;
    std::array<std::string, MaxPatterns + 1> Patterns;  // filled from index 1; short strings

protected:
    void Scan(const std::string& Dir);

private:
    // Folders on the current descent (device, inode): a link leading back up is not entered.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Active;
};

}  // namespace trazelle
