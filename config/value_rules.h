// The one check of every value the file can hold, by the key's row of the file key table
// (file_key_table.h): its longest text and what else the text may not hold, and the numbers'
// ranges. The scripted commands' --set, the pages' fields and the writer's last look before a
// save all use it; the reader takes the same rows' limits. Pure functions; shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_key_table.h"

namespace zq {

// Why a value was refused; kNone for a value taken.
enum class ValueFault {
    kNone,
    kTooLong,           // more bytes than the file takes back (ValueCheck::limit)
    kControl,           // a control character other than the tab: no line of a text file
    kOnlyBlanks,        // nothing but blanks: the line would have no value
    kSemicolonInLabel,  // the reader would split the entry at it
    kNoSemicolon,       // an entry is "label;command" (or empty, which clears it)
    kNoLabel,           // a command without a label (or title) is no entry of the file
    kNotTime,           // no decimal number from 1 to 2147483647
    kNotSwitch,         // no decimal number from -32768 to 32767
    kNotColor,          // neither "$" and one or two hex digits nor a decimal 0-65535
};

struct ValueCheck {
    ValueFault fault = ValueFault::kNone;
    int limit = 0;  // kTooLong: the most bytes the field takes
    int found = 0;  // kTooLong: the bytes the text holds
};

// Which of a row's rules a check holds a text to: all of them for a value that comes in (typed
// in a field, given to --set); for the writer's look at what it is to write, those without
// which the reader would not give the value back as it stands (a control character in the
// record reads back: only the ways in keep it out).
enum class Rules { kIncoming, kReadBack };

// The text of `key` (a program text, the Shift+ESC command, an entry's label or title) by its
// row: no ';' where the row refuses it, no control character, at most the row's limit of bytes,
// not blanks only where the row refuses that; the first fault in that order. An empty text is
// taken (it is no line). The keys whose values are numbers take any text.
ValueCheck CheckText(const FileKey& key, std::string_view text, Rules rules = Rules::kIncoming);
// An entry's command by its row: no control character, at most the row's command limit.
ValueCheck CheckCommand(const FileKey& key, std::string_view command,
                        Rules rules = Rules::kIncoming);

// `value` (Shift-JIS) as a whole value of the key, as --set is given it: a text as CheckText, an
// entry as "label;command" split at the first ';' (blanks after it dropped, as the reader drops
// them), each part by its check, with a label that is not blanks only when there is a command,
// or empty; a number by its kind's range. Every value the writer writes for a configuration
// the reader gave (its form without the tab after an entry's ';') passes. Stores nothing.
ValueCheck CheckKeyValue(const FileKey& key, const std::string& value);

// An entry's value split as CheckKeyValue splits it, into `label` and `command`; the check.
ValueCheck SplitEntryValue(const FileKey& key, const std::string& value, std::string* label,
                           std::string* command);

// The numbers as the file holds them, each into its field's type when it is one.
ValueCheck CheckTime(const std::string& text, int32_t* time);     // 1 to 2147483647
ValueCheck CheckSwitch(const std::string& text, int16_t* value);  // -32768 to 32767
ValueCheck CheckColor(const std::string& text, uint16_t* word);   // $x, $xy, 0 to 65535

// The reason a field's box shows for a text's fault, in the message language; null for kNone.
const char* FieldFaultText(ValueFault fault);

}  // namespace zq
