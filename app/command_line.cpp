// The scripted commands: the arguments into a command, then each command on the reader, the key
// table and the quiet save, with its messages on standard error.
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/program_state.h"
#include "app/save_command.h"
#include "app/startup.h"
#include "config/config_area.h"
#include "config/config_keys.h"
#include "config/config_reader.h"
#include "config/config_writer.h"
#include "config/file_keys.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "errors/language.h"
#include "errors/texts.h"
#include "platform/platform.h"
#include "platform/visible_bytes.h"

namespace zq {

namespace {

enum class Verb { kNone, kCheck, kList, kGet, kSet, kKeys };

struct Command {
    Verb verb = Verb::kNone;
    bool usable = true;  // false for two commands, or operands the command does not take
    const char* key = nullptr;                    // --get
    std::vector<const char*> settings;            // --set: each KEY=VALUE
    const char* file = "";
    size_t operandsBeforeVerb = 0;  // where the command stood among the operands
};

Verb VerbNamed(const char* argument) {
    struct Name {
        const char* text;
        Verb verb;
    } const names[] = {
        {"--check", Verb::kCheck}, {"--list", Verb::kList}, {"--get", Verb::kGet},
        {"--set", Verb::kSet}, {"--keys", Verb::kKeys},
    };
    for (const Name& n : names)
        if (std::strcmp(argument, n.text) == 0) return n.verb;
    return Verb::kNone;
}

// KEY=VALUE, where no key holds a '/': "./a=b" names a file.
bool IsSetting(const char* operand) {
    const char* equals = std::strchr(operand, '=');
    return equals != nullptr && std::memchr(operand, '/', size_t(equals - operand)) == nullptr;
}

// The operands, in order, into the command's key, settings and file.
void TakeOperands(const std::vector<const char*>& operands, Command* c) {
    size_t settings = 0;
    switch (c->verb) {
    case Verb::kCheck:
    case Verb::kList:
        c->usable = operands.size() <= 1;
        if (operands.size() == 1) c->file = operands[0];
        return;
    case Verb::kGet: {
        // The key follows --get; a file may stand before it (zqcust FILE --get KEY) or after
        // it. Without an operand after --get, the first one is the key.
        c->usable = operands.size() == 1 || operands.size() == 2;
        const size_t key = c->operandsBeforeVerb < operands.size() ? c->operandsBeforeVerb : 0;
        if (operands.size() >= 1) c->key = operands[key];
        if (operands.size() == 2) c->file = operands[1 - key];
        return;
    }
    case Verb::kSet:
        // The last operand is the file unless it is a setting; every other one is a setting.
        settings = !operands.empty() && !IsSetting(operands.back()) ? operands.size() - 1
                                                                    : operands.size();
        for (size_t i = 0; i < settings; ++i) {
            if (!IsSetting(operands[i])) c->usable = false;
            c->settings.push_back(operands[i]);
        }
        if (settings < operands.size()) c->file = operands.back();
        if (c->settings.empty()) c->usable = false;
        return;
    case Verb::kKeys:
        c->usable = operands.empty();
        return;
    case Verb::kNone:
        return;
    }
}

Command ParseCommand(int argc, char** argv) {
    Command c;
    std::vector<const char*> operands;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const Verb verb = VerbNamed(argv[i]);
        if (verb != Verb::kNone) {
            if (c.verb != Verb::kNone) c.usable = false;
            c.verb = verb;
            c.operandsBeforeVerb = operands.size();
        } else if (!IsEnglishSwitch(argv[i])) {
            operands.push_back(argv[i]);  // the English switch counts in RunLanguage
        }
    }
    const bool usable = c.usable;
    TakeOperands(operands, &c);
    c.usable = c.usable && usable;
    return c;
}

// Where the messages and values go, in the locale's codeset.
class Output {
public:
    Output(const TextConversion& conversion, FILE* out, FILE* err)
        : conversion_(conversion), out_(out), err_(err) {}

    // A file value in the locale's codeset; false, with the reason, when it cannot be printed as
    // it is: a character the codeset cannot show, or a control character (but the tab), whose
    // \xHH stand-in --set would take as four characters of text.
    bool Shown(const std::string& sjis, std::string* text, TextId* refusal) const {
        std::string converted;
        if (!conversion_.fromShiftJis(sjis, &converted)) {
            *refusal = kTextCliNotLocale;
            return false;
        }
        if (Visible(converted) != converted) {
            *refusal = kTextCliControl;
            return false;
        }
        *text = converted;
        return true;
    }

    // "zqcust: SUBJECT: TEXT" and an optional detail after the text, to standard error. The
    // subject is the user's own (a key, a file name); the text is the program's.
    void Message(const std::string& subject, TextId text, const std::string& detail = "") const {
        Message(subject, ProgramTextShown(text) + detail);
    }
    // The same with the text made already (from a format of the program's).
    void Message(const std::string& subject, const std::string& text) const {
        std::string line = "zqcust: ";
        if (!subject.empty()) line += Visible(subject) + ": ";
        line += text + "\n";
        std::fputs(line.c_str(), err_);
    }

    // The program's format `text` with its numbers, in the locale's codeset.
    std::string Formatted(TextId text, int first, int second) const {
        char said[512];
        std::snprintf(said, sizeof said, ProgramTextShown(text).c_str(), first, second);
        return said;
    }

    // "FILE:LINE: SUBJECT: TEXT" to standard error, the text a format for one number.
    void AtLine(const std::string& file, int32_t line, const std::string& subject, TextId text,
                int number) const {
        char said[512];
        std::snprintf(said, sizeof said, ProgramTextShown(text).c_str(), number);
        const std::string where = Visible(file) + ":" + std::to_string(line) + ": ";
        std::fputs((where + Visible(subject) + ": " + said + "\n").c_str(), err_);
    }

    void Line(const std::string& text) const {
        std::fputs(text.c_str(), out_);
        std::fputc('\n', out_);
    }

    // Pushes out what was printed; false, with the reason on standard error, when standard
    // output could not take it.
    bool Finish() const {
        if (std::fflush(out_) == 0 && !std::ferror(out_)) return true;
        Message("", kTextCliStandardOutput, std::string(": ") + std::strerror(errno));
        return false;
    }

    std::string ProgramTextShown(TextId text) const {
        std::string shown;
        if (conversion_.fromShiftJis(ProgramText(text), &shown)) return shown;
        return ProgramTextIn(text, 0);
    }

private:
    // A value converted from the file or a subject of the user's own (a key, a file name, which
    // may hold a C1 control such as CSI, C2 9B in UTF-8): as the locale's codeset shows it.
    std::string Visible(const std::string& text) const {
        return conversion_.visible ? conversion_.visible(text) : ControlBytesShown(text);
    }

    const TextConversion& conversion_;
    FILE* out_;
    FILE* err_;
};

// The file as start-up reads it; on failure the reader has put its lines on standard error.
bool LoadForCommand() { return LoadProgramConfiguration() != 0; }

TextId FaultText(ValueFault fault) {
    switch (fault) {
    case ValueFault::kTooLong: return kTextCliTooLong;
    case ValueFault::kControl: return kTextCliControl;
    case ValueFault::kOnlyBlanks: return kTextCliOnlyBlanks;
    case ValueFault::kSemicolonInLabel: return kTextCliSemicolon;
    case ValueFault::kNoSemicolon: return kTextCliNoSemicolon;
    case ValueFault::kNoLabel: return kTextCliNeedsLabel;
    case ValueFault::kNotTime: return kTextCliNotTime;
    case ValueFault::kNotSwitch: return kTextCliNotSwitch;
    case ValueFault::kNotColor: return kTextCliNotColor;
    case ValueFault::kNone: break;
    }
    return kTextCliUsage;
}

// One key's line for --list, or its value for --get; false when it cannot be shown.
bool ShowKey(const Output& output, const FileKey& key, bool withKey) {
    std::string value;
    TextId refusal = kTextCliNotLocale;
    if (!output.Shown(ShownValue(key, Program().config), &value, &refusal)) {
        output.Message(key.name, refusal);
        return false;
    }
    output.Line(withKey ? std::string(key.name) + "\t" + value : value);
    return true;
}

int List(const Output& output) {
    if (!LoadForCommand()) return kCommandFileError;
    int status = kCommandDone;
    for (const FileKey& key : kFileKeyTable)
        if (KeyIsWritten(key, Program().config) && !ShowKey(output, key, true))
            status = kCommandRefused;
    return output.Finish() ? status : kCommandFileError;
}

// Every key of the file format, one a line; no file is read.
int Keys(const Output& output) {
    for (const FileKey& key : kFileKeyTable) output.Line(key.name);
    return output.Finish() ? kCommandDone : kCommandFileError;
}

int Get(const Output& output, const char* name) {
    const FileKey* key = FindFileKey(name);
    if (key == nullptr) {
        output.Message(name, kTextCliUnknownKey);
        return kCommandRefused;
    }
    if (!LoadForCommand()) return kCommandFileError;
    const int status = ShowKey(output, *key, false) ? kCommandDone : kCommandRefused;
    return output.Finish() ? status : kCommandFileError;
}

// --check: the file as start-up reads it. Each key it holds more than once is named on standard
// error at the line that counts, in the file's order; that is no fault, and the status stays 0.
int Check(const Output& output) {
    if (!LoadForCommand()) return kCommandFileError;
    const LoadedFile& file = Program().loaded;
    char name[kLongNameSize];
    ConfigFileName(Program().names, name, sizeof name);
    std::vector<int> repeated;
    for (int key = 0; key < kFileKeyCount; ++key)
        if (LoadedKeyLines(file, key) > 1) repeated.push_back(key);
    std::sort(repeated.begin(), repeated.end(), [&file](int a, int b) {
        return LoadedKeyLineNumber(file, a) < LoadedKeyLineNumber(file, b);
    });
    for (int key : repeated)
        output.AtLine(name, LoadedKeyLineNumber(file, key), FileKeyName(key), kTextRepeatedKey,
                      LoadedKeyLines(file, key));
    return kCommandDone;
}

struct Setting {
    const FileKey* key;
    std::string value;  // Shift-JIS
};

// Every setting as a known key and a value the file can hold; false, after a message for each
// one that is not, when any is not.
bool CheckSettings(const Output& output, const TextConversion& conversion,
                   const std::vector<const char*>& texts, std::vector<Setting>* settings) {
    bool good = true;
    for (const char* text : texts) {
        const char* equals = std::strchr(text, '=');
        const std::string name(text, size_t(equals - text));
        Setting s{FindFileKey(name.c_str()), ""};
        ValueCheck check;
        if (s.key == nullptr) {
            output.Message(name, kTextCliUnknownKey);
        } else if (!conversion.toShiftJis(equals + 1, &s.value)) {
            output.Message(name, kTextCliNotShiftJis);
        } else if ((check = CheckKeyValue(*s.key, s.value)).fault == ValueFault::kTooLong) {
            output.Message(name, output.Formatted(kTextCliTooLong, check.found, check.limit));
        } else if (check.fault != ValueFault::kNone) {
            output.Message(name, FaultText(check.fault));
        } else {
            settings->push_back(s);
            continue;
        }
        good = false;
    }
    return good;
}

// The update of the file (Platform::LockFile), or -1 after a message and with the status in
// *status: another process held the lock too long, no lock can be had there, or the name leads
// to no file a path reaches. Waiting is said after a second.
int LockForSet(const Output& output, const char* name, int* status) {
    Platform& m = Machine();
    *status = kCommandFileError;
    int lock = m.LockFile(name, kLockNoticeMilliseconds);
    if (lock < 0 && m.ErrorNumber() == EWOULDBLOCK) {
        output.Message(name, kTextCliLockWait);
        lock = m.LockFile(name, kScriptedLockMilliseconds - kLockNoticeMilliseconds);
    }
    if (lock >= 0) return lock;
    if (m.ErrorNumber() == ESTALE) {
        output.Message(name, kTextCliUnreachable);
        *status = kCommandRefused;
    } else if (m.ErrorNumber() == ENOLCK) {
        output.Message(name, kTextCliNoLock);
    } else {
        output.Message(name,
                       output.Formatted(kTextCliLockGaveUp, kScriptedLockMilliseconds / 1000, 0));
    }
    return -1;
}

// Under the lock: the settings go onto the file as it is now, not as it was when the command
// began, read from the target the lock's name was resolved to, and a file they leave as it is
// is not written at all (its inode, times and bytes stay).
int SetLocked(const Output& output, const std::vector<Setting>& settings, const char* name,
              int lock) {
    ProgramState& p = Program();
    // The file read is the file locked, even where the name would lead elsewhere by now.
    const char* before = p.names.argument;
    const char* target = Machine().LockedTarget(lock);
    if (target != nullptr && std::strcmp(target, name) != 0) p.names.argument = target;
    const bool loaded = LoadForCommand();
    p.names.argument = before;
    if (!loaded) return kCommandFileError;
    for (const Setting& s : settings) SetKeyValue(*s.key, s.value, &p.config);
    if (!ConfigurationChanged(p.loaded, p.config)) return kCommandDone;
    // Counted before the save, after which the file holds each changed key once.
    std::vector<std::pair<int, int>> dropped;
    for (int key = 0; key < kFileKeyCount; ++key)
        if (const int lines = EarlierLinesDropped(p.loaded, p.config, key))
            dropped.emplace_back(key, lines);
    const WriteOutcome outcome = WriteConfigurationFile(p.config, &p.loaded, name, lock);
    if (outcome.written) {
        for (const auto& [key, lines] : dropped) {
            std::string count = " ";
            count += std::to_string(lines);
            output.Message(FileKeyName(key), kTextRepeatsRemoved, count);
        }
    }
    if (outcome.unconfirmed) {
        output.Message(name, kTextCliUnconfirmed,
                       std::string(": ") + std::strerror(outcome.errorNumber));
        return kCommandFileError;
    }
    if (outcome.written) return kCommandDone;
    if (outcome.unreadableKey != nullptr) {
        output.Message(outcome.unreadableKey, kTextCliUnreadable);
        output.Message("", kTextCliNothingWritten);
        return kCommandRefused;
    }
    output.Message(name, kTextCliNotSaved, std::string(": ") + std::strerror(outcome.errorNumber));
    return kCommandFileError;
}

int Set(const Output& output, const TextConversion& conversion, const Command& c) {
    std::vector<Setting> settings;
    if (!CheckSettings(output, conversion, c.settings, &settings)) {
        output.Message("", kTextCliNothingWritten);
        return kCommandRefused;
    }
    char name[kLongNameSize];
    ConfigFileName(Program().names, name, sizeof name);
    int status = kCommandDone;
    const int lock = LockForSet(output, name, &status);
    if (lock < 0) return status;
    status = SetLocked(output, settings, name, lock);
    Machine().UnlockFile(lock);  // rolled back where nothing was committed
    return status;
}

}  // namespace

bool IsScriptedCommand(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        if (VerbNamed(argv[i]) != Verb::kNone) return true;
    return false;
}

int RunScriptedCommand(int argc, char** argv, const TextConversion& conversion, FILE* out,
                       FILE* err) {
    const Command c = ParseCommand(argc, argv);
    ProgramState& p = Program();
    SetProgramDirectory(&p.names, argc > 0 && argv[0] != nullptr ? argv[0] : "");
    SetLanguage(RunLanguage(argc, argv));
    p.names.argument = c.file;
    p.config = ConfigArea{};
    const Output output(conversion, out, err);
    if (!c.usable) {
        output.Message("", kTextCliUsage);
        return kCommandRefused;
    }
    switch (c.verb) {
    case Verb::kCheck: return Check(output);
    case Verb::kList: return List(output);
    case Verb::kGet: return Get(output, c.key);
    case Verb::kSet: return Set(output, conversion, c);
    case Verb::kKeys: return Keys(output);
    case Verb::kNone: break;
    }
    output.Message("", kTextCliUsage);
    return kCommandRefused;
}

}  // namespace zq
