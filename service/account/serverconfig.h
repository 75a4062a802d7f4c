#pragma once
#include "records/accountrecords.h"

#include <memory>

// Asks the service for its configuration ("getconfigurl"). Returns item 0 of any reply,
// whatever its code; null when the request failed or the reply had no item.
//
// The addresses in the reply decide where every later request and the message connection
// go, so they are kept only when they can be trusted: qourl and msghost stay in the record
// only from a success reply, and only when they use TLS (https, msgs) or name the host of
// the current service address. A refused address is logged and left "" so the caller keeps
// the current one.
std::unique_ptr<tagConfigParam> FetchServerConfig();

// The configuration of this run (g_ServerConfig): null until fetched, then kept for the
// program's life. Safe from any thread.
std::shared_ptr<const tagConfigParam> ServerConfig();
// Keeping a configuration also makes its weburl the service web address (ServiceWebAddress).
void SetServerConfig(std::shared_ptr<const tagConfigParam> config);

// What the login thread does before each login: as long as no configuration was fetched in
// this run, fetch it and keep it; a record with a qourl makes that the service address.
// Returns the configuration in force (null when none could be fetched).
std::shared_ptr<const tagConfigParam> EnsureServerConfig();
