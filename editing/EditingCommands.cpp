/*
 * Maps an upper-cased process and keyword to a handler and serves the command service from that
 * map. Running a command, or asking about one with a keyword, uses one lookup that tries the exact
 * keyword first and the process's empty-keyword row second. Installing hands over the single
 * static service object; the reset takes the service out before it empties the rows.
 */
#include "editing/EditingCommands.h"

#include "platform/core/Text.h"
#include "services/editing/EditingCommandServices.h"

#include <map>
#include <utility>

namespace trazelle {

namespace {

// Process names compare without regard to case; keywords arrive upper-cased.
using TKey = std::pair<std::string, std::string>;

std::map<TKey, TEditingCommandHandler>& Table() {
    static std::map<TKey, TEditingCommandHandler> Rows;
    return Rows;
}

const TEditingCommandHandler* Find(std::string_view Process, std::string_view Keyword) {
    const std::string P = platform::UpperCase(Process);
    auto& Rows = Table();
    if (auto I = Rows.find({P, platform::UpperCase(Keyword)}); I != Rows.end()) return &I->second;
    if (auto I = Rows.find({P, std::string()}); I != Rows.end()) return &I->second;
    return nullptr;
}

class TEditingCommands final : public TCommandServices {
public:
    bool Offers(std::string_view Process, std::string_view Keyword) override {
        return EditingCommandOffered(Process, Keyword);
    }
    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        const TEditingCommandHandler* Handler = Find(Command.Process, Command.Keyword);
        return Handler && *Handler && (*Handler)(Command, Reply);
    }
};

TEditingCommands Commands;

}  // namespace

void RegisterEditingCommand(std::string_view Process, std::string_view Keyword, TEditingCommandHandler Handler) {
    Table()[{platform::UpperCase(Process), platform::UpperCase(Keyword)}] = std::move(Handler);
}

bool EditingCommandOffered(std::string_view Process, std::string_view Keyword) {
    if (!Keyword.empty()) return Find(Process, Keyword) != nullptr;
    const std::string P = platform::UpperCase(Process);
    // The empty string sorts first, so lower_bound stops at the first row of the process, if it
    // has one. With MOVEOBJECT/COMPONENT as its sole row, Find gives null for the empty keyword
    // while this answers true.
    auto I = Table().lower_bound({P, std::string()});
    return I != Table().end() && I->first.first == P;
}

void InstallEditingCommands() { InstallEditingCommandServices(&Commands); }

void ResetEditingCommands() {
    ResetEditingCommandServices();
    Table().clear();
}

}  // namespace trazelle
