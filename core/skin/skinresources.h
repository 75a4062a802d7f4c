#pragma once

// Registers the skin pictures (":/skin/<name>.png", by the program's resource names). The
// resource object sits in a static library, so it is linked and registered only through this
// call; every loader of skin pictures makes it first. Idempotent and thread-safe.
void InitSkinResources();
