// The expression filter of a document's list panel as other code reads it: the query text in
// its memo and the five options that say how a query's result is shown. The list panel's
// expression frame implements it; the board finds it through its document
// (`TBoard::GetExplorerView`, asked for this interface).
#pragma once

#include "platform/core/Interfaces.h"

#include <string>
#include <string_view>

namespace trazelle {

class IPCBExpressionFilterInterface : public virtual platform::IUnknown {
public:
    static constexpr platform::GUID IID = platform::MakeGuid("{897FD815-EA2F-47A0-84AA-253BD92F4869}");
    // The memo's text becomes Text without leading and trailing blanks.
    virtual void SetExpression(std::string_view Text) = 0;
    // The memo's text without leading and trailing blanks.
    virtual std::string GetExpression() = 0;
    virtual bool GetZoom() = 0;
    virtual bool GetSelect() = 0;
    virtual bool GetMask() = 0;
    virtual bool GetClearExisting() = 0;
    virtual bool GetWholeLibrary() = 0;

protected:
    ~IPCBExpressionFilterInterface() = default;
};

}  // namespace trazelle
