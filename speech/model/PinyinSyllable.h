#pragma once

#include <QString>
#include <QStringView>

namespace zk {

// One tone-numbered pinyin syllable ("zhang3", "lv4", "fa5"): its tone (1–4, 5 for the neutral tone, 0 when
// the syllable carries no number) and its spelling with the tone mark on the vowel the rules choose
// ("zhǎng", "lǜ", "fa"). "v" stands for "ü".
int syllableTone(QStringView numbered);
QString toneMarked(QStringView numbered);
// The syllable with its tone number replaced (or added).
QString withTone(QStringView numbered, int tone);

} // namespace zk
