// The one exception base of the system. Every error class (`E...`) derives from it, so a
// caller that must not let an error escape (an exported entry, a robot dispatch) catches
// this type.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
    const char* Message() const noexcept { return what(); }
};

// Raised by the platform stand-ins for a failed file or storage operation.
class EInOutError : public Exception {
public:
    EInOutError(const std::string& Message, int Code = 0) : Exception(Message), ErrorCode(Code) {}
    int ErrorCode;
};

}  // namespace platform

namespace trazelle {
using platform::Exception;
}  // namespace trazelle
