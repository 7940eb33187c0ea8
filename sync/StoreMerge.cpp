/*
 * Three-way merges a base, a local and a remote version of two kinds of data: INI texts, and list
 * containers such as a notebook file, the diary store or the bookmark store. mergeIni starts from
 * the local document and walks every section named on any side. It first settles deletions of
 * whole sections, then settles each key, taking the remote value only where the local side left
 * the key as it was in the base. mergeStores parses the three containers and merges them list by
 * list: the tree list goes through mergeTrees, the bookmark targets list goes through mergeIni,
 * and any other list is taken whole from one side.
 */
#include "sync/StoreMerge.h"

#include "common/IniDocument.h"
#include "store/ListContainer.h"

#include <QMap>

namespace zk::sync {

namespace {

using Section = QMap<QString, QString>;

// Keys are lowercased, so the three sides compare their keys without regard to case; where two
// keys differ only in case, the later one in keys() order wins. Empty keys are left out of the
// comparison.
Section sectionOf(const IniDocument& document, const QString& name) {
    Section section;
    for (const QString& key : document.keys(name)) {
        if (!key.isEmpty()) {
            section.insert(key.toLower(), document.value(name, key));
        }
    }
    return section;
}

// Indexes of lists within a container: the tree merged by id, and the bookmark store's INI text.
constexpr int kTreeList = 11;
constexpr int kBookmarkTargets = 12;

} // namespace

QByteArray mergeIni(const QByteArray& baseText, const QByteArray& localText, const QByteArray& remoteText) {
    const IniDocument base = IniDocument::fromText(baseText);
    const IniDocument remote = IniDocument::fromText(remoteText);
    IniDocument merged = IniDocument::fromText(localText);
    // The list of section names keeps the local order first, then adds the remote-only names, then
    // the base-only ones. The case-insensitive check keeps a section that is spelled differently
    // on two sides from being visited twice.
    QStringList names = merged.sections();
    for (const QString& name : remote.sections()) {
        if (!names.contains(name, Qt::CaseInsensitive)) {
            names.append(name);
        }
    }
    for (const QString& name : base.sections()) {
        if (!names.contains(name, Qt::CaseInsensitive)) {
            names.append(name);
        }
    }
    for (const QString& name : names) {
        // Presence is read apart from contents, because an empty section and a missing one both
        // give an empty Section map.
        const bool inBase = base.hasSection(name);
        const bool inLocal = merged.hasSection(name);
        const bool inRemote = remote.hasSection(name);
        const Section b = sectionOf(base, name);
        const Section l = sectionOf(merged, name);
        const Section r = sectionOf(remote, name);
        // The section was deleted on the server. It goes only if the local side left it as it was
        // in the base; a local change keeps it. Example: base a=1, local a=1 gives removal, while
        // local a=2 keeps the section with a=2.
        if (inBase && inLocal && !inRemote) {
            if (l == b) {
                merged.removeSection(name);
            }
            continue;
        }
        // The section was deleted here and the server left it unchanged, so it stays deleted. If
        // the server changed it, the code falls through to the branch below, which brings the
        // section back.
        if (inBase && !inLocal && inRemote && r == b) {
            continue;
        }
        // Only local or base holds the section, and no remote branch above applies: what the local
        // document has stays.
        if (!inRemote) {
            continue;
        }
        if (!inLocal) {
            // Copies the section from the server using the remote document's own keys, in their
            // original case, rather than the lowercased map.
            for (const QString& key : remote.keys(name)) {
                if (!key.isEmpty()) {
                    merged.setValue(name, key, remote.value(name, key));
                }
            }
            continue;
        }
        // The union of the keys of all three sides, in remote order first, so a key added on
        // either side or dropped on either side is visited.
        QStringList keys = r.keys();
        for (const QString& key : l.keys()) {
            if (!keys.contains(key)) {
                keys.append(key);
            }
        }
        for (const QString& key : b.keys()) {
            if (!keys.contains(key)) {
                keys.append(key);
            }
        }
        for (const QString& key : keys) {
            // The local side changed this key, either its value or whether it is there at all, so
            // the local side wins, including when both sides changed it. contains() tells an empty
            // value apart from a missing key, because value() gives an empty string for both.
            // Example: base a=1, local a=1, remote a=2 takes 2; local a=3 keeps 3.
            if (l.value(key) != b.value(key) || l.contains(key) != b.contains(key)) {
                continue;
            }
            // The local side left the key as in the base, so the server's state is taken: its
            // value, or removal when the server dropped the key.
            if (r.contains(key)) {
                merged.setValue(name, key, r.value(key));
            } else {
                merged.removeKey(name, key);
            }
        }
    }
    return merged.toText();
}

Result<QByteArray> mergeStores(const QByteArray& baseBytes, const QByteArray& localBytes,
                               const QByteArray& remoteBytes, const QSet<QString>& localChangedFiles,
                               const QSet<QString>& remoteChangedFiles, bool bookmarks, const QString& name) {
    // With no base bytes the base is a container with no lists, so every list counts as added on
    // both sides.
    ListContainer base;
    if (!baseBytes.isEmpty()) {
        Result<ListContainer> parsed = ListContainer::parse(baseBytes, name);
        if (!parsed) {
            return parsed.error();
        }
        base = std::move(parsed.value());
    }
    const Result<ListContainer> local = ListContainer::parse(localBytes, name);
    if (!local) {
        return local.error();
    }
    // The suffix on the remote name makes a parse error say which side failed to read.
    const Result<ListContainer> remote =
        ListContainer::parse(remoteBytes, name + QStringLiteral(" (server)"));
    if (!remote) {
        return remote.error();
    }
    ListContainer merged = local.value();
    // The loop visits up to the longest of the three containers, so a list that only one side has
    // is still merged.
    const int count = std::max({base.count(), local->count(), remote->count()});
    for (int i = 0; i < count; ++i) {
        const QStringList b = base.list(i);
        const QStringList l = local->list(i);
        const QStringList r = remote->list(i);
        if (i == kTreeList) {
            // The tree is merged by id; each side's set of changed note ids tells mergeTrees which
            // entries that side touched.
            merged.setList(i, mergeTrees(b, TreeSide{l, localChangedFiles}, TreeSide{r, remoteChangedFiles}));
        } else if (bookmarks && i == kBookmarkTargets) {
            // Bookmark targets are stored one INI line per list entry. They are joined into a
            // text, merged as INI, and split back into lines.
            const QByteArray text =
                mergeIni(b.join(QLatin1Char('\n')).toUtf8(), l.join(QLatin1Char('\n')).toUtf8(),
                         r.join(QLatin1Char('\n')).toUtf8());
            QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
            // Splitting text that ends with a newline leaves empty elements at the end. They are
            // dropped so the list does not grow with each merge.
            while (!lines.isEmpty() && lines.constLast().isEmpty()) {
                lines.removeLast();
            }
            merged.setList(i, lines);
        } else {
            // Whole-list rule: if the local side left the list as in the base, the server's list
            // is taken; otherwise the local list stays, even when both sides changed it.
            merged.setList(i, l == b ? r : l);
        }
    }
    return merged.toBytes(name);
}

} // namespace zk::sync
