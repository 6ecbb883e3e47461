/*
 * Creates the per-user settings key and stores FTR "1", which makes MainWindow::firstScreen choose
 * the data warning.
 */
#include "DeviceInstaller.h"

#include "plat/Registry.h"

namespace DeviceInstaller {

bool install()
{
    auto app = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta");
    return app && app->setString("FTR", "1");
}

} // namespace DeviceInstaller
