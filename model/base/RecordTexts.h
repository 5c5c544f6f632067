// Texts in record strings (names, comments, scopes, text strings, layer names). A "|", CR, LF
// or NUL in a value would end it early and add or change keys of its record (and split a line
// of the ASCII board file): a text holding one is written as EscapedTextMark followed by the
// text with "%", "|", CR, LF and NUL as %25, %7C, %0D, %0A and %00, and read back from that
// form. Every other text is written as it is, so files without such texts read and write as
// before; a text that itself starts with the mark is escaped too, so that it reads back
// unchanged. Header-only and below the model, whose records write texts too.
#pragma once

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <string>
#include <string_view>

namespace trazelle {

inline constexpr std::string_view EscapedTextMark = "%%:";

// A text whose escaped form is longer than its value can hold.
class ERecordTextTooLong : public platform::Exception {
public:
    using Exception::Exception;
};

namespace record_text_detail {
inline constexpr std::string_view EscapedBytes("%|\r\n\0", 5);
inline int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}
}  // namespace record_text_detail

// The value that holds the text: the text itself, or its escaped form made in Buffer.
inline std::string_view RecordTextValue(std::string_view Text, std::string& Buffer) {
    using record_text_detail::EscapedBytes;
    if (Text.find_first_of(EscapedBytes.substr(1)) == std::string_view::npos && !Text.starts_with(EscapedTextMark))
        return Text;
    static constexpr char Hex[] = "0123456789ABCDEF";
    Buffer.assign(EscapedTextMark);
    for (const char C : Text) {
        if (EscapedBytes.find(C) == std::string_view::npos) {
            Buffer += C;
            continue;
        }
        const auto B = static_cast<unsigned char>(C);
        Buffer += '%';
        Buffer += Hex[B >> 4];
        Buffer += Hex[B & 15];
    }
    return Buffer;
}

// The same for a value of which the readers take at most 255 characters: a text whose escaped
// form is longer is refused with ERecordTextTooLong naming the key (a plain text is cut as
// before).
inline std::string_view ShortRecordTextValue(std::string_view Key, std::string_view Text, std::string& Buffer) {
    const std::string_view Value = RecordTextValue(Text, Buffer);
    if (Value.data() != Text.data() && Value.size() > platform::MaxShortStringLength)
        throw ERecordTextTooLong("The text of \"" + std::string(Key) +
                                 "\" holds \"|\" or a line end and is too long to be written: \"" +
                                 std::string(Text.substr(0, 40)) + "...\"");
    return Value;
}

// The text a value read from a record holds: an escaped value decoded in place (a value that
// starts with the mark but is no whole escaped form is taken as it is).
inline void RestoreRecordText(std::string& Value) {
    if (!Value.starts_with(EscapedTextMark)) return;
    std::string Text;
    Text.reserve(Value.size());
    for (std::size_t I = EscapedTextMark.size(); I < Value.size(); ++I) {
        if (Value[I] != '%') {
            Text += Value[I];
            continue;
        }
        const int High = I + 2 < Value.size() ? record_text_detail::HexDigit(Value[I + 1]) : -1;
        const int Low = High >= 0 ? record_text_detail::HexDigit(Value[I + 2]) : -1;
        if (Low < 0) return;
        Text += static_cast<char>(High * 16 + Low);
        I += 2;
    }
    Value = std::move(Text);
}

}  // namespace trazelle
