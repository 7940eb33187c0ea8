/*
 * Reads RTF bytes into a QTextDocument. A Reader pulls tokens from RtfTokenizer and keeps a stack
 * of RtfGroupState: each '{' pushes a copy of the current state and each '}' pops it, so
 * formatting set inside a group reverts when the group closes. Each group's destination decides
 * where its characters and control words go: the document text, the font, color or list tables, a
 * picture, a field instruction or a bookmark. Character bytes gather until a token that is not
 * text arrives, are decoded with the current font's code page, and are inserted with the group's
 * character format. Paragraph, cell and row marks apply block formats and list membership and
 * build tables through placeForContent. read and readFile check the file's head and size before
 * running the Reader.
 */
#include "editor/rtf/RtfReader.h"

#include "editor/TextFormats.h"
#include "editor/rtf/RtfCodePages.h"
#include "editor/rtf/RtfGroupState.h"
#include "editor/rtf/RtfLists.h"
#include "editor/rtf/RtfTokenizer.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <vector>

namespace zk {

namespace {

// Larger files are not notes; reading them whole would only exhaust memory.
constexpr qint64 kLargestRtfFile = 256 * 1024 * 1024;
// Twips (1/1440 inch) per pixel at the 96 dots per inch documents are laid out with.
constexpr double kTwipsPerPixel = 15.0;
// Bound, in pixels, on every twips conversion done by pixels(), so huge indents or spacings in a
// file cannot produce absurd layouts.
constexpr int kFurthestIndent = 10000;   // pixels
constexpr qsizetype kLongestName = 1024; // of a bookmark or check-point tag
// Cap on table columns: startTable takes at most this many widths, and placeForContent stops
// moving to later columns once it reaches the last of them.
constexpr int kMostColumns = 64;

// The cells of a table row as \trowd ... \cellx define them.
struct RtfRowDefinition {
    QList<int> rights; // each cell's right edge, twips
    QList<int> widths; // pixels; 0: the cell fits its contents
    // Set by \clftsWidth1 and consumed by the next \cellx, which then records width 0 for its
    // cell.
    bool fitNext = false;
    // Set by \trhdr; at \row the row counts toward the table's header rows only while every row
    // before it was one too.
    bool header = false;
};

// Rounds twips to pixels at 15 twips per pixel and clamps the result: 720 twips gives 48 px, and
// 300000 twips gives 20000 px, which is clamped to 10000.
int pixels(int twips) {
    return std::clamp(qRound(twips / kTwipsPerPixel), -kFurthestIndent, kFurthestIndent);
}

// Destinations whose content is not part of the document's text.
const QHash<QByteArray, bool>& skippedDestinations() {
    // Built once on the first call; only the keys are looked up, through contains().
    static const QHash<QByteArray, bool> names = [] {
        QHash<QByteArray, bool> set;
        for (const char* name :
             {"info",         "stylesheet", "header",   "headerl",   "headerr",   "headerf",
              "footer",       "footerl",    "footerr",  "footerf",   "footnote",  "annotation",
              "pnseclvl",     "revtbl",     "rsidtbl",  "generator", "themedata", "colorschememapping",
              "latentstyles", "datastore",  "xmlnstbl", "filetbl",   "mmathPr",   "nonshppict",
              "objdata",      "pgdsctbl",   "txe",      "xe",        "tc",        "template",
              "private",      "userprops",  "docvar",   "ftnsep",    "ftnsepc",   "aftnsep",
              "aftnsepc",     "fldtype",    "atnid",    "atnauthor", "author",    "operator",
              "title",        "subject",    "keywords", "comment",   "doccomm",   "bkmkend",
              "shpinst",      "sp",         "sn",       "sv",        "do",        "pntxta",
              "pntxtb",       "falt",       "panose",   "fname"}) {
            set.insert(QByteArray(name), true);
        }
        return set;
    }();
    return names;
}

// Characters that control words stand for.
const QHash<QByteArray, char16_t>& specialCharacters() {
    // \line and \lbr map to U+2028, which Qt lays out as a line break inside the same paragraph
    // rather than a new block.
    static const QHash<QByteArray, char16_t> characters = {
        {"tab", u'\t'},           {"line", u'\u2028'},    {"lbr", u'\u2028'},     {"emdash", u'\u2014'},
        {"endash", u'\u2013'},    {"emspace", u'\u2003'}, {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},
        {"bullet", u'\u2022'},    {"lquote", u'\u2018'},  {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"zwj", u'\u200D'},     {"zwnj", u'\u200C'},    {"zwbo", u'\u200B'},
        {"ltrmark", u'\u200E'},   {"rtlmark", u'\u200F'}, {"cell", u'\t'},        {"nestcell", u'\t'}};
    return characters;
}

// Whether a paragraph begins with a bullet character and a tab, as lists written as text do.
bool startsWithTypedBullet(const QString& text) {
    static const QString bullets = QStringLiteral("\u2022\u00B7\u25CF\u25E6\u25AA\u25A0\u2023\u2043\uF0B7");
    // "•\tItem" qualifies, "•Item" does not: the second character must be a tab, and the text
    // needs at least two characters.
    return text.size() >= 2 && bullets.contains(text.at(0)) && text.at(1) == QLatin1Char('\t');
}

// The target of a HYPERLINK field instruction: its address, with "#" and the bookmark of a \l switch.
QString hyperlinkTarget(const QString& instruction) {
    // The instruction must begin with the HYPERLINK keyword, ignoring case and leading blanks; any
    // other field yields an empty target, and the field result is then read as plain text.
    static const QRegularExpression head(QStringLiteral("^\\s*HYPERLINK\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(instruction);
    if (!match.hasMatch()) {
        return {};
    }
    // One argument: an optional switch such as \l, then either a quoted value or a bare run of
    // characters without blanks, quotes or backslashes.
    static const QRegularExpression argument(
        QStringLiteral("(\\\\\\w)?\\s*(?:\"([^\"]*)\"|([^\\s\"\\\\]+))"));
    QString address;
    QString bookmark;
    // Arguments are scanned from just after the keyword. For HYPERLINK "page.html" \l "part2" this
    // gives the address page.html and the bookmark part2.
    auto it = argument.globalMatch(instruction, match.capturedEnd());
    while (it.hasNext()) {
        const QRegularExpressionMatch part = it.next();
        const QString value = part.captured(2).isNull() ? part.captured(3) : part.captured(2);
        const QString flag = part.captured(1);
        // Only the first unflagged value becomes the address. Values after other switches are
        // dropped, and a later \l replaces an earlier one.
        if (flag.isEmpty() && address.isEmpty()) {
            address = value;
        } else if (flag.compare(QStringLiteral("\\l"), Qt::CaseInsensitive) == 0) {
            bookmark = value;
        }
    }
    // With only a \l switch the address is empty, so HYPERLINK \l "part2" yields "#part2".
    return bookmark.isEmpty() ? address : address + QLatin1Char('#') + bookmark;
}

// One Reader serves a single read. It holds the tokenizer, the group stack and all table, list,
// picture and bookmark state, and writes into the document through cursor_.
class Reader {
public:
    // Keeps references to the document, the problem list and the converter, so they must outlive
    // the Reader.
    Reader(const QByteArray& rtf, QTextDocument& document, QStringList& problems,
           const RtfReader::PictureConversion& convert)
        : tokens_(rtf), document_(document), cursor_(&document), problems_(problems), convert_(convert) {}

    Status run() {
        document_.clear();
        cursor_ = QTextCursor(&document_);
        // The loop ends at the tokenizer's End token or at the break below, whichever comes first.
        for (RtfToken token = tokens_.next(); token.kind != RtfToken::Kind::End; token = tokens_.next()) {
            // Pending characters are flushed before any other token, so they take the format and
            // destination of the group they were read in, before a word changes that state or a
            // brace closes the group.
            if (!isTextToken(token)) {
                flushText();
            }
            // Even on failure, finish runs, so an open table is left and the document is marked
            // unmodified before the error is returned.
            if (Status handled = handle(token); !handled) {
                finish();
                return handled;
            }
            // started_ is set by the first '{'. Once the outermost group has closed, the stack is
            // empty again and reading stops.
            if (started_ && groups_.empty()) {
                break; // anything after the document's closing brace is not part of it
            }
        }
        flushText();
        finish();
        return {};
    }

private:
    // Tokens that carry characters: they gather until something else comes.
    static bool isTextToken(const RtfToken& token) {
        return token.kind == RtfToken::Kind::Text || token.kind == RtfToken::Kind::HexByte ||
               (token.kind == RtfToken::Kind::Symbol &&
                (token.symbol == '\\' || token.symbol == '{' || token.symbol == '}')) ||
               (token.kind == RtfToken::Kind::Word && token.word == "u" && token.hasParam);
    }

    Status handle(const RtfToken& token) {
        switch (token.kind) {
        case RtfToken::Kind::GroupStart:
            return openGroup();
        case RtfToken::Kind::GroupEnd:
            closeGroup();
            return {};
        case RtfToken::Kind::End:
            return {};
        default:
            break;
        }
        // Tokens before the first '{' (or after the stack empties) have no group state to act on
        // and are dropped.
        if (groups_.empty()) {
            return {};
        }
        switch (token.kind) {
        case RtfToken::Kind::Text:
            addBytes(token.data);
            break;
        case RtfToken::Kind::HexByte:
            // The hex byte stays a raw byte so that decodePendingBytes can decode it with the code
            // page together with its neighbours; this keeps multi-byte characters whole.
            addBytes(QByteArray(1, static_cast<char>(token.param)));
            break;
        case RtfToken::Kind::Binary:
            // Data of \bin is kept only while a picture is being read; anywhere else it is
            // dropped.
            if (state().destination == RtfDestination::Picture) {
                picture_.bytes.append(token.data);
            }
            break;
        case RtfToken::Kind::Symbol:
            symbol(token.symbol);
            break;
        case RtfToken::Kind::Word:
            word(token);
            break;
        default:
            break;
        }
        return {};
    }

    // Precondition: groups_ is not empty. Every caller checks this or runs only after a group has
    // been opened.
    RtfGroupState& state() { return groups_.back(); }

    Status openGroup() {
        // Depth is capped at RtfReader::kDeepestGroup; deeper nesting fails the whole read.
        if (groups_.size() >= static_cast<size_t>(RtfReader::kDeepestGroup)) {
            return Status::fail(QStringLiteral("The document nests groups more than %1 levels deep; it is "
                                               "damaged or not a real document.")
                                    .arg(RtfReader::kDeepestGroup));
        }
        skip_ = 0;
        if (groups_.empty()) {
            started_ = true;
            groups_.emplace_back();
        } else {
            // The child starts as a copy of its parent, so it inherits destination, formatting,
            // field index and link, and closing it restores the parent's state.
            groups_.push_back(state());
        }
        ignorableNext_ = false;
        return {};
    }

    void closeGroup() {
        skip_ = 0;
        ignorableNext_ = false;
        if (groups_.empty()) {
            return;
        }
        // The closed state is copied before pop_back destroys it, because its destination decides
        // what to insert below.
        const RtfGroupState closed = state();
        groups_.pop_back();
        const bool parentShowsPicture = !groups_.empty() && state().destination == RtfDestination::Picture;
        // Nested groups inside \pict inherit the Picture destination, so the picture is inserted
        // only when the outermost picture group closes and its parent is something else.
        if (closed.destination == RtfDestination::Picture && !parentShowsPicture) {
            insertPicture();
        }
        // A \bkmkstart group becomes a check-point only when it closes back into document text.
        if (closed.destination == RtfDestination::Bookmark && !groups_.empty() &&
            state().destination == RtfDestination::Text) {
            insertCheckpoint();
        }
        // Once the whole font table has closed, no entry is current, so a later font table does
        // not start on an old entry.
        if (closed.destination == RtfDestination::FontTable && !groups_.empty() &&
            state().destination != RtfDestination::FontTable) {
            fontEntry_ = -1;
        }
    }

    void symbol(char c) {
        // \* flags only the next control word; word() clears the flag whatever that word is.
        if (c == '*') {
            ignorableNext_ = true;
            return;
        }
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (c == '\\' || c == '{' || c == '}') {
            addBytes(QByteArray(1, c));
        } else if (c == '~') {
            addCharacter(u'\u00A0');
        } else if (c == '_') {
            addCharacter(u'\u2011');
        }
    }

    void word(const RtfToken& token) {
        // std::exchange reads the \* flag and clears it in one step, so it never reaches a second
        // word.
        const bool ignorable = std::exchange(ignorableNext_, false);
        RtfGroupState& group = state();
        const QByteArray& w = token.word;
        if (w == "u" && token.hasParam) {
            const bool inRange = token.param >= -32768 && token.param <= 65535;
            addCharacter(inRange ? static_cast<char16_t>(token.param < 0 ? token.param + 65536 : token.param)
                                 : u'\uFFFD');
            // The next unicodeSkip fallback characters, counted in bytes, escaped symbols or
            // special-character words, are then dropped.
            skip_ = group.unicodeSkip;
            return;
        }
        // A skipped group ignores all other words. Its child groups copy the Skip destination, so
        // they are skipped too.
        if (group.destination == RtfDestination::Skip) {
            return;
        }
        // Inside \object everything is ignored until \result, which turns the group into text so
        // the object's shown result is read.
        if (group.destination == RtfDestination::Object) {
            if (w == "result") {
                group.destination = RtfDestination::Text;
            }
            return;
        }
        // Destination words are checked before the \* flag, so a starred known destination such as
        // \*\listtable is still read.
        if (destinationWord(w, group)) {
            return;
        }
        // Any other starred word, or a listed destination, makes the rest of the group skipped.
        if (ignorable || skippedDestinations().contains(w)) {
            group.destination = RtfDestination::Skip;
            return;
        }
        switch (group.destination) {
        case RtfDestination::FontTable:
            fontTableWord(w, token);
            return;
        case RtfDestination::ColorTable:
            colorTableWord(w, token);
            return;
        case RtfDestination::Picture:
            pictureWord(w, token);
            return;
        case RtfDestination::ListTable:
            // Level text goes to its own destination, whose characters flushText passes to
            // lists_.levelText.
            if (w == "leveltext") {
                group.destination = RtfDestination::LevelText;
            } else if (w == "listname" || w == "levelnumbers") {
                group.destination = RtfDestination::Skip;
            } else {
                lists_.tableWord(w, token.hasParam, token.param);
            }
            return;
        case RtfDestination::ListOverrideTable:
            lists_.overrideWord(w, token.hasParam, token.param);
            return;
        // The \pn group closes before the paragraph mark, so the bullet flag is set on the
        // enclosing group's paragraph state, which survives the pop.
        case RtfDestination::OldList:
            // The group ends before the paragraph does: the mark belongs to the paragraph around it.
            if (w == "pnlvlblt" && groups_.size() >= 2) {
                groups_[groups_.size() - 2].paragraph.oldBullet = true;
            }
            return;
        // These destinations take only characters; their control words are ignored.
        case RtfDestination::LevelText:
        case RtfDestination::Bookmark:
        case RtfDestination::AnchorTag:
            return;
        default:
            break;
        }
        // The word groups are tried in this order, and the first that recognises the word ends the
        // search; textWord gets only what none of them claimed.
        if (documentWord(w, token) || characterWord(w, token, group.chars) ||
            paragraphWord(w, token, group.paragraph) || rowWord(w, token)) {
            return;
        }
        textWord(w);
    }

    // Words that change where the group's content goes. True when `w` was one.
    bool destinationWord(const QByteArray& w, RtfGroupState& group) {
        if (w == "fonttbl") {
            group.destination = RtfDestination::FontTable;
        } else if (w == "colortbl") {
            group.destination = RtfDestination::ColorTable;
            colors_.clear();
            colorPending_ = {};
        } else if (w == "pict") {
            // A picture is read only directly in document text; anywhere else the \pict group is
            // skipped.
            if (group.destination != RtfDestination::Text) {
                group.destination = RtfDestination::Skip;
                return true;
            }
            group.destination = RtfDestination::Picture;
            picture_ = {};
        } else if (w == "field") {
            // The new field's index is inherited by child groups, so \fldinst and \fldrslt nested
            // in them reach it. fields_ only grows, so stored indices stay valid.
            fields_.emplace_back();
            group.field = static_cast<int>(fields_.size()) - 1;
        } else if (w == "fldinst") {
            // Without an enclosing \field the instruction has nowhere to go and is skipped.
            group.destination = group.field >= 0 ? RtfDestination::FieldInstruction : RtfDestination::Skip;
        } else if (w == "fldrslt") {
            // The instruction is complete by now. A HYPERLINK target becomes the result group's
            // link, which its child groups inherit and characterFormat turns into an anchor.
            if (group.field >= 0) {
                const QString target = hyperlinkTarget(fields_.at(group.field).instruction);
                if (!target.isEmpty()) {
                    group.link = target;
                }
            }
            group.destination = RtfDestination::Text;
        } else if (w == "object") {
            group.destination = RtfDestination::Object;
        } else if (w == "shppict" || w == "shprslt") {
            group.destination = RtfDestination::Text;
        } else if (w == "listtext" || w == "pntext") {
            // List marker text is inserted like document text but its span is recorded, so
            // setParagraphFormat can remove it when the list draws the marker itself.
            group.destination = RtfDestination::ListText;
        } else if (w == "listtable") {
            group.destination = RtfDestination::ListTable;
        } else if (w == "listoverridetable") {
            group.destination = RtfDestination::ListOverrideTable;
        } else if (w == "pn") {
            // The older \pn form counts only directly in document text; elsewhere the group is
            // skipped.
            group.destination =
                group.destination == RtfDestination::Text ? RtfDestination::OldList : RtfDestination::Skip;
        } else if (w == "bkmkstart") {
            group.destination =
                group.destination == RtfDestination::Text ? RtfDestination::Bookmark : RtfDestination::Skip;
            bookmarkName_.clear();
        } else if (w == "zkanchortag") {
            group.destination =
                group.destination == RtfDestination::Text ? RtfDestination::AnchorTag : RtfDestination::Skip;
            // The tag becomes an empty value, not nullopt, so flushText appends to it and
            // insertCheckpoint knows that a tag came.
            anchorTag_ = QString();
        } else {
            return false;
        }
        return true;
    }

    bool documentWord(const QByteArray& w, const RtfToken& token) {
        if (w == "ansicpg" && token.hasParam) {
            // The document's code page is used whenever the current font is unknown or its charset
            // gives none.
            codePage_ = token.param;
        } else if (w == "ansi") {
            codePage_ = RtfCodePage::kWestern;
        } else if (w == "mac") {
            codePage_ = RtfCodePage::kMac;
        } else if (w == "pc") {
            codePage_ = RtfCodePage::kPc;
        } else if (w == "pca") {
            codePage_ = RtfCodePage::kPca;
        } else if (w == "deff" && token.hasParam) {
            // Used whenever a character state has no font (font below 0).
            defaultFont_ = token.param;
        } else if (w == "uc" && token.hasParam) {
            // Clamped to 0..8 and stored per group, so the count reverts when the group closes.
            state().unicodeSkip = std::clamp(token.param, 0, 8);
        } else {
            return false;
        }
        return true;
    }

    static bool characterWord(const QByteArray& w, const RtfToken& token, RtfCharacterState& chars) {
        // A word without a parameter, or with a nonzero one, turns its property on; \b0 turns bold
        // off.
        const bool on = !token.hasParam || token.param != 0;
        if (w == "plain") {
            chars = RtfCharacterState{};
        } else if (w == "b") {
            chars.bold = on;
        } else if (w == "i") {
            chars.italic = on;
        } else if (w == "ulnone") {
            chars.underline = false;
        } else if (w.startsWith("ul") && w != "ulc") {
            chars.underline = on;
        } else if (w == "strike" || w == "striked") {
            chars.strikeOut = on;
        } else if (w == "v") {
            chars.hidden = on;
        } else if (w == "f" && token.hasParam) {
            chars.font = token.param;
        } else if (w == "fs" && token.hasParam) {
            // Half-points are clamped to 2..3276, i.e. 1 to 1638 points.
            chars.halfPoints = std::clamp(token.param, 2, 3276);
        } else if (w == "cf" && token.hasParam) {
            chars.color = token.param;
        } else if ((w == "cb" || w == "highlight" || w == "chcbpat") && token.hasParam) {
            chars.background = token.param;
        } else if (w == "super") {
            chars.shift = 1;
        } else if (w == "sub") {
            chars.shift = -1;
        } else if (w == "nosupersub") {
            chars.shift = 0;
        } else if (w == "up") {
            chars.shift = on ? 1 : 0;
        } else if (w == "dn") {
            chars.shift = on ? -1 : 0;
        } else if (w == "loch" || w == "hich" || w == "dbch") {
            // Stored so that chars.shown() can resolve the state in effect for the following
            // characters.
            chars.run = w == "loch"   ? RtfCharacterState::Run::Low
                        : w == "hich" ? RtfCharacterState::Run::High
                                      : RtfCharacterState::Run::Double;
        } else if (w == "rtlch" || w == "ltrch") {
            chars.rightToLeft = w == "rtlch";
        } else if (w == "ab" || w == "ai" || w == "af" || w == "afs" || w.startsWith("aul")) {
            associatedWord(w, token, chars);
        } else {
            return false;
        }
        return true;
    }

    static void associatedWord(const QByteArray& w, const RtfToken& token, RtfCharacterState& chars) {
        // Associated words are ignored while \rtlch is in effect.
        if (chars.rightToLeft) {
            return;
        }
        const bool on = !token.hasParam || token.param != 0;
        if (w == "ab") {
            chars.associatedBold = on;
        } else if (w == "ai") {
            chars.associatedItalic = on;
        } else if (w == "aulnone") {
            chars.associatedUnderline = false;
        } else if (w.startsWith("aul") && w != "aulc") {
            chars.associatedUnderline = on;
        } else if (w == "af" && token.hasParam) {
            chars.associatedFont = token.param;
        } else if (w == "afs" && token.hasParam) {
            chars.associatedHalfPoints = std::clamp(token.param, 2, 3276);
        }
    }

    static bool paragraphWord(const QByteArray& w, const RtfToken& token, RtfParagraphState& paragraph) {
        // A missing parameter counts as 0, so a bare \li resets the left indent.
        const int value = token.hasParam ? token.param : 0;
        if (w == "pard") {
            // \pard resets every paragraph property, including inTable, the list override and the
            // old bullet flag.
            paragraph = RtfParagraphState{};
        } else if (w == "ql") {
            paragraph.alignment = Qt::AlignLeft;
        } else if (w == "qc") {
            paragraph.alignment = Qt::AlignHCenter;
        } else if (w == "qr") {
            paragraph.alignment = Qt::AlignRight;
        } else if (w == "qj" || w == "qd") {
            paragraph.alignment = Qt::AlignJustify;
        } else if (w == "li" || w == "lin") {
            paragraph.left = value;
        } else if (w == "ri" || w == "rin") {
            paragraph.right = value;
        } else if (w == "fi") {
            paragraph.first = value;
        } else if (w == "sb") {
            paragraph.before = value;
        } else if (w == "sa") {
            paragraph.after = value;
        } else if (w == "sl") {
            paragraph.line = value;
        } else if (w == "slmult") {
            paragraph.lineMultiple = value != 0;
        } else if (w == "pagebb") {
            paragraph.pageBreakBefore = !token.hasParam || value != 0;
        } else if (w == "brdrb") {
            paragraph.bottomBorder = true;
        } else if (w == "brdrw" && paragraph.bottomBorder) {
            paragraph.borderWidth = value;
        } else if (w == "brdrcf" && paragraph.bottomBorder) {
            paragraph.borderColor = value;
        } else if (w == "ls") {
            paragraph.listOverride = value;
        } else if (w == "ilvl") {
            // Levels are clamped to 0..8, the range RtfListLayout allows.
            paragraph.listLevel = std::clamp(value, 0, RtfListLayout::kDeepestLevel);
        } else if (w == "intbl") {
            paragraph.inTable = true;
        } else {
            return false;
        }
        return true;
    }

    // The row definition words: \trowd starts a row's definition, \cellx ends each cell's, \trhdr marks a
    // header row, \clftsWidth1 a cell that fits its contents.
    bool rowWord(const QByteArray& w, const RtfToken& token) {
        if (w == "trowd") {
            row_ = RtfRowDefinition{};
            // Simpler writers mark no paragraph \intbl: a row definition starts the row's paragraphs.
            state().paragraph.inTable = true;
        } else if (w == "cellx" && token.hasParam) {
            // A cell's left edge is the previous cell's right edge, or 0 for the first cell:
            // \cellx2880\cellx5760 gives widths of 192 px and 192 px.
            const int left = row_.rights.isEmpty() ? 0 : row_.rights.last();
            // Clamping to 0 turns a right edge that goes backwards into a cell that fits its
            // contents.
            row_.widths.append(row_.fitNext ? 0 : std::clamp(pixels(token.param - left), 0, 10000));
            row_.rights.append(token.param);
            row_.fitNext = false;
        } else if (w == "clftsWidth") {
            row_.fitNext = token.hasParam && token.param == 1;
        } else if (w == "trhdr") {
            row_.header = true;
        } else {
            return false;
        }
        return true;
    }

    void textWord(const QByteArray& w) {
        const bool inTable = !groups_.empty() && state().paragraph.inTable;
        // A paragraph mark inside a cell in document text is deferred. The cell mark or the next
        // content decides whether it ends a paragraph.
        if ((w == "par" || w == "sect" || w == "column" || w == "page") && inTable && groups_.size() > 0 &&
            state().destination == RtfDestination::Text) {
            // A paragraph mark inside a cell ends a paragraph of the cell only when more of the cell
            // follows; writers also put one before the cell mark.
            placeForContent(true);
            cellBreakPending_ = true;
            // Remembers the paragraph state at the mark, because the group may close before the
            // cell mark arrives.
            cellParagraph_ = state().paragraph;
            // A \page inside a cell is remembered until the cell mark clears it, or until
            // placeForContent turns the deferred mark into a block.
            pageBreakPending_ = pageBreakPending_ || w == "page";
        } else if (w == "cell" || w == "nestcell") {
            if (!groups_.empty() && state().destination == RtfDestination::Text) {
                // A paragraph mark right before the cell mark ends the cell's last paragraph, no new one.
                const bool marked = std::exchange(cellBreakPending_, false);
                placeForContent(true);
                // If a mark was deferred, the cell's last paragraph takes the state it had at that
                // mark; otherwise it takes the current state.
                const RtfParagraphState paragraph = marked ? cellParagraph_ : state().paragraph;
                setParagraphFormat(paragraph, blockFormat(paragraph));
                pageBreakPending_ = false;
                // The next content in the table goes to the next cell.
                cellEnded_ = true;
            }
        } else if (w == "par" || w == "sect" || w == "column") {
            // Outside a table this first leaves any open table, so the paragraph mark ends a
            // paragraph after it.
            placeForContent(inTable);
            endParagraph();
        } else if (w == "page") {
            placeForContent(inTable);
            endParagraph();
            // Set after endParagraph has cleared it, so the break applies to the next paragraph's
            // block format.
            pageBreakPending_ = true;
        } else if (w == "row" || w == "nestrow") {
            // Row marks count only while a table is open.
            if (table_) {
                cellBreakPending_ = false;
                cellEnded_ = false;
                rowEnded_ = true;
                // Header rows count only while they are consecutive from the first row: rows 0 and
                // 1 marked \trhdr give a header count of 2, and a marked row after a body row adds
                // nothing.
                if (row_.header && tableRow_ == headerRows_) {
                    ++headerRows_;
                    QTextTableFormat format = table_->format();
                    format.setHeaderRowCount(headerRows_);
                    table_->setFormat(format);
                }
            }
            // The next paragraph is outside the table unless \intbl or a new \trowd says
            // otherwise.
            state().paragraph.inTable = false;
        } else if (const auto found = specialCharacters().constFind(w);
                   found != specialCharacters().constEnd()) {
            if (skip_ > 0) {
                --skip_;
                return;
            }
            addCharacter(found.value());
        }
    }

    void fontTableWord(const QByteArray& w, const RtfToken& token) {
        // \fN starts a fresh entry, replacing any earlier font with the same number.
        if (w == "f" && token.hasParam) {
            fontEntry_ = token.param;
            fonts_[fontEntry_] = {};
        } else if (w == "fcharset" && token.hasParam && fontEntry_ >= 0) {
            fonts_[fontEntry_].charset = token.param;
        }
    }

    void colorTableWord(const QByteArray& w, const RtfToken& token) {
        // Components are clamped to 0..255, and a missing parameter counts as 0.
        const int value = std::clamp(token.hasParam ? token.param : 0, 0, 255);
        if (w == "red") {
            colorPending_.setRed(value);
        } else if (w == "green") {
            colorPending_.setGreen(value);
        } else if (w == "blue") {
            colorPending_.setBlue(value);
        } else {
            return;
        }
        // colorGiven_ lets an entry with no components at all stay invalid, meaning no color.
        colorGiven_ = true;
    }

    void pictureWord(const QByteArray& w, const RtfToken& token) {
        const int value = token.hasParam ? token.param : 0;
        // EMF and WMF need the converter in insertPicture. The formats set to "unsupported" are
        // reported and left out.
        if (w == "pngblip") {
            picture_.format = "png";
        } else if (w == "jpegblip") {
            picture_.format = "jpg";
        } else if (w == "emfblip") {
            picture_.format = "emf";
        } else if (w == "wmetafile") {
            picture_.format = "wmf";
        } else if (w == "macpict" || w == "dibitmap" || w == "wbitmap" || w == "pmmetafile") {
            picture_.format = "unsupported";
        } else if (w == "picwgoal") {
            picture_.goalWidth = value;
        } else if (w == "pichgoal") {
            picture_.goalHeight = value;
        } else if (w == "picscalex") {
            // Scales are percentages; insertPicture treats 0 or a negative scale as 100.
            picture_.scaleX = value;
        } else if (w == "picscaley") {
            picture_.scaleY = value;
        }
    }

    void addBytes(const QByteArray& bytes) {
        qsizetype from = 0;
        if (skip_ > 0) {
            from = std::min<qsizetype>(skip_, bytes.size());
            skip_ -= static_cast<int>(from);
        }
        pendingBytes_.append(bytes.constData() + from, bytes.size() - from);
    }

    void addCharacter(char16_t c) {
        // Pending bytes are decoded first, so characters keep their order in the text.
        decodePendingBytes();
        pendingText_.append(QChar(c));
    }

    int currentCodePage() {
        const RtfGroupState& group = state();
        // Inside the font table, the charset of the entry being defined is used, so a font's name
        // is decoded with its own code page.
        if (group.destination == RtfDestination::FontTable) {
            const auto font = fonts_.constFind(fontEntry_);
            return font == fonts_.constEnd() ? codePage_ : codePageOfCharset(font->charset, codePage_);
        }
        const int shownFont = group.chars.shown().font;
        // Elsewhere the shown font, or the default font when none is set, decides; an unknown font
        // falls back to the document code page.
        const auto font = fonts_.constFind(shownFont < 0 ? defaultFont_ : shownFont);
        return font == fonts_.constEnd() ? codePage_ : codePageOfCharset(font->charset, codePage_);
    }

    void decodePendingBytes() {
        if (pendingBytes_.isEmpty() || groups_.empty()) {
            pendingBytes_.clear();
            return;
        }
        // In a picture the bytes are hex digits, kept raw for QByteArray::fromHex in
        // insertPicture.
        if (state().destination == RtfDestination::Picture) {
            picture_.hex.append(pendingBytes_);
        } else {
            pendingText_ += decoder_.decode(currentCodePage(), pendingBytes_);
        }
        pendingBytes_.clear();
    }

    void flushText() {
        decodePendingBytes();
        // With no open group the text has no destination and is dropped.
        if (pendingText_.isEmpty() || groups_.empty()) {
            pendingText_.clear();
            return;
        }
        const QString text = std::exchange(pendingText_, {});
        RtfGroupState& group = state();
        switch (group.destination) {
        case RtfDestination::Text:
            // Hidden (\v) text is dropped and leaves no trace in the document.
            if (!group.chars.hidden) {
                placeForContent(group.paragraph.inTable);
                cursor_.insertText(text, characterFormat(group));
                // Records the paragraph of the latest content, which finish uses for a last
                // paragraph without a mark.
                paragraphState_ = group.paragraph;
                // Text between our tag group and its bookmark breaks their pairing, so the tag is
                // dropped.
                anchorTag_.reset();
            }
            break;
        case RtfDestination::ListText:
            if (!group.chars.hidden) {
                // The marker's group starts a paragraph format of its own: the paragraph it marks is
                // the group around it.
                placeForContent(groups_.size() >= 2 && groups_[groups_.size() - 2].paragraph.inTable);
                // A marker can arrive in several runs; its span starts where the first one was
                // inserted.
                if (listTextFrom_ < 0) {
                    listTextFrom_ = cursor_.position();
                }
                cursor_.insertText(text, characterFormat(group));
                listTextTo_ = cursor_.position();
            }
            break;
        case RtfDestination::LevelText:
            lists_.levelText(text);
            break;
        case RtfDestination::Bookmark:
            // The name is capped at kLongestName characters in total, however many runs it arrives
            // in.
            bookmarkName_ += text.left(kLongestName - bookmarkName_.size());
            break;
        case RtfDestination::AnchorTag:
            // Text is taken only after \zkanchortag has set an empty tag, and is capped like a
            // bookmark name.
            if (anchorTag_) {
                anchorTag_->append(text.left(kLongestName - anchorTag_->size()));
            }
            break;
        case RtfDestination::FontTable:
            fontName(text);
            break;
        case RtfDestination::ColorTable:
            // Each semicolon closes an entry: ";\red255\green0\blue0;" gives an invalid first
            // color and then red. The pending color then goes back to black with nothing given.
            for (const QChar c : text) {
                if (c == QLatin1Char(';')) {
                    colors_.append(colorGiven_ ? colorPending_ : QColor());
                    colorPending_ = QColor(0, 0, 0);
                    colorGiven_ = false;
                }
            }
            break;
        case RtfDestination::FieldInstruction:
            fields_[group.field].instruction += text;
            break;
        default:
            break;
        }
    }

    void fontName(const QString& text) {
        // The name is taken up to its semicolon, possibly across several runs; text after the
        // semicolon, or for an unknown entry, is ignored.
        auto font = fonts_.find(fontEntry_);
        if (font == fonts_.end() || font->complete) {
            return;
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'));
        font->name += end < 0 ? text : text.left(end);
        if (end >= 0) {
            font->name = font->name.trimmed();
            font->complete = true;
        }
    }

    QColor colorAt(int index) const {
        // Index 0 and indices beyond the table give an invalid color, so callers leave the color
        // unset.
        return index > 0 && index < colors_.size() ? colors_.at(index) : QColor();
    }

    QTextCharFormat characterFormat(const RtfGroupState& group) const {
        const RtfCharacterState chars = group.chars.shown();
        QTextCharFormat format;
        const auto font = fonts_.constFind(chars.font < 0 ? defaultFont_ : chars.font);
        if (font != fonts_.constEnd() && !font->name.isEmpty()) {
            format.setFontFamilies(QStringList{font->name});
        }
        // \fs24 gives 12 point text.
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strikeOut);
        if (const QColor color = colorAt(chars.color); color.isValid()) {
            format.setForeground(color);
        }
        if (const QColor background = colorAt(chars.background); background.isValid()) {
            format.setBackground(background);
        }
        if (chars.shift > 0) {
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (chars.shift < 0) {
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        }
        // Text inside a hyperlink's result becomes an anchor to its target.
        if (!group.link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(group.link);
        }
        return format;
    }

    QTextBlockFormat blockFormat(const RtfParagraphState& paragraph) const {
        QTextBlockFormat format;
        format.setAlignment(paragraph.alignment);
        format.setLeftMargin(pixels(paragraph.left));
        format.setRightMargin(pixels(paragraph.right));
        format.setTextIndent(pixels(paragraph.first));
        // Negative spacing before or after is clamped to 0.
        format.setTopMargin(std::max(0, pixels(paragraph.before)));
        format.setBottomMargin(std::max(0, pixels(paragraph.after)));
        // With \slmult1 the spacing is a multiple of single spacing (240): \sl360\slmult1 gives
        // 150%, clamped to 50..500.
        if (paragraph.line != 0 && paragraph.lineMultiple) {
            format.setLineHeight(std::clamp(qRound(std::abs(paragraph.line) * 100.0 / 240.0), 50, 500),
                                 QTextBlockFormat::ProportionalHeight);
        } else if (paragraph.line > 0) {
            // Without \slmult, a positive \sl is a minimum line height and a negative one an exact
            // height.
            format.setLineHeight(pixels(paragraph.line), QTextBlockFormat::MinimumHeight);
        } else if (paragraph.line < 0) {
            format.setLineHeight(pixels(-paragraph.line), QTextBlockFormat::FixedHeight);
        }
        // A pending \page break applies to this paragraph.
        if (paragraph.pageBreakBefore || pageBreakPending_) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        return format;
    }

    void endParagraph() {
        if (groups_.empty()) {
            return;
        }
        const RtfGroupState& group = state();
        // Paragraph marks outside document text end nothing.
        if (group.destination != RtfDestination::Text) {
            return;
        }
        QTextBlockFormat format = blockFormat(group.paragraph);
        pageBreakPending_ = false;
        // An empty paragraph takes the group's character format, so its height follows its font,
        // and only an empty one shows a bottom border, drawn as a full-width horizontal rule.
        if (cursor_.block().length() <= 1) {
            cursor_.setBlockCharFormat(characterFormat(group));
            if (group.paragraph.bottomBorder) {
                format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                                   QTextLength(QTextLength::PercentageLength, 100));
                // Border width is clamped to 1..100 px.
                format.setProperty(BodyProperty::LineWidth,
                                   std::clamp(pixels(group.paragraph.borderWidth), 1, 100));
                if (const QColor color = colorAt(group.paragraph.borderColor); color.isValid()) {
                    format.setProperty(BodyProperty::LineColor, color);
                }
            }
        }
        setParagraphFormat(group.paragraph, format);
        cursor_.insertBlock();
        // Counts paragraph marks, so finish can tell whether the last, empty block came from a
        // mark.
        ++paragraphs_;
    }

    // Where a paragraph sits in a list the file defines: the list's key and the level.
    static constexpr int kOldList = -1;   // the older \pn form
    static constexpr int kTypedList = -2; // bullets typed as text
    struct ListPlace {
        int key = 0; // the \ls number, kOldList or kTypedList
        int level = 0;
        QTextListFormat::Style style = QTextListFormat::ListDisc;
    };

    std::optional<ListPlace> listPlace(const RtfParagraphState& paragraph) const {
        // A numbering that listStyle does not know gives no list at all; the paragraph's marker
        // then stays in its text unless it is blank.
        if (paragraph.listOverride > 0) {
            const std::optional<QTextListFormat::Style> style =
                lists_.listStyle(paragraph.listOverride, paragraph.listLevel);
            if (style) {
                return ListPlace{paragraph.listOverride, paragraph.listLevel, *style};
            }
            return std::nullopt;
        }
        if (paragraph.oldBullet) {
            // The older form is always a disc at the first level.
            return ListPlace{kOldList, 0, QTextListFormat::ListDisc};
        }
        return std::nullopt;
    }

    // Gives the paragraph at the cursor its format and, in a list, makes it an item of that list. Its marker
    // text then goes, as the list draws the marker.
    void setParagraphFormat(const RtfParagraphState& paragraph, QTextBlockFormat format) {
        // A new block takes over the list of the block it was split from.
        if (QTextList* inherited = cursor_.currentList()) {
            inherited->remove(cursor_.block());
        }
        std::optional<ListPlace> place = listPlace(paragraph);
        // Typed bullets are checked only when the file defines no list for the paragraph.
        if (!place && startsWithTypedBullet(cursor_.block().text())) {
            // A bullet and a tab typed before the text (pandoc writes its lists so): an item of a list
            // whose level the indent tells, one level per quarter inch.
            const int level = std::clamp(qRound(paragraph.left / 360.0) - 1, 0, RtfListLayout::kDeepestLevel);
            place = ListPlace{kTypedList, level, QTextListFormat::ListDisc};
            if (listTextFrom_ < 0) {
                // The typed bullet and its tab, the block's first two characters, become the
                // marker to remove.
                listTextFrom_ = cursor_.block().position();
                listTextTo_ = listTextFrom_ + 2;
            }
        }
        if (!place) {
            cursor_.setBlockFormat(format);
            // A paragraph outside every list ends all open lists, so the next item starts a new
            // one.
            openLists_.clear();
            // A marker of blanks only (headings numbered with nothing) would start the text with a tab.
            if (listTextFrom_ >= 0 && listTextTo_ > listTextFrom_) {
                QTextCursor marker(&document_);
                marker.setPosition(listTextFrom_);
                marker.setPosition(listTextTo_, QTextCursor::KeepAnchor);
                if (marker.selectedText().trimmed().isEmpty()) {
                    marker.removeSelectedText();
                }
            }
            listTextFrom_ = listTextTo_ = -1;
            return;
        }
        // Writers of \ls lists (ours among them) and of typed bullets add the list's indent and the marker's
        // hang to the paragraph's own indents; the older form leaves them to the reader.
        if (place->key != kOldList) {
            // Takes back what the writer added: at level 0 with \li720\fi-360 the left margin
            // becomes 0 and the text indent 0.
            const int levelIndent = (place->level + 1) * RtfListLayout::kLevelIndent;
            format.setLeftMargin(std::max(0, pixels(paragraph.left - levelIndent)));
            format.setTextIndent(pixels(paragraph.first + RtfListLayout::kMarkerHang));
        }
        cursor_.setBlockFormat(format);
        if (listTextFrom_ >= 0 && listTextTo_ > listTextFrom_) {
            QTextCursor marker(&document_);
            marker.setPosition(listTextFrom_);
            marker.setPosition(listTextTo_, QTextCursor::KeepAnchor);
            // The marker is removed because the list will draw its own.
            marker.removeSelectedText();
        }
        listTextFrom_ = listTextTo_ = -1;
        // Deeper levels end where a shallower item follows; the next deeper item starts a new list.
        for (auto it = openLists_.begin(); it != openLists_.end();) {
            it = it.key().first == place->key && it.key().second > place->level ? openLists_.erase(it)
                                                                                : std::next(it);
        }
        const QPair<int, int> key(place->key, place->level);
        // An open list with the same key and level takes the paragraph as its next item.
        if (QTextList* open = openLists_.value(key)) {
            open->add(cursor_.block());
            return;
        }
        QTextListFormat list;
        list.setStyle(place->style);
        // The indent is the level plus one, so level 0 is indented once.
        list.setIndent(place->level + 1);
        openLists_.insert(key, cursor_.createList(list));
    }

    // A bookmark becomes a check-point: with the tag our own writer put before it, or, for bookmarks of
    // other writers, without one. Those writers' hidden bookmarks (names starting with "_") are no places
    // a user made and are left out.
    void insertCheckpoint() {
        // The tag is consumed here, so it pairs with this bookmark only.
        const std::optional<QString> tag = std::exchange(anchorTag_, std::nullopt);
        const QString name = std::exchange(bookmarkName_, {}).trimmed();
        // Without a tag, empty names and names starting with "_" are dropped.
        if (!tag && (name.isEmpty() || name.startsWith(QLatin1Char('_')))) {
            return;
        }
        const RtfGroupState& group = state();
        if (group.chars.hidden) {
            return;
        }
        placeForContent(group.paragraph.inTable);
        QTextCharFormat format = characterFormat(group);
        // A check-point is no link, even inside a hyperlink's result.
        format.clearProperty(QTextFormat::AnchorHref);
        format.setObjectType(kCheckpointObject);
        format.setProperty(BodyProperty::Checkpoint, true);
        format.setAnchor(true);
        format.setAnchorNames({name});
        if (tag && !tag->isEmpty()) {
            format.setProperty(BodyProperty::ObjectTag, *tag);
        }
        // The check-point is a single object replacement character carrying the format built
        // above.
        cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
        paragraphState_ = group.paragraph;
    }

    void insertPicture() {
        // \bin data, when any arrived, wins over hex digits.
        QByteArray bytes =
            picture_.bytes.isEmpty() ? QByteArray::fromHex(picture_.hex) : std::move(picture_.bytes);
        if (picture_.format == "emf" || picture_.format == "wmf") {
            // Without a converter, or when it returns nothing, the metafile is reported and left
            // out.
            const std::optional<QByteArray> png = convert_ ? convert_(bytes, picture_.format) : std::nullopt;
            picture_.format = png ? QByteArray("png") : QByteArray("unsupported");
            bytes = png.value_or(QByteArray());
        }
        if (picture_.format.isEmpty() || picture_.format == "unsupported") {
            problems_.append(QStringLiteral("A picture in a format other than PNG or JPEG was left out."));
            return;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize natural = reader.size();
        // Bytes whose size QImageReader cannot read are reported and left out.
        if (!natural.isValid() || natural.isEmpty()) {
            problems_.append(QStringLiteral("A picture that could not be read was left out."));
            return;
        }
        const QString name =
            QStringLiteral("rtf-picture-%1.%2").arg(++pictures_).arg(QString::fromLatin1(picture_.format));
        document_.addResource(QTextDocument::ImageResource, QUrl(name), bytes);
        QTextImageFormat format;
        format.setName(name);
        const int scaleX = picture_.scaleX > 0 ? picture_.scaleX : 100;
        const int scaleY = picture_.scaleY > 0 ? picture_.scaleY : 100;
        // \picwgoal2880 with \picscalex50 gives 2880 / 15 × 50 / 100 = 96 px; without a goal width
        // the image's own width is scaled instead.
        const int width = picture_.goalWidth > 0
                              ? qRound(picture_.goalWidth / kTwipsPerPixel * scaleX / 100.0)
                              : natural.width() * scaleX / 100;
        const int height = picture_.goalHeight > 0
                               ? qRound(picture_.goalHeight / kTwipsPerPixel * scaleY / 100.0)
                               : natural.height() * scaleY / 100;
        // The natural size is left unset, so a picture shown at its own size keeps following it.
        if (width > 0 && height > 0 && QSize(width, height) != natural) {
            format.setWidth(width);
            format.setHeight(height);
        }
        const RtfGroupState& group = state();
        // After the picture group's pop, state() is the parent group; the picture is inserted only
        // where that group is document text.
        if (group.destination == RtfDestination::Text) {
            placeForContent(state().paragraph.inTable);
            cursor_.insertImage(format);
            paragraphState_ = group.paragraph;
        }
    }

    // The last paragraph of a document needs no paragraph mark; a mark at the very end ends the one before.
    // Moves the cursor to where content of a paragraph in (or out of) a table goes: into the table being
    // read, at its next cell or a new row, or out of it.
    void placeForContent(bool inTable) {
        if (!inTable) {
            if (table_) {
                leaveTable();
            }
            return;
        }
        if (!table_) {
            startTable();
        } else if (rowEnded_) {
            // A new row starts at its first cell. Columns are widened to the current row
            // definition's count, capped at kMostColumns.
            table_->appendRows(1);
            ++tableRow_;
            tableColumn_ = 0;
            rowEnded_ = false;
            if (table_->columns() < row_.widths.size()) {
                table_->appendColumns(
                    static_cast<int>(std::min<qsizetype>(row_.widths.size(), kMostColumns)) -
                    table_->columns());
            }
            cursor_ = table_->cellAt(tableRow_, 0).firstCursorPosition();
        } else if (cellEnded_) {
            cellEnded_ = false;
            // Past the 64th column, content stays in the last column rather than growing the
            // table.
            if (tableColumn_ + 1 < kMostColumns) {
                ++tableColumn_;
            }
            if (tableColumn_ >= table_->columns()) {
                table_->appendColumns(1);
            }
            cursor_ = table_->cellAt(tableRow_, tableColumn_).firstCursorPosition();
        } else if (cellBreakPending_) {
            cellBreakPending_ = false;
            setParagraphFormat(cellParagraph_, blockFormat(cellParagraph_));
            pageBreakPending_ = false;
            cursor_.insertBlock();
        }
    }

    void startTable() {
        const QTextBlock block = cursor_.block();
        const QTextBlock before = block.previous();
        // The paragraph the table is read into is empty: the table takes its place instead of following it.
        if (block.length() <= 1 && before.isValid() && !QTextCursor(before).currentTable()) {
            cursor_.deletePreviousChar();
        } else if (block.length() <= 1) {
            // An empty paragraph that cannot be removed, at the start of the document or right
            // after a table, stays and is marked as a spacer.
            markSpacer(block);
        }
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(4);
        QList<QTextLength> widths;
        // Cells with width 0 get an unconstrained length, so they fit their contents.
        for (const int width : row_.widths.mid(0, kMostColumns)) {
            widths.append(width > 0 ? QTextLength(QTextLength::FixedLength, width) : QTextLength());
        }
        format.setColumnWidthConstraints(widths);
        // A row with no \cellx still gets one column.
        const int columns = std::max(1, static_cast<int>(widths.size()));
        table_ = cursor_.insertTable(1, columns, format);
        tableRow_ = tableColumn_ = headerRows_ = 0;
        rowEnded_ = cellEnded_ = cellBreakPending_ = false;
        // Lists do not continue into a table.
        openLists_.clear();
    }

    void leaveTable() {
        // The position just past the table's last position is the block after the table's frame.
        cursor_.setPosition(table_->lastPosition() + 1);
        table_ = nullptr;
        rowEnded_ = cellEnded_ = cellBreakPending_ = false;
        openLists_.clear();
    }

    static void markSpacer(const QTextBlock& block) {
        QTextBlockFormat format = block.blockFormat();
        // Only the TableSpacer property changes; the block keeps the rest of its format.
        format.setProperty(BodyProperty::TableSpacer, true);
        QTextCursor(block).setBlockFormat(format);
    }

    void finish() {
        if (table_) {
            leaveTable();
        }
        cursor_.movePosition(QTextCursor::End);
        const QTextBlock before = cursor_.block().previous();
        // An empty last block right after a table stays and is marked as a spacer.
        if (before.isValid() && QTextCursor(before).currentTable() && cursor_.block().length() <= 1) {
            markSpacer(cursor_.block());
        } else if (paragraphs_ > 0 && cursor_.block().length() <= 1) {
            cursor_.deletePreviousChar();
        } else {
            // A last paragraph without a mark still gets the format and list membership of its
            // latest content.
            setParagraphFormat(paragraphState_, blockFormat(paragraphState_));
        }
        // The document is marked unmodified after loading.
        document_.setModified(false);
    }

    RtfTokenizer tokens_;
    QTextDocument& document_;
    QTextCursor cursor_;
    QStringList& problems_;
    const RtfReader::PictureConversion& convert_;
    RtfTextDecoder decoder_;
    std::vector<RtfGroupState> groups_;
    // Set by the first '{'; run stops once it is set and the stack is empty again.
    bool started_ = false;
    bool ignorableNext_ = false;
    int skip_ = 0; // characters of a \u's stand-in still to be dropped
    // Raw bytes not yet decoded; decodePendingBytes turns them into pendingText_, or picture hex
    // digits.
    QByteArray pendingBytes_;
    // Decoded characters waiting for flushText to send them to the group's destination.
    QString pendingText_;
    int codePage_ = RtfCodePage::kWestern;
    int defaultFont_ = 0;
    // Font table entries by their \f number.
    QHash<int, RtfFont> fonts_;
    // The \f number of the font table entry being read, or -1 when none is.
    int fontEntry_ = -1;
    // Colors by \cf index; entries that gave no components are invalid.
    QList<QColor> colors_;
    QColor colorPending_ = QColor(0, 0, 0);
    bool colorGiven_ = false;
    // Grows by one for each \field; groups keep indices into it.
    std::vector<RtfField> fields_;
    RtfPicture picture_;
    int pictures_ = 0;
    int paragraphs_ = 0;
    bool pageBreakPending_ = false;
    bool cellBreakPending_ = false;   // a paragraph mark inside a table cell, not yet known to end the cell
    RtfParagraphState cellParagraph_; // the paragraph that mark ends
    RtfRowDefinition row_;
    QTextTable* table_ = nullptr; // the table being read
    int tableRow_ = 0;
    int tableColumn_ = 0;
    int headerRows_ = 0;
    bool cellEnded_ = false; // a cell mark: the next content goes to the next cell
    bool rowEnded_ = false;  // a row mark: the next content of the table goes to a new row
    // Paragraph state of the latest content inserted, used by finish.
    RtfParagraphState paragraphState_;
    RtfListTable lists_;
    // Lists open for new items; entries are removed when a shallower item, a paragraph outside
    // every list, or a table ends them.
    QHash<QPair<int, int>, QTextList*> openLists_; // by \ls number and level
    int listTextFrom_ = -1;                        // the marker text of the paragraph being read
    int listTextTo_ = -1;
    QString bookmarkName_;
    std::optional<QString> anchorTag_; // set from our tag group until the bookmark after it is read
};

} // namespace

bool RtfReader::looksLikeRtf(const QByteArray& bytes) {
    // Only the first 64 bytes are looked at, with surrounding whitespace trimmed before the check.
    const QByteArray head = bytes.left(64).trimmed();
    return head.startsWith("{\\rtf");
}

Status RtfReader::read(const QByteArray& rtf, QTextDocument& document, QStringList* problems,
                       const PictureConversion& convert) {
    if (!looksLikeRtf(rtf)) {
        return Status::fail(QStringLiteral("The document is not in rich text format (RTF)."));
    }
    // Problems go to a list that is thrown away when the caller passes none.
    QStringList ignored;
    return Reader(rtf, document, problems ? *problems : ignored, convert).run();
}

Status RtfReader::readFile(const QString& path, QTextDocument& document, QStringList* problems,
                           const PictureConversion& convert) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::fail(QStringLiteral("The document could not be read: %1").arg(file.errorString()),
                            path);
    }
    // The size is checked before reading the whole file into memory.
    if (file.size() > kLargestRtfFile) {
        return Status::fail(QStringLiteral("The document is too large to be taken into a note."), path);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Status::fail(QStringLiteral("The document could not be read: %1").arg(file.errorString()),
                            path);
    }
    const Status read = RtfReader::read(bytes, document, problems, convert);
    // A failure of the read keeps its message and gains the file's path.
    return read ? read : Status::fail(read.error().message, path);
}

} // namespace zk
