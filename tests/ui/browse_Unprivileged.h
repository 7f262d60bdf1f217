// SPDX-License-Identifier: MIT
#pragma once

namespace tarnwick::test {

// Permissions mean nothing to root. A test that needs them calls this first:
// as root it runs the same test again in a child process as "nobody", fails
// when that cannot be arranged or the child's run fails, and returns true, so
// the caller returns. Run as any other user it returns false and the caller
// goes on with its checks.
bool RanAgainAsUnprivilegedUser();

} // namespace tarnwick::test
