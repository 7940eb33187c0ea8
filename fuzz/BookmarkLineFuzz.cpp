// The bookmark store: bookmark lines in list 11, their targets (an INI text) in list 12.
#include "FuzzInput.h"
#include "store/BookmarkStore.h"

// Lines before a "[targets]" line form the tree list and lines after it the target list; without
// that line every line goes to the tree and no target list is set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = zk::fuzz::linesOf(data, size);
    const qsizetype split = lines.indexOf(QStringLiteral("[targets]"));
    zk::ListContainer container = zk::ListContainer::withLists();
    container.setList(zk::BookmarkStore::kTreeList, split < 0 ? lines : lines.mid(0, split));
    if (split >= 0) {
        container.setList(zk::BookmarkStore::kTargetList, lines.mid(split + 1));
    }
    const QString path = zk::fuzz::writeInputFile({});
    if (!container.save(path)) {
        zk::fuzz::Broken("the store could not be written");
    }
    zk::BookmarkStore store;
    if (!store.load(path)) {
        zk::fuzz::Broken("a sound container was refused as a bookmark store");
    }
    // Each top-level bookmark's target is looked up, so every target entry named by the tree is
    // read.
    for (int row = 0; row < store.tree().rowCount(); ++row) {
        store.target(store.tree().index(row, 0));
    }
    // A store that loaded must also save back.
    if (!store.saveBookmarks()) {
        zk::fuzz::Broken("a bookmark store that was read could not be saved");
    }
    return 0;
}
