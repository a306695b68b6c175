// The --help and --version texts.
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
    "       zqcust --help | --version\n"
    "\n"
    "Edits the filer's configuration file ZQ.CFG (Shift-JIS): its function keys, user menu,\n"
    "options and screen colours. Nothing is written until you choose Save; quitting never\n"
    "saves.\n"
    "\n"
    "Arguments:\n"
    "  /LE, -le     error messages in English (only the first three characters count, so\n"
    "               -lex and /Le act alike)\n"
    "  FILE         the configuration file; of several, the last one counts. Every other\n"
    "               argument, -l or -x included, is taken as a file name.\n"
    "  --help       print this text and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Files:\n"
    "  FILE, else $ZQCFG, else zq.cfg in the program's directory\n"
    "               the configuration, read at start-up and written only by Save\n"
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
    "                   whose messages are English\n"
    "  ZQ_DISPLAY_KIND  plain, dosv or japan-bios: the display to behave as instead\n"
    "  TERM             the terminal's type: its terminfo entry's own strings move the\n"
    "                   cursor, set colours, draw lines and name keys; rxvt's entries\n"
    "                   (or rxvt* without one) read F11-F20 as Shift+F1-F10\n"
    "  ESCDELAY         milliseconds ESC waits for the rest of a key sequence (100)\n"
    "\n"
    "Keys (Ctrl+E, Ctrl+X, Ctrl+S and Ctrl+D work as Up, Down, Left and Right):\n"
    "  Main menu      Up, Down, Enter, or the letters F M O C S Q in either case:\n"
    "                 F function keys, M user menu, O options, C colours, S save, Q quit.\n"
    "                 ESC or Q quits without saving.\n"
    "  Lists          Up and Down move the bar (wrapping round), Enter edits the row, a\n"
    "                 letter or digit picks the first row whose first capital or digit it\n"
    "                 is (F on the function-key page picks F1); ESC goes back, keeping the\n"
    "                 changes for Save.\n"
    "  Input fields   typing inserts at the cursor; Left, Right; Shift+Left and Shift+Right\n"
    "                 to the start and the end; Backspace, Del; Up and Down recall earlier\n"
    "                 inputs that begin with the text left of the cursor; Enter accepts,\n"
    "                 ESC cancels. Japanese text typed in the locale's codeset is stored\n"
    "                 as Shift-JIS.\n"
    "  Choices        as lists, but Enter or a letter chooses and closes the choice at\n"
    "                 once; ESC keeps the value.\n"
    "  Colour picker  Up and Down step the foreground, Left and Right the background;\n"
    "                 Enter stores the colour, ESC keeps the old one.\n"
    "  Error boxes    any key closes them; a device error asks R (retry) or F (fail).\n"
    "\n"
    "Save asks for the file name, offering the file loaded at start-up, and replaces that\n"
    "file whole. Exit status: 0 after quitting, 1 when the configuration could not be read\n"
    "or the terminal cannot show a screen (TERM=dumb).\n";

const char* StandardOptionText(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return kUsageText;
        if (std::strcmp(argv[i], "--version") == 0) return kVersionText;
    }
    return nullptr;
}

}  // namespace zq
