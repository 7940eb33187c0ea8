#pragma once

namespace zk {

// The page of the side page control that the tree commands care about; every other page is `Other`.
enum class SidePage { Notes, Diary, Bookmarks, Other };

} // namespace zk
