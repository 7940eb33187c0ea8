/*
 * Turns a folded UTF-8 text into its sorted, distinct 3-byte grams; for example "abc" gives
 * 0x616263.
 */
#include "panels/search/IndexGrams.h"

#include <algorithm>

namespace zk {

std::vector<std::uint32_t> gramsOf(const QByteArray& text) {
    std::vector<std::uint32_t> grams;
    if (text.size() < kGramBytes) {
        return grams;
    }
    grams.reserve(std::size_t(text.size()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
    // The first two bytes prime the window; each later byte shifts in, and the mask keeps only the
    // last three.
    std::uint32_t gram = (std::uint32_t(bytes[0]) << 8) | bytes[1];
    for (qsizetype i = 2; i < text.size(); ++i) {
        gram = ((gram << 8) | bytes[i]) & 0xFFFFFFu;
        grams.push_back(gram);
    }
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

} // namespace zk
