#pragma once

#include "base/Result.h"
#include "store/Scramble.h"
#include "store/WordList.h"

#include <QString>

namespace zk {

// The scrambler with its selectors: each selector names a key of the word list (or the word list's own file
// key) and a separator.
//   10: line 11, ","    22: the file key, "."    23: line 23, "."    24: line 24, "."    30: line 29, "."
// A selector whose key line is empty uses line 10 instead.
class Scrambler {
public:
    explicit Scrambler(WordList words);

    const WordList& words() const { return words_; }

    // The key of `selector`. Unknown selectors, a missing word list and key lines that are shorter than six
    // bytes give an error.
    Result<ScrambleKey> keyOf(int selector) const;
    // Encodes or decodes `text` with the key of `selector`.
    Result<QString> scramble(ScrambleDirection direction, int selector, const QString& text) const;

private:
    WordList words_;
};

} // namespace zk
