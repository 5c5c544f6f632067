// The footprint rule check of a library document: footprints are checked for construction
// faults before boards use them (pads or footprints that share a name, objects lying twice on
// one spot, pads without a name, copper that shorts two pads or reaches none, a reference
// point outside the footprint, footprints drawn only on the bottom side). The check writes a
// text report beside the library ("ERR"), opens it in the host's text editor unless told not
// to, and answers "Result" in the parameter text. The choices are taken from the parameters,
// or from the dialog when the parameters name no rule, and are kept in the settings file.
#pragma once

#include "model/base/BaseType.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class IPCBDocumentInterface;
class TLibComponent;
class TPCBComponentLibrary;
class TPrimitive;

// The nine options, in the order of the dialog's record.
enum TComponentRuleOption {
    crDuplicatePads,
    crDuplicateFootprints,
    crDuplicatePrimitives,
    crMissingPadName,
    crShortedCopper,
    crUnconnectedCopper,
    crOffsetComponentRef,
    crMirroredComponent,
    crCheckAll,
    ComponentRuleOptionCount
};
inline constexpr int ComponentRuleCount = 8;
using TComponentRuleOptions = std::array<bool, ComponentRuleOptionCount>;

// One fault found in a footprint.
class TComponentViolation {
public:
    virtual ~TComponentViolation() = default;
    virtual std::string GetText() const = 0;
};
using TComponentViolationList = std::vector<std::unique_ptr<TComponentViolation>>;

// The base of the eight rules: the footprint and the library are set before each footprint.
class TLibraryRule {
public:
    virtual ~TLibraryRule() = default;
    // The footprint lies on the library board while its rules run.
    virtual void Check(TComponentViolationList& /*Violations*/) {}
    TLibComponent* Footprint = nullptr;
    TPCBComponentLibrary* Library = nullptr;
};

// The dialog of the dialog library that edits the options: its answer, false when cancelled
// or when the dialog library is not there (nothing then runs).
class TComponentRuleCheckDialog {
public:
    virtual ~TComponentRuleCheckDialog() = default;
    virtual bool Run(TComponentRuleOptions& /*Options*/) { return false; }
};
// The dialog the check uses (the default runs the dialog library's options dialog, false when
// the library is not there); nil restores the default.
void InstallComponentRuleCheckDialog(TComponentRuleCheckDialog* Dialog);

class TComponentRuleCheck {
public:
    // Makes the rules and reads the options from the module's settings file.
    TComponentRuleCheck();
    // Writes the options back to the settings file.
    ~TComponentRuleCheck();

    void Run(std::string& Parameters, TPCBComponentLibrary& Library, IPCBDocumentInterface& Document);
    // True when at least one of the eight rule keys was given.
    bool ParseParameters(std::string_view Parameters);
    bool IsRuleEnabled(int Rule) const { return Options[static_cast<std::size_t>(Rule)]; }

    TComponentRuleOptions Options{};
    bool Show = true;
    bool Ran = false;
    std::string ReportName;

private:
    void CheckFootprint(TLibComponent& Footprint, std::string& Report);
    void WriteHeader(std::string& Report) const;
    static void WriteViolations(TComponentViolationList& Violations, std::string_view FootprintName,
                                std::string& Report);

    TPCBComponentLibrary* Library = nullptr;
    std::vector<std::unique_ptr<TLibraryRule>> Rules;
};

// The file beside Name with the extension (the host's rule; when the host gives no answer,
// the extension of Name's last part is replaced, or added).
std::string FileNameWithExtension(std::string_view Name, std::string_view Extension);

// The entry of the library document's ComponentRuleCheck: the current footprint is taken into
// the library for the check and put back on the board afterwards.
void RunComponentRuleCheck(std::string& Parameters, TPCBComponentLibrary& Library, IPCBDocumentInterface& Document);

}  // namespace trazelle
