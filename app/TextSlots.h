#pragma once

#include <QString>
#include <array>

class QAction;
class QObject;

namespace zk {

// The separators of the menus that also keep a text in their hint: the language walk fills them by object
// name, and the window reads them as captions and prefixes.
enum class TextSlot {
    Save,            // `Save`: the status text of a running import
    Size,            // `Size`: the label of the body size
    Han,             // `Han`: the label of the counted Chinese characters
    Char,            // `Char`: the label of the counted characters
    NotesPrefix,     // `BJqz`: the notes tab caption and ": ", which starts note captions and questions
    DiaryPrefix,     // `RJqz`: the same for the diary
    SearchName,      // `SSmz`: the caption of the search page's hit counter
    NotebookMenuEnd, // `N4`: ends the designed part of the notebook tabs' menu
};

class TextSlots {
public:
    static constexpr int Count = int(TextSlot::NotebookMenuEnd) + 1;

    // Creates the separator of `slot` as a child of `owner`, so that the language walk over the window finds
    // it. Each slot is created once.
    QAction* create(TextSlot slot, QObject& owner);

    QString text(TextSlot slot) const;
    void setText(TextSlot slot, const QString& text) const;

private:
    QAction* at(TextSlot slot) const;

    std::array<QAction*, Count> slots_{};
};

} // namespace zk
