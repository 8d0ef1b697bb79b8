#pragma once

namespace testsupport {

// Keeps the libraries of the GL driver behind the offscreen renderer loaded until the process
// ends, and names them to the leak checker. SDL unloads the driver at exit; the leak checker could
// then neither name what the driver keeps nor read the driver's thread-local blocks, which made it
// crash at exit. Call once a renderer exists.
void keepGraphicsDriversLoaded();

} // namespace testsupport
