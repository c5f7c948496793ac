// One folder per test under the build tree, named for the test and emptied when the test makes it.
// It stays afterwards (a Windows DLL loaded from it cannot be deleted while its process lives):
// the test's next run empties it again, so nothing piles up.
#pragma once

#include <filesystem>

namespace station::test_support {

// The running test's folder, absolute on every platform, empty and ready.
std::filesystem::path FreshTestFolder();

}  // namespace station::test_support
