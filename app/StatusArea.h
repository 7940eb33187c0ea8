#pragma once

#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <array>
#include <functional>

class QMainWindow;

namespace zk {

// The six panels of `StatusBar1` (`StatusPanel0` to `StatusPanel5`, left to right) and the two progress
// gauges that sit over the second and the third.
struct StatusArea {
    static constexpr int PanelCount = 6;
    QLabel* greeting = nullptr;
    QLabel* gaugePanel = nullptr; // under `Gauge1`
    QLabel* selection = nullptr;  // the characters selected in the active editor; under `Gauge2`
    QLabel* bodySize = nullptr;   // the size of the active editor's note
    QLabel* noteCount = nullptr;  // the notes of the open notebook and of the trash
    QLabel* hints = nullptr;      // hints and the progress of long operations; takes the rest of the bar
    QProgressBar* gauge1 = nullptr;
    QProgressBar* gauge2 = nullptr;

    std::array<QLabel*, PanelCount> panels() const {
        return {greeting, gaugePanel, selection, bodySize, noteCount, hints};
    }
};

StatusArea buildStatusArea(QMainWindow& window);

class LanguageText;

// The note count panel: the open notebook's count as the tree reports it, followed by the notes in the trash
// when it holds any ("1234 · 回收站 5").
class NoteCountPanel : public QObject {
    Q_OBJECT

public:
    // `trashedNotes` counts the notes in the trash; it is asked again whenever the text changes.
    NoteCountPanel(QLabel& panel, const LanguageText& language, std::function<int()> trashedNotes,
                   QObject* parent);

    // The tree's count changed; a deletion or restore changes the trash too.
    void showNotebookCount(const QString& text);
    // The trash changed without the tree (emptied).
    void recount();

private:
    QLabel& panel_;
    const LanguageText& language_;
    std::function<int()> trashedNotes_;
    QString notebookText_;
};

} // namespace zk
