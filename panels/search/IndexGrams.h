#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace zk {

// The grams of the search index: every run of three bytes of a case-folded UTF-8 text, as a number
// (first byte highest). A word of three bytes or more found in a text has all its grams in that text, so a
// text missing one of them cannot hold the word; a Chinese character is one gram of its own.
constexpr int kGramBytes = 3;

// The distinct grams of `text`, ascending.
std::vector<std::uint32_t> gramsOf(const QByteArray& text);

} // namespace zk
