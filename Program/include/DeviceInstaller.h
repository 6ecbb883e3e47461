#pragma once

// What the phone's installer left on a device before the client's first start, done here for a
// device root whose settings store was made fresh: the first run is not over yet (FTR "1").
namespace DeviceInstaller {

// Writes the installed settings; false when the store refused them.
[[nodiscard]] bool install();

} // namespace DeviceInstaller
