// The processes that hand their work as a whole to another subsystem, one row each: which
// subsystem carries it out, the keyword parameter it reads, and when it needs the board view.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/PcbParam.h"
#include "platform/core/Interfaces.h"

#include <span>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

enum class TCommandProvider { Editing, Tools, Setup, Rules, Formats, Autoroute, None };

// When a process needs the board view: never; always; unless / only when its keyword is one of
// the row's view values ("" standing for a missing keyword); when a keyword is given at all;
// or optionally (the view is passed on when the context is one, else the command runs without).
enum class TCommandView { Never, Always, Unless, OnlyFor, WhenGiven, Optional };

struct TCommandProcessRow {
    const char* Name;
    TCommandProvider Provider;
    const char* Key = nullptr;  // the keyword parameter; nil when the process reads none here
    TCommandView View = TCommandView::Never;
    const char* ViewValues = nullptr;  // comma-separated, upper case
    Integer Kind = 0;  // the placement kind of the placement processes
    const char* RequiredKeys = nullptr;  // keys that must all be present, else nothing is done
    // The words the keyword takes ("Vertical, Horizontal"), any other value fails the process;
    // nil: any. With ObjectWords, the object keyword table's words come first.
    const char* Words = nullptr;
    bool ObjectWords = false;
    TKeywordNeed Need = TKeywordNeed::Optional;
};

std::span<const TCommandProcessRow> CommandProcessRows();
const TCommandProcessRow* FindCommandProcessRow(std::string_view Name);

// Whether the subsystem that carries out the commands of the provider is installed.
bool CommandProviderInstalled(TCommandProvider Provider);
// False when the name is a command process whose subsystem is not installed: every road of
// such a process ends in "not available in this version". True for any other name.
bool CommandProcessAvailable(std::string_view Name);

// Reads the keyword, finds the view and hands the command to its subsystem; tells the user
// when the subsystem does not offer it ("Result=False").
void RunCommandProcess(std::string_view Name, TBoard& Board, platform::IUnknown* Context, std::string& Parameters);

}  // namespace trazelle
