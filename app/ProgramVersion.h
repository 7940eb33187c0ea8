#pragma once

namespace zk {

// The version of the note program: the end of the window caption, and what the updater compares.
inline constexpr const char* kProgramVersion = "V0.22";

} // namespace zk
