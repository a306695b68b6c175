// The -h/--help and --version texts.
#include "app/standard_options.h"

#include <cstring>

#ifndef ZQ_VERSION
#define ZQ_VERSION "unknown"
#endif

namespace zq {

const char kZqcustVersion[] = ZQ_VERSION;

namespace {

const char kVersionText[] = "zqcust " ZQ_VERSION "\n";

}  // namespace

const char kUsageText[] =
    "Usage: zqcust [/LE] [FILE]\n"
    "       zqcust [/LE] --check | --list [FILE]\n"
    "       zqcust [/LE] --get KEY [FILE]\n"
    "       zqcust [/LE] --set KEY=VALUE... [FILE]\n"
    "       zqcust --keys\n"
    "       zqcust -h | --help | --version\n"
    "\n"
    "Edits the filer's configuration file ZQ.CFG (Shift-JIS): its function keys, user menu,\n"
    "options and screen colours. Nothing is written until you save: Save in the main menu,\n"
    "or S in the question that quitting with unsaved changes asks.\n"
    "\n"
    "Arguments:\n"
    "  /LE, -le     every text of zqcust's own in English: menus, pages, prompts, colour\n"
    "               names and messages (only the first three characters count, so -lex and\n"
    "               /Le act alike)\n"
    "  FILE         the configuration file; of several, the last one counts. Every other\n"
    "               argument, -l or -x included, is taken as a file name.\n"
    "  -h, --help   print this text and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Scripted use (no terminal needed; the file chosen as at start-up):\n"
    "  --check [FILE]   read the file; print nothing when it loads but, on standard\n"
    "                   error, each key it holds more than once\n"
    "                   e.g. zqcust --check ~/zq.cfg && echo loads\n"
    "  --list [FILE]    print every key Save would write, KEY<TAB>VALUE a line\n"
    "                   e.g. zqcust --list ~/zq.cfg | grep '^a_'\n"
    "  --get KEY [FILE] print one key's value (an entry as label;command)\n"
    "                   e.g. zqcust --get '[F01]' ~/zq.cfg\n"
    "  --set KEY=VALUE... [FILE]\n"
    "                   check every value as the pages do, then set them all in one save,\n"
    "                   or write nothing; a colour as $x or $xy in hex, or 0-65535\n"
    "                   e.g. zqcust --set ZQSHUTTIME=120 a_pf='$1f' ~/zq.cfg\n"
    "  --keys           print every key of the file format, one a line\n"
    "  Keys are the file's own (ZQFMAN, \\[ESC], m_menu[0], [F01], \\[F01], o_wc, a_pf ...);\n"
    "  values are in the locale's codeset. Status 0 done, 1 the file could not be read or\n"
    "  written (or another writer held it for 30 s), 2 an unknown key, a value the file\n"
    "  cannot hold, or wrong arguments.\n"
    "\n"
    "Files:\n"
    "  FILE, else $ZQCFG, else zq.cfg in the program's directory\n"
    "               the configuration, read at start-up and written only by Save and --set\n"
    "  $ZQHIST, else ZQHIST.DAT in the program's directory\n"
    "               earlier inputs, newest first, one a line; read, never written\n"
    "  The program's directory is the one that holds the zqcust executable.\n"
    "\n"
    "Environment:\n"
    "  ZQCFG            the configuration file when no FILE is given\n"
    "  ZQHIST           the input history file\n"
    "  LC_ALL, LC_CTYPE, LANG\n"
    "                   the codeset the terminal is drawn and read in; UTF-8, EUC-JP and\n"
    "                   Shift_JIS give a Japanese (DOS/V) display, any other a plain one,\n"
    "                   whose texts are all English\n"
    "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
    "                   the language: Japanese when the first one set names it (ja,\n"
    "                   ja_JP.UTF-8 ...), else English\n"
    "  ZQ_DISPLAY_KIND  plain, dosv or japan-bios: the display to behave as instead\n"
    "  TERM             the terminal's type: its terminfo entry's own strings move the\n"
    "                   cursor, set colours, draw lines and name keys; rxvt's entries\n"
    "                   (or rxvt* without one) read F11-F20 as Shift+F1-F10\n"
    "  ESCDELAY         milliseconds ESC waits for the rest of a key sequence (100)\n"
    "\n"
    "Keys (Ctrl+E, Ctrl+X, Ctrl+S and Ctrl+D work as Up, Down, Left and Right; F1 shows\n"
    "the keys of the place you are in, and any key closes that help):\n"
    "  Main menu      Up, Down, Home, End, PgUp, PgDn, Enter, or the letters F M O C S Q\n"
    "                 in either case: F function keys, M user menu, O options, C colours,\n"
    "                 S save, Q quit. ESC or Q quits; with unsaved changes it asks first:\n"
    "                 S saves and quits, Q quits without saving, ESC goes back, F2 lists\n"
    "                 the changes.\n"
    "  Lists          Up and Down move the bar (wrapping round), Home, End, PgUp and PgDn\n"
    "                 further; Enter edits the row, a letter or digit picks the first row\n"
    "                 whose first capital or digit it is (F on the function-key page picks\n"
    "                 F1); ESC goes back, keeping the changes for Save.\n"
    "  Input fields   typing inserts at the cursor; Left, Right; Home or Shift+Left and End\n"
    "                 or Shift+Right to the start and the end; a longer text scrolls in its\n"
    "                 field; Backspace, Del; Up and Down recall earlier inputs that begin\n"
    "                 with the text left of the cursor; Enter accepts (a value the file\n"
    "                 could not hold is refused), ESC cancels. Japanese text typed in the\n"
    "                 locale's codeset is stored as Shift-JIS.\n"
    "  Choices        as lists, but Enter or a letter chooses and closes the choice at\n"
    "                 once; ESC keeps the value.\n"
    "  Colour picker  Up and Down step the foreground, Left and Right the background;\n"
    "                 the preview shows each step; Enter stores the colour, ESC keeps the\n"
    "                 old one.\n"
    "  Error boxes    any key closes them; a device error asks R (retry) or F (fail).\n"
    "\n"
    "Save asks for the file name, offering the file loaded at start-up (F2 lists the\n"
    "changes a save would write). It keeps the file's comments, blank lines, order and\n"
    "line ends and every unchanged line, writes each changed key in its own line and a new\n"
    "one beside its group, and replaces the file through a new one, then says how many\n"
    "keys it changed. When another program changed the file since it was loaded or\n"
    "saved, it asks first: O overwrites, M merges (each key from the side that changed it;\n"
    "not offered where both changed one), C cancels. While another process writes the\n"
    "file it waits (ESC gives up).\n"
    "\n"
    "Exit status: 0 after quitting, 1 when the configuration could not be read\n"
    "or the terminal cannot show a screen (TERM=dumb). A configuration that cannot be read\n"
    "gives its lines on standard error: config err, then the line or the name, then where\n"
    "and why, FILE:LINE: reason.\n"
    "\n"
    "Lists and dialogs whose colours in the file would hide them (a colour on itself, as in\n"
    "a file without colours) are drawn in the example configuration's colours; the file's\n"
    "colours stay as they are.\n"
    "\n"
    "See zqcust(1) for the whole guide and zq.cfg(5) for the file format.\n";

const char* StandardOptionText(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return kUsageText;
        if (std::strcmp(argv[i], "--version") == 0) return kVersionText;
    }
    return nullptr;
}

}  // namespace zq
