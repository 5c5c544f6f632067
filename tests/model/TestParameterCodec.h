// A parameter codec for tests: "|KEY=VALUE" records, keys found without regard to case,
// numbers written in full precision, a value ending at the next key or line end. It installs
// itself for its lifetime.
#pragma once

#include "platform/core/Text.h"
#include "services/server/ParameterServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace trazelle::test {

// Keeps parameters as text in the caller's string and holds no record itself: the adders turn a
// value into text and append it through one helper, and the getters look a key up through another
// and parse what they find. A getter returns false and leaves its output as it was when the key is
// missing or a number does not parse.
class TRecordCodec : public TParameterServices {
public:
    TRecordCodec() { InstallParameterServices(this); }
    ~TRecordCodec() override { InstallParameterServices(nullptr); }

    void AddStringParameter(std::string& T, std::string_view K, std::string_view V) override { Add(T, K, V); }
    void AddIntegerParameter(std::string& T, std::string_view K, Integer V) override { Add(T, K, std::to_string(V)); }
    // Seventeen significant digits bring a double back exactly through strtod; 0.1 is written as
    // 0.10000000000000001.
    void AddDoubleParameter(std::string& T, std::string_view K, double V) override {
        char B[40];
        std::snprintf(B, sizeof B, "%.17g", V);
        Add(T, K, B);
    }
    void AddBooleanParameter(std::string& T, std::string_view K, bool V) override { Add(T, K, V ? "TRUE" : "FALSE"); }
    void AddCoordParameter(std::string& T, std::string_view K, Coord V) override { Add(T, K, std::to_string(V)); }
    void AddLayerParameter(std::string& T, std::string_view K, Integer V) override { Add(T, K, std::to_string(V)); }

    bool GetStringParameter(std::string_view T, std::string_view K, std::string& V) override { return Find(T, K, V); }
    bool GetIntegerParameter(std::string_view T, std::string_view K, Integer& V) override {
        std::string S;
        if (!Find(T, K, S)) return false;
        char* End = nullptr;
        const long N = std::strtol(S.c_str(), &End, 10);
        // An empty value needs its own test, since strtol then stops at the terminator just as
        // after a good number. The other test refuses trailing text such as "12x".
        if (S.empty() || *End) return false;
        V = static_cast<Integer>(N);
        return true;
    }
    bool GetDoubleParameter(std::string_view T, std::string_view K, double& V) override {
        std::string S;
        if (!Find(T, K, S)) return false;
        char* End = nullptr;
        const double D = std::strtod(S.c_str(), &End);
        if (S.empty() || *End) return false;
        V = D;
        return true;
    }
    bool GetBooleanParameter(std::string_view T, std::string_view K, bool& V) override {
        std::string S;
        // A key that is present counts as read whatever its value: exactly "TRUE" gives true, and
        // anything else, "true" included, gives false.
        return Find(T, K, S) ? (V = S == "TRUE", true) : false;
    }
    bool GetCoordParameter(bool Imperial, std::string_view T, std::string_view K, Coord& V) override {
        // Recorded before the lookup, so it changes even when the key is missing; the value itself
        // is not scaled by it.
        LastImperial = Imperial;
        return GetIntegerParameter(T, K, V);
    }
    bool GetLayerParameter(std::string_view T, std::string_view K, Byte& V) override {
        Integer I = 0;
        return GetIntegerParameter(T, K, I) ? (V = static_cast<Byte>(I), true) : false;
    }

    bool LastImperial = true;  // the unit flag of the last coordinate read

private:
    static void Add(std::string& T, std::string_view K, std::string_view V) {
        T += "|";
        T += K;
        T += "=";
        T += V;
    }
    static bool Find(std::string_view T, std::string_view K, std::string& V) {
        // The first match wins, so adding a key again does not replace its earlier value. In
        // "|A|B=1" the first try compares "A|B", and the next bar then finds B.
        for (std::size_t At = 0; (At = T.find('|', At)) != std::string_view::npos; ++At) {
            const std::size_t Eq = T.find('=', At);
            if (Eq == std::string_view::npos) return false;
            if (!platform::SameText(T.substr(At + 1, Eq - At - 1), K)) continue;
            const std::size_t End = T.find_first_of("|\r", Eq);
            V = std::string(T.substr(Eq + 1, End == std::string_view::npos ? End : End - Eq - 1));
            return true;
        }
        return false;
    }
};

}  // namespace trazelle::test
