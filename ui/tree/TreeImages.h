#pragma once

#include <QIcon>

namespace zk {

// The pictures of tree nodes: a node with children shows an open or a closed folder, a node without children
// a sheet of paper that turns into a written sheet while it is selected.
enum class TreeImage { Expanded, Collapsed, Leaf, LeafSelected };

// Drawn once on first use and kept for the life of the program; crisp at any device pixel ratio up to 2.
QIcon treeImage(TreeImage which);

} // namespace zk
