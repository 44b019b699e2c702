#pragma once
// For tests of the ports served over the network: a port on a socket that is connected
// already, so that a test can play the server on the other end of a socket pair without
// anything listening on the network.

#include "platform/comm_address.h"
#include "platform/types.h"

// Opens port index 0..3 on the connected socket fd, which the port then owns, speaking
// protocol as if OpenComm had just connected to a server. Returns the index or an IE_ code.
int OpenCommOnSocket(int index, int fd, CommProtocol protocol, WORD inQueue, WORD outQueue);
