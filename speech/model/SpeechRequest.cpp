/*
 * Splits a message into its numeric code and its text and maps the code to an action: 0 ends, 1
 * speaks, 2 shows pinyin, and any other number only loads the text.
 */
#include "speech/model/SpeechRequest.h"

namespace zk {

SpeechRequest::Action SpeechRequest::action() const {
    switch (code) {
    case 0:
        return End;
    case 1:
        return Speak;
    case 2:
        return ShowPinyin;
    default:
        return LoadOnly;
    }
}

SpeechRequest SpeechRequest::parse(const QString& message) {
    SpeechRequest request;
    bool ok = false;
    // "0001你好" gives code 1 and text "你好"; "ab" does not read as a number and gives code 0, that
    // is End.
    const int code = message.left(4).toInt(&ok);
    request.code = ok ? code : 0;
    request.text = message.mid(4);
    return request;
}

} // namespace zk
