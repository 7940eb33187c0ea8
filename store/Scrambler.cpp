/*
 * Resolves a selector number to a ScrambleKey taken from the word list, then runs scrambleEncode
 * or scrambleDecode with it. keyOf asks `words_` for its lines or file key on every call; nothing
 * is cached here.
 */
#include "store/Scrambler.h"

#include <algorithm>

namespace zk {

namespace {

struct Selector {
    int number;
    int line; // -1: the word list's own file key
    char separator;
};

// Each selector number appears once; keyOf takes the first match.
constexpr Selector kSelectors[] = {
    {10, 11, ','}, {22, -1, '.'}, {23, 23, '.'}, {24, 24, '.'}, {30, 29, '.'},
};

} // namespace

Scrambler::Scrambler(WordList words) : words_(std::move(words)) {}

Result<ScrambleKey> Scrambler::keyOf(int selector) const {
    const auto* found = std::find_if(std::begin(kSelectors), std::end(kSelectors),
                                     [selector](const Selector& s) { return s.number == selector; });
    if (found == std::end(kSelectors)) {
        return Result<ScrambleKey>::fail(QStringLiteral("There is no scrambler selector %1.").arg(selector));
    }
    QByteArray text;
    if (found->line < 0) {
        text = words_.fileKey();
    } else {
        Result<QStringList> lines = words_.lines();
        if (!lines) {
            return lines.error();
        }
        // Both the selector's own line and the fallback line must exist, since an empty own line
        // switches to the fallback.
        if (lines->size() <= std::max(found->line, int(WordList::kDefaultKeyLine))) {
            return Result<ScrambleKey>::fail(
                QStringLiteral("The word list is too short: it has %1 lines.").arg(lines->size()),
                words_.path());
        }
        const QString& own = lines->at(found->line);
        // The key is the line's UTF-8 bytes, and from() keeps only the first six, so a multi-byte
        // character may be cut.
        text = (own.isEmpty() ? lines->at(WordList::kDefaultKeyLine) : own).toUtf8();
    }
    Result<ScrambleKey> key = ScrambleKey::from(text, found->separator);
    if (!key) {
        return Result<ScrambleKey>::fail(QStringLiteral("The key of scrambler selector %1 is not usable: %2")
                                             .arg(selector)
                                             .arg(key.error().message),
                                         words_.path());
    }
    return key;
}

Result<QString> Scrambler::scramble(ScrambleDirection direction, int selector, const QString& text) const {
    // An empty text returns before any key is looked up, so it succeeds even for an unknown
    // selector or a missing word list.
    if (text.isEmpty()) {
        return QString();
    }
    Result<ScrambleKey> key = keyOf(selector);
    if (!key) {
        return key.error();
    }
    if (direction == ScrambleDirection::Encode) {
        return scrambleEncode(key.value(), text);
    }
    return scrambleDecode(key.value(), text);
}

} // namespace zk
