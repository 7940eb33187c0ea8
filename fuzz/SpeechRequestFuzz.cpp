// Requests as the read-aloud companion receives them from the note program, and what it does with their text
// short of sound and windows: the pinyin shown for it, and the stretches and scripts the voices read. Every
// word and every script piece must point back into the text it came from, and a stretch must always move on.
#include "FuzzInput.h"
#include "speech/handoff/SpeechHandoff.h"
#include "speech/model/PinyinEngine.h"
#include "speech/model/SpeechQueue.h"
#include "speech/model/SpeechRequest.h"
#include "speech/model/SpeechScript.h"

#include <QChar>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<zk::PinyinEngine> engine;

void CheckWords(const QString& text) {
    qsizetype next = 0;
    for (const zk::PinyinWord& word : engine->words(text)) {
        if (word.start != next || word.length <= 0 || word.text != text.mid(word.start, word.length)) {
            zk::fuzz::Broken("the pinyin words do not cover the text one after another");
        }
        if (word.hasReading() && word.syllables.size() != word.text.toUcs4().size()) {
            zk::fuzz::Broken("a Chinese word has not one syllable per character");
        }
        next += word.length;
    }
    if (next != text.size()) {
        zk::fuzz::Broken("the pinyin words stop before the end of the text");
    }
    (void)engine->pinyinText(text);
}

void CheckScript(const QString& text, qsizetype from, qsizetype to) {
    const zk::SpeechScript script = zk::SpeechScript::build(*engine, text, from, to);
    for (const zk::SpeechScript::Run& run : script.runs) {
        const qsizetype fed = run.text.toUcs4().size();
        qsizetype nextFed = 0;
        for (const zk::SpeechScript::Piece& piece : run.pieces) {
            if (piece.fedStart != nextFed || piece.sourceStart < from || piece.sourceLength <= 0 ||
                piece.sourceStart + piece.sourceLength > to) {
                zk::fuzz::Broken("a script piece points outside its stretch");
            }
            nextFed += piece.fedLength;
        }
        if (nextFed != fed) {
            zk::fuzz::Broken("the script pieces do not add up to the run's text");
        }
        // The synthesiser reports words by 1-based code point positions, some of them past the run's end.
        for (const qsizetype position : {qsizetype(1), fed / 2 + 1, fed, fed + 1}) {
            qsizetype start = 0;
            qsizetype end = 0;
            if (run.sourceRange(position, 3, start, end) && (start < from || end > to || start >= end)) {
                zk::fuzz::Broken("a spoken word maps outside its stretch");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zk::Result<zk::PinyinTable> table = zk::PinyinTable::load(QStringLiteral(ZK_FUZZ_PINYIN_TABLE));
    if (!table) {
        std::fprintf(stderr, "%s\n", qPrintable(table.error().text()));
        zk::fuzz::Broken("the pinyin table could not be loaded");
    }
    engine = std::make_unique<zk::PinyinEngine>(std::move(table.value()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString message = QString::fromUtf8(zk::fuzz::toBytes(data, size));
    const zk::SpeechRequest request = zk::SpeechRequest::parse(message);
    (void)request.action();

    // What the note program sends must arrive as it was meant, whatever the text.
    for (const auto command : {zk::SpeechHandoff::Command::Speak, zk::SpeechHandoff::Command::ShowPinyin}) {
        const zk::SpeechRequest sent =
            zk::SpeechRequest::parse(zk::SpeechHandoff::requestText(command, message));
        if (sent.code != static_cast<int>(command) || sent.text != message) {
            zk::fuzz::Broken("a request from the note program did not read back as sent");
        }
    }

    const QString& text = request.text;
    CheckWords(text);
    // Speaking walks the text in stretches, each read as one script.
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = zk::SpeechQueue::stretchEnd(text, from);
        if (to <= from || to > text.size() ||
            (to < text.size() && QChar::isLowSurrogate(text[to].unicode()) &&
             QChar::isHighSurrogate(text[to - 1].unicode()))) {
            zk::fuzz::Broken("a stretch does not move on or splits a character");
        }
        CheckScript(text, from, to);
        from = to;
    }
    return 0;
}
