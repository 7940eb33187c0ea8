#include "editor/window/ListEdits.h"

#include "editor/Body.h"
#include "editor/TextFormats.h"

#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace zk {

namespace {

int levelOf(const QTextList& list) {
    return std::clamp(list.format().indent() - 1, 0, kDeepestListLevel);
}

int styleNumberOf(const QTextList& list) {
    const QTextListFormat format = list.format();
    return format.hasProperty(BodyProperty::ListStyle) ? format.intProperty(BodyProperty::ListStyle) : -1;
}

// Items of one list run stand in the same cell (or outside tables) and share a list style; pasted lists
// carry no style number, so their look tells them apart.
struct RunKey {
    const QTextFrame* frame = nullptr;
    int row = -1;
    int column = -1;
    int style = -1;
    bool numbered = false;
    bool operator==(const RunKey&) const = default;
};

RunKey runKeyOf(const QTextBlock& block) {
    RunKey key;
    if (const QTextList* list = block.textList()) {
        key.style = styleNumberOf(*list);
        key.numbered = isNumberedLook(list->format().style());
    }
    QTextFrame* frame = QTextCursor(block).currentFrame();
    key.frame = frame;
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        const QTextTableCell cell = table->cellAt(block.position());
        key.row = cell.row();
        key.column = cell.column();
    }
    return key;
}

bool continuesRun(const QTextBlock& previous, const QTextBlock& block) {
    return previous.isValid() && block.isValid() && previous.textList() && block.textList() &&
           runKeyOf(previous) == runKeyOf(block);
}

QList<QTextBlock> selectedBlocks(const QTextCursor& cursor) {
    const QTextDocument& document = *cursor.document();
    QList<QTextBlock> blocks;
    const QTextBlock last = document.findBlock(cursor.selectionEnd());
    for (QTextBlock block = document.findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        blocks.append(block);
        if (block == last) {
            break;
        }
    }
    return blocks;
}

QTextListFormat listFormatAt(const StyleSheet& sheet, int number, bool numbered, int level) {
    ListStyle look = sheet.hasListStyle(number) ? sheet.lists.at(number) : ListStyle();
    look.numbered = numbered;
    QTextListFormat format;
    format.setStyle(listLookOf(look, level));
    format.setIndent(level + 1);
    if (number >= 0) {
        format.setProperty(BodyProperty::ListStyle, number);
    }
    return format;
}

void endListItem(const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    format.setObjectIndex(-1);
    format.setIndent(0);
    QTextCursor(block).setBlockFormat(format);
}

// Gives the items between `first` and `last`, and the runs beside them, the lists the body format reads back:
// one list per run and level, and a deeper list ends where a shallower item follows, so that items counted
// after it start afresh. Without this, items moved one at a time would each count in a list of their own,
// and the items on both sides of one that left its list would still count as one list.
void regroupLists(QTextBlock first, QTextBlock last) {
    if (first.previous().isValid()) {
        first = first.previous();
    }
    if (last.next().isValid()) {
        last = last.next();
    }
    while (continuesRun(first.previous(), first)) {
        first = first.previous();
    }
    while (continuesRun(last, last.next())) {
        last = last.next();
    }
    QList<QTextList*> open; // by level
    QSet<QTextList*> used;  // lists that items of an earlier run or of a closed level count in
    QTextBlock previous;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (!list || !continuesRun(previous, block)) {
            open.clear();
        }
        if (list) {
            const int level = levelOf(*list);
            if (open.size() > level + 1) {
                open.resize(level + 1);
            }
            QTextList* target = open.size() > level ? open.at(level) : nullptr;
            if (!target) {
                target = used.contains(list) ? QTextCursor(block).createList(list->format()) : list;
            } else if (target != list) {
                target->add(block);
            }
            open.resize(std::max<qsizetype>(open.size(), level + 1));
            open[level] = target;
            used.insert(target);
        }
        previous = block;
        if (block == last) {
            break;
        }
    }
}

} // namespace

bool isListItemOf(const QTextBlock& block, bool numbered) {
    const QTextList* list = block.textList();
    return list && isNumberedLook(list->format().style()) == numbered;
}

void toggleList(QTextCursor cursor, StyleSheet& sheet, bool numbered) {
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    if (blocks.isEmpty()) {
        return;
    }
    cursor.beginEditBlock();
    if (std::ranges::all_of(blocks, [numbered](const QTextBlock& b) { return isListItemOf(b, numbered); })) {
        for (const QTextBlock& block : blocks) {
            endListItem(block);
        }
    } else {
        ListStyle wanted = sheet.lists.isEmpty() ? ListStyle() : sheet.lists.first();
        wanted.numbered = numbered;
        const int number = sheet.findOrAddList(wanted);
        for (const QTextBlock& block : blocks) {
            const QTextList* list = block.textList();
            const int level = list ? levelOf(*list) : 0;
            QTextBlockFormat plain = block.blockFormat();
            plain.setIndent(0);
            QTextCursor at(block);
            at.setBlockFormat(plain);
            at.createList(listFormatAt(sheet, number, numbered, level));
        }
    }
    regroupLists(blocks.first(), blocks.last());
    cursor.endEditBlock();
}

bool shiftListLevel(QTextCursor cursor, const StyleSheet& sheet, int step) {
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    if (std::ranges::none_of(blocks, [](const QTextBlock& b) { return b.textList() != nullptr; })) {
        return false;
    }
    cursor.beginEditBlock();
    for (const QTextBlock& block : blocks) {
        const QTextList* list = block.textList();
        if (!list) {
            continue;
        }
        const int level = levelOf(*list) + step;
        if (level < 0) {
            endListItem(block);
        } else if (level <= kDeepestListLevel) {
            QTextCursor(block).createList(
                listFormatAt(sheet, styleNumberOf(*list), isNumberedLook(list->format().style()), level));
        }
    }
    regroupLists(blocks.first(), blocks.last());
    cursor.endEditBlock();
    return true;
}

} // namespace zk
