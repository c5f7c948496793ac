#pragma once

namespace station {

// What the banner shows, and a run's verdict.
enum StatusCode : int { kIdle = 0, kTesting = 1, kPass = 2, kFail = 3 };

}  // namespace station
