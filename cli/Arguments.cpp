/*
 * Turns the command line into an Arguments record in one pass, without checking what each command
 * accepts. Each word not starting with "--" fills the command first and then the operands in
 * order. Options that take a value consume the next word, and flag options only set their boolean.
 * The first unknown option, or a value option at the end, stops the parse with the reason in
 * `problem`; the fields already filled stay as they are.
 */
#include "cli/Arguments.h"

namespace zk::cli {

// An empty list succeeds and leaves the command empty.
bool parseArguments(const QStringList& args, Arguments& parsed, QString& problem) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Only a double dash marks an option, so "-x" or a lone "-" counts as an operand. After
        // "--", option-looking words are operands too: for example, "rm -- --top" gives command
        // "rm" and operands ["--top"].
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            // Order decides the role: in "--diary tree x", the word "tree" still becomes the
            // command because options fill no position.
            if (parsed.command.isEmpty()) {
                parsed.command = arg;
            } else {
                parsed.operands.append(arg);
            }
            continue;
        }
        // Captures the loop index by reference and advances it, so the value word is skipped by
        // the loop and never read as an option or operand. The value is taken as it stands, even
        // when it starts with "--": "--home --top" sets home to "--top". For example, ["tree",
        // "--home"] reaches i = 1 with size 2, so 2 >= 2 and `problem` becomes "--home needs a
        // value.".
        const auto valueOf = [&](QString& target) {
            if (i + 1 >= args.size()) {
                problem = QStringLiteral("%1 needs a value.").arg(arg);
                return false;
            }
            target = args.at(++i);
            return true;
        };
        // Reached only while options are still being read, because once optionsEnded is set every
        // word takes the first branch above.
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--home")) {
            // A repeated value option keeps its last value: "--home a --home b" gives "b". A
            // repeated flag has no further effect.
            if (!valueOf(parsed.home)) {
                return false;
            }
        } else if (arg == QLatin1String("--notebook")) {
            if (!valueOf(parsed.notebookId)) {
                return false;
            }
        } else if (arg == QLatin1String("--under")) {
            if (!valueOf(parsed.under)) {
                return false;
            }
        } else if (arg == QLatin1String("--top")) {
            // Nothing here rejects pairs such as --top with --under, or --password-stdin with
            // --no-password; every flag is recorded as given.
            parsed.top = true;
        } else if (arg == QLatin1String("--diary")) {
            parsed.diary = true;
        } else if (arg == QLatin1String("--raw")) {
            parsed.raw = true;
        } else if (arg == QLatin1String("--body")) {
            parsed.body = true;
        } else if (arg == QLatin1String("--help")) {
            parsed.help = true;
        } else if (arg == QLatin1String("--all")) {
            parsed.all = true;
        } else if (arg == QLatin1String("--password-stdin")) {
            parsed.passwordStdin = true;
        } else if (arg == QLatin1String("--no-password")) {
            parsed.noPassword = true;
        } else if (arg == QLatin1String("--rekey")) {
            parsed.rekey = true;
        } else if (arg == QLatin1String("--repair")) {
            parsed.repair = true;
        } else if (arg == QLatin1String("--yes")) {
            parsed.yes = true;
        } else if (arg == QLatin1String("--merge-local")) {
            parsed.mergeLocal = true;
        } else if (arg == QLatin1String("--format")) {
            if (!valueOf(parsed.format)) {
                return false;
            }
        } else if (arg == QLatin1String("--server")) {
            if (!valueOf(parsed.server)) {
                return false;
            }
        } else if (arg == QLatin1String("--user")) {
            if (!valueOf(parsed.user)) {
                return false;
            }
        } else if (arg == QLatin1String("--version")) {
            // This takes a value, the number of a kept note version, and it is kept as unparsed
            // text. It is not a request to print the program's version.
            if (!valueOf(parsed.version)) {
                return false;
            }
        } else {
            // Matching is exact and case-sensitive, so "--Home" and the joined form "--home=DIR"
            // both end here as unknown options.
            problem = QStringLiteral("unknown option %1.").arg(arg);
            return false;
        }
    }
    // A successful parse may still lack a command or carry options the command does not use; the
    // command has to check that itself.
    return true;
}

// One literal made from adjacent strings joined at compile time. Lines are broken by hand, and
// continuations are indented to the description column, so a longer description needs its breaks
// redone by hand.
QString usageText() {
    return QStringLiteral(
        "Usage: zelkor [--home DIR] [--notebook ID] COMMAND ...\n"
        "Works on the program folder the tool lies in, or on DIR.\n"
        "\n"
        "  init                                   create the library with its first notebook\n"
        "  notebooks                              list notebooks: id, order number, caption\n"
        "  notebooks add CAPTION                  create a notebook and print its id\n"
        "  notebooks rename NOTEBOOK_ID CAPTION   rename a notebook\n"
        "  notebooks rm NOTEBOOK_ID               move a notebook with its notes to the trash (never the\n"
        "                                         last one); prints the ids of its notes\n"
        "  tree [--diary] [--raw]                 show the note tree (--raw: the stored note lines)\n"
        "  add CAPTION [--under NOTE_ID] [--diary]  add a note and print its id\n"
        "  rename NOTE_ID CAPTION [--diary]       rename a note\n"
        "  mv NOTE_ID (--under NOTE_ID | --top) [--diary]  move a note with its descendants\n"
        "  rm NOTE_ID... [--diary]                move notes with their descendants to the trash\n"
        "  passwd [--rekey]                       set the library password (new one twice on standard "
        "input;\n"
        "                                         empty removes it). The first password, and --rekey, give\n"
        "                                         the library a new key and encrypt every note anew, so "
        "that\n"
        "                                         copies taken before cannot read notes written after\n"
        "  check [--repair [--yes]]               open every store, note file and backup and report each\n"
        "                                         problem (--repair: first bring back a damaged library\n"
        "                                         archive, notebook, diary or bookmark store from its "
        "newest\n"
        "                                         good backup, keeping the damaged file beside; asks at a\n"
        "                                         terminal, --yes replaces without asking)\n"
        "  search WORDS... [--body] [--under NOTE_ID] [--diary]\n"
        "                                         list notes whose caption holds the words (--body: or "
        "whose\n"
        "                                         body does): id and caption, then the count. Blanks: all\n"
        "                                         words; \"|\": any word\n"
        "  export OUT.bbg [--password-stdin | --no-password] (--all | NOTE_ID...)\n"
        "                                         write an export bundle of the notes with their "
        "descendants\n"
        "                                         (--password-stdin: guard it with the next input line;\n"
        "                                         --no-password: from a library with a password, agree "
        "that\n"
        "                                         anyone with the program can read the bundle)\n"
        "  import FILE... [--under NOTE_ID] [--password-stdin]\n"
        "                                         take in export bundles (.bbg) and documents as new notes\n"
        "  cat NOTE_ID [--format txt|rtf] [--version N]\n"
        "                                         print a note's body (or its kept version N) as text\n"
        "                                         (default) or rich text\n"
        "  history NOTE_ID                        list the kept versions of a note, newest first: number,\n"
        "                                         time, size, what replaced it, first words\n"
        "  restore NOTE_ID --version N            bring back version N; the body it replaces is kept as a\n"
        "                                         version first, so the restore can be undone\n"
        "  write NOTE_ID FILE                     replace a note's body with a document, keeping the old\n"
        "                                         body as a version\n"
        "  trash [list | restore ID | empty]      list deleted branches and notebooks (top note or notebook\n"
        "                                         id, time of deletion, notes, caption), put one back in\n"
        "                                         its place, or delete them for good\n"
        "  sync [--server URL --user NAME]        sync the library with a WebDAV folder, end-to-end "
        "encrypted\n"
        "                                         (needs a library password); on a program folder without a\n"
        "                                         library, join the one there. Server and user are "
        "remembered;\n"
        "                                         the server password comes from ZELKOR_SYNC_PASSWORD or "
        "the\n"
        "                                         next line of standard input. --merge-local brings this\n"
        "                                         library into a different one already on the server\n"
        "\n"
        "With a library password set, every command reads it from ZELKOR_PASSWORD or, when that is not set,\n"
        "from the first line of standard input. Passwords typed at a terminal are not shown.\n"
        "The note program, and the first command of a day that changes the library, keep a backup of the\n"
        "library archive, notebooks, diary and bookmarks in ZelkorDate/ZelkorBackup (the last 10).\n"
        "Exit status: 0 success, 1 failure, 2 wrong usage.");
}

} // namespace zk::cli
