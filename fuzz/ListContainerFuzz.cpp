// The list container reader: notebook, diary and bookmark stores as found on disk.
#include "FuzzInput.h"
#include "store/ListContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = zk::fuzz::writeInputFile(zk::fuzz::toBytes(data, size));
    const zk::Result<zk::ListContainer> loaded = zk::ListContainer::load(path);
    if (!loaded) {
        if (loaded.error().message.isEmpty()) {
            zk::fuzz::Broken("a refused container gave no reason");
        }
        return 0;
    }
    // What was read must write back and read again to the same lists.
    if (!loaded->save(path)) {
        zk::fuzz::Broken("a container that was read could not be written back");
    }
    const zk::Result<zk::ListContainer> again = zk::ListContainer::load(path);
    if (!again || again->count() != loaded->count()) {
        zk::fuzz::Broken("a container written back did not read again");
    }
    for (int i = 0; i < loaded->count(); ++i) {
        if (again->list(i) != loaded->list(i)) {
            zk::fuzz::Broken("a list changed on the way through a save");
        }
    }
    return 0;
}
