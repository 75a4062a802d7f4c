/*
 * Hands out the keyring last installed, or one shared desktop keyring when none is.
 */
#include "core/keyring/keyring.h"

#include "core/keyring/desktopkeyring.h"

#include <atomic>

namespace {
std::atomic<IKeyring*> g_keyring{nullptr};
}

IKeyring& Keyring()
{
    static TDesktopKeyring desktop;
    IKeyring* k = g_keyring.load();
    return k ? *k : desktop;
}

void SetKeyring(IKeyring* k)
{
    g_keyring.store(k);
}
