// Fuzz target for the query expression engine: any text compiles or fails with a syntax error
// (bounded nesting, no stack overflow); what compiles is run and fails only with a query error.
#include "query/ExpressionEngine.cpp"
#include "query/QueryValue.cpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace trazelle;
    static TExpressionEngine* Engine = [] {
        auto* E = new TExpressionEngine;
        E->RegisterConstant("TopLayer", "Layers|Constant for TopLayer", TQueryValue::String("TopLayer"));
        E->RegisterFunction("Width", "Fields", "Width", [](TQueryValue& R) { R.SetString("10"); });
        E->RegisterTypedFunction(
            "InNet", "Membership Checks", "d", [](const TQueryValue* A) { return LikeMatch("GND1", A[0].S); }, 0);
        return E;
    }();
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    int Line = 0, Column = 0;
    std::string Message;
    const bool Ok = Engine->CheckSyntax(Text, Line, Column, Message);
    if (!Ok && (Line < 0 || Column < 1 || Message.empty())) std::abort();
    Engine->AddFunction("Test", Text);
    try {
        TQueryValue V;
        Engine->Run("Test", V);
        if (!Ok) std::abort();  // the check and the run must agree
        (void)ValueToText(V);
    } catch (const EQuerySyntaxError&) {
        if (Ok) std::abort();
    } catch (const EQueryError&) {}
    return 0;
}
