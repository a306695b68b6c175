// Terminal output in a codeset as a terminal of that codeset reads it: converted to UTF-8 by the
// system's iconv, independently of the program's own encoder, for a UTF-8 emulator to draw (the
// escape sequences are ASCII and pass as they are). Header-only, shared by the terminal
// machine's tests and the end-to-end tests.
#pragma once

#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "tests/e2e/utf8.h"

namespace zq::testing {

// Reads a stream in pieces as they arrive; a character cut between two pieces is read whole
// with the second. `iconvName` names the codeset for iconv ("UTF-8", "EUC-JP", "CP932",
// "ISO-8859-1", "ASCII"). A byte that is no part of a character of the codeset, and a C1
// control (U+0080-U+009F, which an 8-bit terminal would obey), are faults: the first is kept in
// fault(), the byte is skipped and reading goes on.
class CodesetReader {
public:
    explicit CodesetReader(const char* iconvName) : name_(iconvName) {
        cd_ = iconv_open("UTF-32LE", iconvName);
        if (cd_ == iconv_t(-1)) fault_ = std::string("no converter for ") + iconvName;
    }
    ~CodesetReader() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    CodesetReader(const CodesetReader&) = delete;
    CodesetReader& operator=(const CodesetReader&) = delete;

    std::string Read(const std::string& piece) {
        if (cd_ == iconv_t(-1)) return "";
        pending_ += piece;
        std::string wide(pending_.size() * 4 + 16, '\0');
        char* ip = pending_.data();
        char* op = wide.data();
        size_t il = pending_.size(), ol = wide.size();
        while (il > 0) {
            if (iconv(cd_, &ip, &il, &op, &ol) != size_t(-1)) break;
            if (errno == EINVAL) break;  // cut: the rest waits for the next piece
            size_t at = offset_ + size_t(ip - pending_.data());
            Fault("byte " + Hex(uint8_t(*ip)) + " at offset " + std::to_string(at) + " is no " +
                  name_ + " character");
            ++ip;
            --il;
        }
        offset_ += pending_.size() - il;
        pending_.erase(0, pending_.size() - il);
        wide.resize(wide.size() - ol);
        return Utf8(wide);
    }
    // Bytes of a character still unfinished at the end are a fault too.
    const std::string& fault() {
        if (!pending_.empty()) Fault("a character cut off at the end");
        return fault_;
    }

private:
    static std::string Hex(uint8_t b) {
        char s[8];
        std::snprintf(s, sizeof s, "%02Xh", b);
        return s;
    }
    void Fault(const std::string& what) {
        if (fault_.empty()) fault_ = what;
    }
    std::string Utf8(const std::string& utf32) {
        std::string out;
        for (size_t i = 0; i + 3 < utf32.size(); i += 4) {
            uint32_t cp = uint32_t(uint8_t(utf32[i])) | uint32_t(uint8_t(utf32[i + 1])) << 8 |
                          uint32_t(uint8_t(utf32[i + 2])) << 16 |
                          uint32_t(uint8_t(utf32[i + 3])) << 24;
            if (cp >= 0x80 && cp <= 0x9F) Fault("C1 control " + Hex(uint8_t(cp)));
            AppendUtf8(cp, out);
        }
        return out;
    }

    std::string name_;
    iconv_t cd_ = iconv_t(-1);
    std::string pending_;
    size_t offset_ = 0;
    std::string fault_;
};

}  // namespace zq::testing
